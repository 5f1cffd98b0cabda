// Start of the editor page: connects the bridge and /ui, asks the host for the book engine's data
// once both are open, then reports that the editor is ready; answers the host's requests.
import { Bridge, UiSocket } from './bridge.js';
import { ModalLayer } from './forms/modalLayer.js';
import { watchModalLayer } from './forms/chrome.js';
import { MainWindow } from './shell/mainWindow.js';
import { mountPagesTab } from './tabs/pages.js';
import { mountPublishTab } from './tabs/publish.js';
import { mountDesignTab } from './tabs/design.js';
import { mountTextsEditor } from './tabs/texts.js';
import { learnProgramFolder } from './programFiles.js';
import { connectPublishForms } from './forms/publish.js';
import './forms/messageBox.js';
import './forms/fileDialog.js';
import './forms/about.js';
import './forms/progress.js';
import './forms/settings.js';
import './forms/logo.js';
import { mountBookSettings } from './tabs/bookSettings.js';
import './forms/saveTemplate.js';
import './forms/fileInvalid.js';
import './forms/update.js';
import './forms/picker.js';

const bridge = new Bridge('editor');
const ui = new UiSocket();
const modalLayer = new ModalLayer(document.getElementById('modalLayer'), ui);
watchModalLayer(modalLayer.element);
const mainWindow = new MainWindow({ bridge, ui });
const pagesTab = mountPagesTab({ bridge, root: mainWindow.bodies[0] });
const designTab = mountDesignTab({
  bridge, root: mainWindow.bodies[1], projectDoc: () => pagesTab.doc, onLookChanged: () => pagesTab.render(),
});
mountTextsEditor({ bridge, root: mainWindow.bodies[1], projectDoc: () => pagesTab.doc, onChanged: () => designTab.lookChanged() });
const publishTab = mountPublishTab(mainWindow.bodies[2], bridge);
connectPublishForms(ui);
mountBookSettings({ bridge, root: mainWindow.bodies[1], mainWindow });
mainWindow.element.addEventListener('settings', (event) => designTab.settingsChanged(event.detail));

const connection = document.getElementById('connection');
function showConnection() {
  const state = bridge.open && ui.open ? 'connected' : 'disconnected';
  connection.dataset.state = state;
  connection.textContent = state === 'connected' ? 'connected' : 'host not connected';
}

// The developer panel lists requests of the host that this page does not answer yet; it shows only
// when the page's address asks for it ("?debug").
const debugging = new URLSearchParams(location.search).has('debug');
document.getElementById('devPanel').hidden = !debugging;
// The browser's own context menu belongs to text boxes only (cut, copy, paste), and to debugging.
document.addEventListener('contextmenu', (event) => {
  if (debugging || (event.target instanceof Element && event.target.closest('input, textarea, [contenteditable="true"]'))) return;
  event.preventDefault();
});
const unknownList = document.getElementById('unknownRequests');
const unknownCount = document.getElementById('unknownCount');
function listUnknown(name, args) {
  const item = document.createElement('li');
  const preview = args.map((arg) => (arg.length > 80 ? `${arg.slice(0, 80)}…` : arg)).join(' | ');
  item.textContent = `${name}(${preview})`;
  item.dataset.request = name;
  unknownList.append(item);
  unknownCount.textContent = String(unknownList.children.length);
}
bridge.onUnknown = listUnknown;
bridge.onBadRequest = (text) => listUnknown('(malformed request)', [text]);

bridge.on('d2f_respFlipShowData', (path) => {
  learnProgramFolder(path);
  const target = document.getElementById('flipShowData');
  target.textContent = path;
  target.dataset.state = 'received';
});

let started = false;
function startWhenConnected() {
  showConnection();
  if (started || !bridge.open || !ui.open) return;
  started = true;
  bridge.call('f2d_reqFlipShowData');
  bridge.call('f2d_SWFInitEnd');
}
for (const socket of [bridge, ui]) {
  socket.addEventListener('open', startWhenConnected);
  socket.addEventListener('close', showConnection);
}
bridge.connect();
ui.connect();

// For the developer console and the browser tests.
window.leafwright = { bridge, ui, modalLayer, mainWindow, pagesTab, designTab, publishTab };
