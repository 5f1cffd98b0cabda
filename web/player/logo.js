// The book's logo: read from the project, placed on the stage at its anchor (left, centre or right;
// top, centre or bottom) with its offsets, size, rotation and transparency, and a link when it has
// one. A logo file that is not a picture shows nothing. The editor places its logo with the same
// rules (`logoBox`), so it stands where the book will show it.

import { linkElement, safeLink } from './links.js';

// Offsets and sizes beyond any stage are bounded.
const LIMIT = 100000;

// `values`: the Logo element's attributes; `resourceOf(file)`: the file's resource. Null when the
// book shows no logo.
export function readLogo(values, resourceOf) {
  if (!values.bool('UseLogo', false)) return null;
  const file = values.text('FileName', '');
  const resource = file ? resourceOf(file) : null;
  if (!resource || !resource.type) return null;
  const finite = (name, fallback) => {
    const value = values.number(name, fallback);
    return Number.isFinite(value) ? Math.min(Math.max(value, -LIMIT), LIMIT) : fallback;
  };
  return {
    resource,
    url: safeLink(values.text('URL', '')),
    anchorX: ['left', 'right'].includes(values.text('AnchorX', 'left')) ? values.text('AnchorX', 'left') : 'center',
    anchorY: ['top', 'bottom'].includes(values.text('AnchorY', 'bottom')) ? values.text('AnchorY', 'bottom') : 'center',
    offsetX: finite('AnchorXValue', 0),
    offsetY: finite('AnchorYValue', 45),
    width: Math.max(finite('Width', 0), 0),
    height: Math.max(finite('Height', 0), 0),
    rotation: finite('Rotation', 0),
    opacity: Math.min(Math.max(finite('Alpha', 10) / 10, 0), 1),
  };
}

// A logo never placed by hand is shown at its own size, but at most this part of the stage.
const MAX_NATURAL = 0.25;

// The logo's box on a stage of `stage.width` x `stage.height` for a picture of `natural` size.
export function logoBox(logo, natural, stage) {
  let { width, height } = logo;
  if (!(width > 0 && height > 0)) {
    const fit = Math.min(1, (stage.width * MAX_NATURAL) / natural.width, (stage.height * MAX_NATURAL) / natural.height);
    width = Math.max(1, Math.round(natural.width * fit));
    height = Math.max(1, Math.round(natural.height * fit));
  }
  const along = (anchor, near, far, size, room, offset) => {
    if (anchor === near) return offset;
    if (anchor === far) return room - size - offset;
    return (room - size) / 2 + offset;
  };
  return {
    left: along(logo.anchorX, 'left', 'right', width, stage.width, logo.offsetX),
    top: along(logo.anchorY, 'top', 'bottom', height, stage.height, logo.offsetY),
    width,
    height,
  };
}

// Puts the logo on the stage once its picture has loaded; a picture that does not load leaves the
// stage as it is.
export async function drawLogo(stageElement, logo, stage, resources) {
  try {
    const image = new Image();
    image.src = await resources.url(logo.resource);
    image.alt = '';
    image.draggable = false;
    await image.decode();
    const box = logoBox(logo, { width: image.naturalWidth || 1, height: image.naturalHeight || 1 }, stage);
    const holder = logo.url ? linkElement(logo.url) : document.createElement('div');
    holder.className = 'lw-logo lw-noflip';
    Object.assign(holder.style, {
      left: `${box.left}px`, top: `${box.top}px`, width: `${box.width}px`, height: `${box.height}px`,
      opacity: String(logo.opacity), transform: logo.rotation ? `rotate(${logo.rotation}deg)` : '',
    });
    holder.append(image);
    stageElement.append(holder);
    return holder;
  } catch {
    return null;
  }
}
