// Paints a control-bar background on a band: its picture sliced nine ways by the four margins
// (corners keep their size, edges stretch or repeat along one axis, the middle along both, as the
// fill type says), or its colour with opacity when it uses no file. The slices are drawn into one
// canvas at whole pixels, so no seam shows between them at any scale of the stage.

import { withAlpha } from './faces.js';

const MAX_MARGIN = 512;
const RESOLUTION = 2; // canvas pixels per stage pixel: sharp when the stage is shown larger

// The skin element inside `band`; `image` is the loaded picture (null until it is loaded or when
// the background uses no file).
export function paintBarSkin(band, background, image) {
  let skin = band.querySelector(':scope > .lw-bar-skin');
  if (!skin) {
    skin = document.createElement('canvas');
    skin.className = 'lw-bar-skin';
    skin.setAttribute('aria-hidden', 'true');
    band.prepend(skin);
  }
  skin.style.backgroundColor = '';
  delete skin.dataset.slice;
  const context = skin.getContext('2d');
  if (!background.useFile) {
    context?.clearRect(0, 0, skin.width, skin.height);
    skin.style.backgroundColor = withAlpha(background.color, background.alpha);
    return skin;
  }
  if (!image || !context) return skin;
  const width = Math.max(1, Math.round(band.offsetWidth * RESOLUTION));
  const height = Math.max(1, Math.round(band.offsetHeight * RESOLUTION));
  skin.width = width;
  skin.height = height;
  const m = background.margins;
  const [left, right, top, bottom] = [m.left, m.right, m.top, m.bottom].map((v) => Math.min(Math.max(Math.round(v) || 0, 0), MAX_MARGIN));
  drawNineSlice(context, image, { left, right, top, bottom }, width, height, background.fillType === 'tile');
  skin.dataset.slice = `${left},${right},${top},${bottom}`;
  return skin;
}

// Source slices by the margins (in image pixels, bounded by the image), target slices by the same
// margins at RESOLUTION (bounded by the canvas).
function drawNineSlice(context, image, margins, width, height, tile) {
  const iw = image.naturalWidth || image.width;
  const ih = image.naturalHeight || image.height;
  const fit = (a, b, total) => {
    const sum = a + b;
    return sum > total && sum > 0 ? [Math.floor((a * total) / sum), total - Math.floor((a * total) / sum)] : [a, b];
  };
  const [sl, sr] = fit(margins.left, margins.right, iw);
  const [st, sb] = fit(margins.top, margins.bottom, ih);
  const [dl, dr] = fit(sl * RESOLUTION, sr * RESOLUTION, width);
  const [dt, db] = fit(st * RESOLUTION, sb * RESOLUTION, height);
  const sx = [0, sl, iw - sr, iw];
  const sy = [0, st, ih - sb, ih];
  const dx = [0, dl, width - dr, width];
  const dy = [0, dt, height - db, height];
  context.clearRect(0, 0, width, height);
  context.imageSmoothingQuality = 'high';
  for (let row = 0; row < 3; row += 1) {
    for (let column = 0; column < 3; column += 1) {
      const source = [sx[column], sy[row], sx[column + 1] - sx[column], sy[row + 1] - sy[row]];
      const target = [dx[column], dy[row], dx[column + 1] - dx[column], dy[row + 1] - dy[row]];
      if (source[2] <= 0 || source[3] <= 0 || target[2] <= 0 || target[3] <= 0) continue;
      const repeatX = tile && column === 1;
      const repeatY = tile && row === 1;
      if (repeatX || repeatY) drawRepeated(context, image, source, target, repeatX, repeatY);
      else context.drawImage(image, ...source, ...target);
    }
  }
}

// A slice repeated at its own size (times RESOLUTION) along the axes asked for, the last copy cut.
function drawRepeated(context, image, [sx, sy, sw, sh], [tx, ty, tw, th], repeatX, repeatY) {
  const stepX = repeatX ? Math.max(1, sw * RESOLUTION) : tw;
  const stepY = repeatY ? Math.max(1, sh * RESOLUTION) : th;
  context.save();
  context.beginPath();
  context.rect(tx, ty, tw, th);
  context.clip();
  for (let y = ty; y < ty + th; y += stepY) {
    for (let x = tx; x < tx + tw; x += stepX) context.drawImage(image, sx, sy, sw, sh, x, y, stepX, stepY);
  }
  context.restore();
}
