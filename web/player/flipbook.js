// The open book on the stage: the two page slots of the current view and the leaf being turned.
// A turn follows the pointer while it is dragged and is animated (one animation frame request
// at a time, only while something moves) when released, clicked or asked for from the keyboard.

import { Sheet } from './sheet.js';

const LIFT = 0.08; // how far the corner rises during an animated turn, of the page height

export class Flipbook {
  // `faceView(i)` gives the FaceView of face i; `onView(view)` is told every new view and
  // `onLift(target)` every time a leaf starts to move towards a view (a turn, a drag or a lifted
  // corner), before the faces of that view are asked for.
  constructor({ layout, pageWidth, pageHeight, flipTime, faceView, onView, onTurnStart, onLift }) {
    this.layout = layout;
    this.w = pageWidth;
    this.h = pageHeight;
    this.flipTime = flipTime;
    this.faceView = faceView;
    this.onView = onView;
    this.onTurnStart = onTurnStart || (() => {});
    this.onLift = onLift || (() => {});
    this.view = 0;
    this.turn = null;
    this.frame = 0;
    this.queued = null;

    this.element = div('lw-book');
    this.element.classList.toggle('lw-single', layout.single);
    this.spineX = layout.single ? 0 : this.w;
    this.element.style.width = `${layout.single ? this.w : 2 * this.w}px`;
    this.element.style.height = `${this.h}px`;
    this.left = div('lw-slot lw-left');
    this.right = div('lw-slot lw-right');
    for (const slot of [this.left, this.right]) {
      slot.style.width = `${this.w}px`;
      slot.style.height = `${this.h}px`;
    }
    this.right.style.left = `${this.spineX}px`;
    this.left.style.left = `${this.spineX - this.w}px`;
    this.element.append(this.left, this.right);
  }

  // The view the reader will see once queued turns are done.
  queuedOrCurrent() {
    if (this.queued !== null) return this.queued;
    return this.turn && this.turn.animating ? this.turn.target : this.view;
  }

  // A turn is under way (a corner merely lifted under the mouse does not count).
  get busy() {
    return this.turn !== null && (!this.turn.peeking || this.turn.animating);
  }

  // Shows a view at once, without a turn.
  show(view) {
    this.view = view;
    this.onView(view);
    const { left, right } = this.layout.facesOfView(view);
    this.fill(this.left, left);
    this.fill(this.right, right);
  }

  fill(slot, index) {
    for (const face of slot.querySelectorAll('.lw-face')) face.remove();
    slot.classList.toggle('lw-empty', index === null);
    if (index !== null) slot.prepend(this.faceView(index).element);
  }

  // Turns to another view with an animation (from the bottom corner).
  turnTo(target) {
    if (target === this.view || target < 0 || target >= this.layout.viewCount) return;
    if (this.turn && this.turn.peeking && !this.turn.animating) this.end(false);
    if (this.turn) {
      this.queued = target;
      return;
    }
    const forward = target > this.view;
    const corner = { x: this.w, y: this.h };
    this.begin(target, corner);
    const start = { x: this.w - 1, y: this.h - 1 };
    this.turn.pointer = this.turn.sheet.draw(start, corner);
    this.release(true, 0);
    void forward;
  }

  // The turn a pointer press at book point (x, y) would start, or null: forward on the right
  // page, backward on the left one, with the corner nearest the press.
  canTurnFrom(x) {
    if (this.busy) return null;
    const forward = this.layout.single ? x >= this.w / 2 : x >= this.spineX;
    const target = this.view + (forward ? 1 : -1);
    if (target < 0 || target >= this.layout.viewCount) return null;
    return target;
  }

  // Starts a turn that follows the pointer; corner top or bottom.
  grab(target, y) {
    const corner = { x: this.w, y: y < this.h / 2 ? 0 : this.h };
    if (this.turn && this.turn.peeking) {
      if (this.turn.target === target && this.turn.corner.y === corner.y) {
        this.turn.peeking = false;
        return;
      }
      this.end(false);
    }
    this.begin(target, corner);
  }

  // Lifts a corner under the mouse to show the page can be turned there.
  peek(target, x, y) {
    if (this.busy) return;
    if (!this.turn) {
      this.grab(target, y);
      this.turn.peeking = true;
    }
    this.follow(x, y);
  }

