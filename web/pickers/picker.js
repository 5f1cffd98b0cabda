// A picker page on its own socket (/bridge?movie=picker&id=N): says it is ready
// ("f2d_SWFInitEnd"), shows the files the host sends ("d2f_SendFilePath2Flash", a <strings>
// list) as thumbnails, and reports each click ("f2d_SelectItem": the file, and for control bars
// the bar's name). Background pickers show each picture; the control-bar picker each bar's top
// image with its name.
import { Bridge } from '/web/editor/bridge.js';
import { displayName, fileAddress, learnProgramFolder } from '/web/editor/programFiles.js';

const EMPTY_AFTER_MS = 700;

// Inside the editor's picker form the page takes the editor's root size, so that it scales with it
// (tokens.css grows the root on a 4K screen; a frame's own width would not).
if (window.parent !== window) {
  document.documentElement.style.fontSize = getComputedStyle(window.parent.document.documentElement).fontSize;
}

const params = new URLSearchParams(location.search);
learnProgramFolder(`${params.get('program') ?? ''}/flmres.dat`);
const controlBars = params.get('movie') === 'ControlBarForm';
document.body.classList.add(controlBars ? 'picker-bars' : 'picker-pictures');
const grid = document.getElementById('pickerGrid');
const empty = document.getElementById('pickerEmpty');

// The paths of a file list text; a text that is not one gives none.
export function readFileList(text) {
  const doc = new DOMParser().parseFromString(text, 'application/xml');
  if (doc.querySelector('parsererror') || doc.documentElement.nodeName !== 'strings') return [];
  return [...doc.documentElement.children].filter((node) => node.nodeName === 'string').map((node) => node.textContent);
}

// The bar's name: its folder's name.
function barName(top) {
  const parts = top.replace(/\\/g, '/').split('/');
  return parts.length >= 2 ? parts[parts.length - 2] : '';
}

function card(file, pick) {
  const name = controlBars ? barName(file) : displayName(file);
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'picker-card';
  button.setAttribute('role', 'option');
  button.setAttribute('aria-selected', 'false');
  button.dataset.file = file;
  button.title = name;
  const frame = document.createElement('span');
  frame.className = 'picker-thumb';
  const picture = document.createElement('img');
  picture.alt = '';
  picture.loading = 'lazy';
  picture.src = fileAddress(file);
  picture.addEventListener('error', () => frame.classList.add('missing'));
  frame.append(picture);
  const caption = document.createElement('span');
  caption.className = 'picker-name';
  caption.textContent = name;
  button.append(frame, caption);
  button.addEventListener('click', () => pick(button, file, name));
  return button;
}

const bridge = new Bridge('picker', { id: params.get('id') ?? '0' });
const pick = (button, file, name) => {
  for (const other of grid.children) other.setAttribute('aria-selected', String(other === button));
  if (controlBars) bridge.call('f2d_SelectItem', file, name);
  else bridge.call('f2d_SelectItem', file);
};
bridge.on('d2f_SendFilePath2Flash', (text) => {
  const files = readFileList(text);
  clearTimeout(emptyTimer);
  grid.replaceChildren(...files.map((file) => card(file, pick)));
  empty.hidden = files.length > 0;
  document.body.dataset.count = String(files.length);
});
const emptyTimer = setTimeout(() => {
  if (!grid.children.length) empty.hidden = false;
}, EMPTY_AFTER_MS);
let started = false;
bridge.addEventListener('open', () => {
  if (started) return;
  started = true;
  bridge.call('f2d_SWFInitEnd');
});
bridge.connect();
// Escape in the picker is Escape in the window around it.
document.addEventListener('keydown', (event) => {
  if (event.key === 'Escape') window.parent?.document.querySelector('.picker-form [data-control="cancel"]')?.click();
});
