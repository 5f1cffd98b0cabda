// A page's picture where the editor placed it (position, size, rotation, scale and skew, in page
// pixels from the page's top left corner), and the page's link: a tap on the picture opens it in
// its target, a press at the page's edge or corner still turns the page.

import { openLink } from './links.js';

export function placePicture(image, placement) {
  if (!placement) return;
  image.classList.add('lw-placed');
  const { x, y, width, height, rotation, scaleX, scaleY, skewX, skewY } = placement;
  const turns = [];
  if (rotation) turns.push(`rotate(${rotation}deg)`);
  if (skewX || skewY) turns.push(`skew(${skewX}deg, ${skewY}deg)`);
  if (scaleX !== 1 || scaleY !== 1) turns.push(`scale(${scaleX}, ${scaleY})`);
  Object.assign(image.style, {
    left: `${x}px`, top: `${y}px`, width: `${width}px`, height: `${height}px`, transform: turns.join(' '),
  });
}

// Lays a link box over the picture's place (the whole page when it was not placed).
export function linkPicture(face, photo) {
  if (!photo || !photo.link) return null;
  const box = document.createElement('div');
  box.className = 'lw-photo-link';
  box.title = photo.link;
  placePicture(box, photo.placement);
  let tappedAt = -Infinity;
  box.addEventListener('lw-tap', (event) => { // a tap the page-turning input saw first
    tappedAt = event.timeStamp;
    openLink(photo.link, photo.linkTarget);
  });
  box.addEventListener('click', (event) => { // a tap where the page cannot turn
    if (event.timeStamp - tappedAt > 500) openLink(photo.link, photo.linkTarget);
  });
  face.append(box);
  return box;
}