  // Lays a lifted corner down again.
  unpeek() {
    if (this.turn && this.turn.peeking && !this.turn.animating) this.release(false, 1);
  }

  // Moves the grabbed leaf to a book point.
  follow(x, y) {
    if (!this.turn || this.turn.animating) return;
    this.turn.wanted = this.toLeafFrame(x, y);
    if (!this.frame) {
      this.frame = requestAnimationFrame(() => {
        this.frame = 0;
        if (this.turn && !this.turn.animating && this.turn.wanted) {
          this.turn.pointer = this.turn.sheet.draw(this.turn.wanted, this.turn.corner);
        }
      });
    }
  }

  // Lets go of the leaf: it completes the turn or falls back, in an animation.
  release(complete, velocity) {
    const turn = this.turn;
    if (!turn) return;
    if (this.frame) {
      cancelAnimationFrame(this.frame);
      this.frame = 0;
    }
    if (turn.wanted) turn.pointer = turn.sheet.draw(turn.wanted, turn.corner);
    turn.animating = true;
    const from = turn.pointer;
    const to = { x: complete ? -this.w : this.w, y: turn.corner.y };
    const distance = Math.abs(to.x - from.x) / (2 * this.w);
    const quick = Math.min(1, Math.abs(velocity) * 0.6 + 0.35);
    const duration = Math.max(120, this.flipTime * distance * (velocity ? quick : 1));
    if (complete) this.onTurnStart(turn.target, duration);
    const lift = (turn.corner.y === 0 ? 1 : -1) * LIFT * this.h;
    const started = performance.now();
    const step = (now) => {
      const t = Math.min(1, (now - started) / duration);
      const e = velocity ? 1 - (1 - t) ** 3 : easeInOut(t);
      const point = {
        x: from.x + (to.x - from.x) * e,
        y: from.y + (to.y - from.y) * e + lift * Math.sin(Math.PI * e) * distance,
      };
      turn.sheet.draw(point, turn.corner);
      if (t < 1) {
        this.frame = requestAnimationFrame(step);
      } else {
        this.frame = 0;
        this.end(complete);
      }
    };
    this.frame = requestAnimationFrame(step);
  }

  // Lays out the faces for a turn: the leaf carries the current side's face and, on its back,
  // the face that lands on the other side; the slot under the leaf shows the target's face.
  begin(target, corner) {
    this.onLift(target);
    const forward = target > this.view;
    const now = this.layout.facesOfView(this.view);
    const next = this.layout.facesOfView(target);
    const face = (i) => (i === null ? null : this.faceView(i).element);
    let front;
    let back;
    if (this.layout.single) {
      front = forward ? face(now.right) : null;
      back = forward ? null : face(next.right);
      if (forward) this.fill(this.right, next.right);
    } else if (forward) {
      front = face(now.right);
      back = face(next.left);
      this.fill(this.right, next.right);
    } else {
      front = face(now.left);
      back = face(next.right);
      this.fill(this.left, next.left);
    }
    const paperFace = this.layout.faces[now.right ?? now.left];
    const sheet = new Sheet({
      w: this.w, h: this.h, front, back,
      hard: this.layout.isHardTurn(this.view, target),
      mirrored: !forward,
      paper: paperFace ? paperFace.background.color : '#ffffff',
    });
    sheet.element.style.left = `${forward ? this.spineX : this.spineX - this.w}px`;
    this.element.append(sheet.element);
    this.turn = { target, forward, corner, sheet, pointer: { ...corner }, wanted: null, animating: false };
  }

  end(complete) {
    const { sheet, target } = this.turn;
    sheet.release();
    this.turn = null;
    this.show(complete ? target : this.view);
    if (this.queued !== null) {
      const queued = this.queued;
      this.queued = null;
      this.turnTo(queued);
    }
  }

  // Book point (x, y) in the turning leaf's frame: spine at 0, growing towards the outer edge.
  toLeafFrame(x, y) {
    const forward = this.turn ? this.turn.forward : true;
    return { x: forward ? x - this.spineX : this.spineX - x, y };
  }
}

function easeInOut(t) {
  return t < 0.5 ? 4 * t * t * t : 1 - (-2 * t + 2) ** 3 / 2;
}

function div(className) {
  const element = document.createElement('div');
  element.className = className;
  return element;
}
