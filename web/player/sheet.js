// The leaf being turned, drawn in its own frame (spine at x = 0, page to the right; a leaf turned
// backwards is drawn in a mirrored frame). Soft paper folds along the fold line with shadows; hard
// paper (covers, or all pages when chosen) swings round the spine in perspective.

import { cssPolygon, foldAt, reachablePoint } from './fold.js';

const SHADOW_WIDTH = 0.22; // of the page width, at the middle of a turn

export class Sheet {
  // `front` and `back` are face elements (or null for plain paper); `mirrored` for backward turns.
  constructor({ w, h, front, back, hard, mirrored, paper }) {
    this.w = w;
    this.h = h;
    this.hard = hard;
    this.element = div('lw-sheet');
    this.element.style.width = `${w}px`;
    this.element.style.height = `${h}px`;
    if (mirrored) this.element.classList.add('lw-mirrored');
    this.underShadow = div('lw-under-shadow');
    this.front = div('lw-sheet-front');
    this.back = div('lw-sheet-back');
    this.backShade = div('lw-back-shade');
    this.frontShade = div('lw-front-shade');
    for (const [holder, face] of [[this.front, front], [this.back, back]]) {
      holder.append(face ? mirrorIf(face, mirrored) : blankPaper(paper));
    }
    this.front.append(this.frontShade);
    if (hard) {
      this.element.classList.add('lw-hard');
      this.back.append(this.backShade);
      this.element.append(this.front, this.back);
    } else {
      this.element.append(this.underShadow, this.front, this.back, this.backShade);
    }
  }

  // Takes the faces out again so they can be shown elsewhere.
  release() {
    this.element.remove();
    for (const face of this.element.querySelectorAll('.lw-face')) face.remove();
  }

  // Draws the leaf for a pointer given in the leaf's frame; returns the pointer actually used.
  draw(pointer, corner) {
    return this.hard ? this.drawHard(pointer) : this.drawSoft(pointer, corner);
  }

  drawSoft(pointer, corner) {
    const { w, h } = this;
    const p = reachablePoint(pointer, corner, w, h);
    const fold = foldAt(p, corner, w, h);
    if (!fold) {
      this.front.style.clipPath = '';
      this.back.style.display = 'none';
      this.underShadow.style.display = 'none';
      this.backShade.style.display = 'none';
      return p;
    }
    const progress = Math.min(1, Math.max(0, (w - p.x) / (2 * w)));
    const strength = Math.sin(Math.PI * progress);
    this.front.style.clipPath = cssPolygon(fold.flat);
    this.back.style.display = '';
    this.back.style.transform = `matrix(${fold.matrix.map((v) => v.toFixed(4)).join(',')})`;
    this.back.style.clipPath = cssPolygon(fold.backClip);
    // The shadow the lifted leaf throws on the page it uncovers, clipped to that page.
    const angle = Math.atan2(fold.normal.y, fold.normal.x);
    const band = Math.max(8, SHADOW_WIDTH * w * strength);
    placeBand(this.underShadow, fold.middle, angle, band, fold.folded);
    this.underShadow.style.display = '';
    this.underShadow.style.opacity = String(0.25 + 0.45 * strength);
    // Light and shade across the folded back, darkest at the fold.
    const backRegion = fold.folded.map((q) => reflect(q, fold.middle, fold.normal));
    placeBand(this.backShade, fold.middle, angle + Math.PI, Math.max(8, w * (1 - progress) + 20), backRegion);
    this.backShade.style.display = '';
    this.backShade.style.opacity = String(0.4 + 0.6 * strength);
    this.frontShade.style.opacity = '0';
    return p;
  }

  drawHard(pointer) {
    const { w } = this;
    const angle = Math.acos(Math.min(1, Math.max(-1, pointer.x / w)));
    const lifted = angle <= Math.PI / 2;
    const depth = 8 * w;
    this.front.style.display = lifted ? '' : 'none';
    this.back.style.display = lifted ? 'none' : '';
    this.front.style.transform = `perspective(${depth}px) rotateY(${(-angle).toFixed(4)}rad)`;
    this.back.style.transform = `perspective(${depth}px) rotateY(${(Math.PI - angle).toFixed(4)}rad)`;
    const shade = Math.sin(angle) * 0.35;
    this.frontShade.style.opacity = lifted ? shade.toFixed(3) : '0';
    this.backShade.style.opacity = lifted ? '0' : shade.toFixed(3);
    this.underShadow.style.display = 'none';
    return { x: Math.cos(angle) * w, y: pointer.y };
  }
}

function reflect(point, middle, normal) {
  const along = (point.x - middle.x) * normal.x + (point.y - middle.y) * normal.y;
  return { x: point.x - 2 * along * normal.x, y: point.y - 2 * along * normal.y };
}

// A band starting on the fold line and running into the uncovered page, clipped to it.
function placeBand(element, middle, angle, width, region) {
  const cos = Math.cos(angle);
  const sin = Math.sin(angle);
  const span = 4000;
  element.style.width = `${width}px`;
  element.style.height = `${2 * span}px`;
  element.style.transform = `translate(${middle.x}px, ${middle.y}px) rotate(${angle}rad) translate(0, ${-span}px)`;
  // The region in the band's own frame, so the shadow stays on the uncovered page.
  const local = region.map((p) => {
    const x = p.x - middle.x;
    const y = p.y - middle.y;
    return { x: x * cos + y * sin, y: -x * sin + y * cos + span };
  });
  element.style.clipPath = cssPolygon(local);
}

function mirrorIf(face, mirrored) {
  if (!mirrored) return face;
  const wrapper = div('lw-mirror');
  wrapper.append(face);
  return wrapper;
}

function blankPaper(colour) {
  const paper = div('lw-face lw-paper');
  paper.style.backgroundColor = colour;
  return paper;
}

function div(className) {
  const element = document.createElement('div');
  element.className = className;
  return element;
}
