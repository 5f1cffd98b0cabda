// The dialog chrome shared by every host form: a title strip (left cap, stretched middle, right
// cap, icon, title, close button), side borders and a bottom strip drawn from the CommonForm
// images; the dialog opens centred and is dragged by its title strip.
import { uiScale } from '../shell/scale.js';

const SKIN = '/skin/PublishSkin/CommonForm/';
export const CHROME = {
  titleHeight: 27,
  border: 5,
  closeSize: 20,
  dragZone: 28,
  images: {
    topLeft: 'ImgTopL.jpg', topMiddle: 'ImgTopM.jpg', topRight: 'ImgTopR.jpg',
    left: 'ImgLeftM.jpg', right: 'ImgRightM.jpg',
    bottomLeft: 'ImgLeftB.jpg', bottom: 'ImgBottomM.jpg', bottomRight: 'ImgRightB.jpg',
  },
  icon: '/skin/PublishSkin/Main/ico.ico',
};

function piece(className, image) {
  const element = document.createElement('div');
  element.className = `chrome-piece ${className}`;
  element.style.backgroundImage = `url("${SKIN}${image}")`;
  return element;
}

// The close button presses the form's cancel control, else its OK control (as a system close does).
function pressClose(frame) {
  const control = frame.querySelector('[data-control="cancel"]') ?? frame.querySelector('[data-control="ok"]');
  control?.click();
}

// Dresses one form frame (.host-form holding .host-form-title and .host-form-body).
export function applyDialogChrome(frame) {
  if (frame.classList.contains('chromed')) return;
  frame.classList.add('chromed');
  const title = frame.querySelector('.host-form-title');
  const text = title.textContent;
  title.textContent = '';
  const images = CHROME.images;
  title.append(piece('chrome-top-left', images.topLeft), piece('chrome-top-middle', images.topMiddle),
    piece('chrome-top-right', images.topRight));
  const icon = document.createElement('img');
  icon.className = 'chrome-icon';
  icon.src = CHROME.icon;
  icon.alt = '';
  icon.addEventListener('error', () => icon.remove()); // no icon file: the place stays empty
  const caption = document.createElement('span');
  caption.className = 'chrome-caption';
  caption.textContent = text;
  const close = document.createElement('button');
  close.type = 'button';
  close.className = 'chrome-close';
  close.title = 'Close';
  close.setAttribute('aria-label', 'Close');
  close.addEventListener('click', () => pressClose(frame));
  title.append(icon, caption, close);
  frame.append(piece('chrome-left', images.left), piece('chrome-right', images.right),
    piece('chrome-bottom-left', images.bottomLeft), piece('chrome-bottom', images.bottom),
    piece('chrome-bottom-right', images.bottomRight));
  centre(frame);
  makeDraggable(frame, title);
}

function centre(frame) {
  requestAnimationFrame(() => {
    const box = frame.getBoundingClientRect();
    frame.style.left = `${Math.max(0, Math.round((innerWidth - box.width) / 2))}px`;
    frame.style.top = `${Math.max(0, Math.round((innerHeight - box.height) / 2))}px`;
  });
}

// Pressing on the title strip (not its close button) within the drag zone moves the dialog.
function makeDraggable(frame, title) {
  title.addEventListener('pointerdown', (event) => {
    if (event.button !== 0 || event.target.closest('.chrome-close')) return;
    const start = frame.getBoundingClientRect();
    if (event.clientY - start.top > CHROME.dragZone * uiScale()) return;
    const dx = event.clientX - start.left;
    const dy = event.clientY - start.top;
    title.setPointerCapture(event.pointerId);
    const move = (moved) => {
      const left = Math.min(Math.max(0, moved.clientX - dx), innerWidth - 40);
      const top = Math.min(Math.max(0, moved.clientY - dy), innerHeight - CHROME.titleHeight);
      frame.style.left = `${left}px`;
      frame.style.top = `${top}px`;
    };
    const end = () => {
      title.removeEventListener('pointermove', move);
      title.removeEventListener('pointerup', end);
      title.removeEventListener('pointercancel', end);
    };
    title.addEventListener('pointermove', move);
    title.addEventListener('pointerup', end);
    title.addEventListener('pointercancel', end);
    event.preventDefault();
  });
}

// Until every form frame is dressed where it is made, frames added to the layer are dressed here.
export function watchModalLayer(layer) {
  for (const frame of layer.querySelectorAll('.host-form')) applyDialogChrome(frame);
  new MutationObserver((changes) => {
    for (const change of changes)
      for (const node of change.addedNodes)
        if (node.nodeType === 1 && node.classList.contains('host-form')) applyDialogChrome(node);
  }).observe(layer, { childList: true });
}
