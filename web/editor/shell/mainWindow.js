// The main window in the page: the title strip (icon, title, "More features click here", the
// Setting, File and Help buttons with their menus, minimise, full screen, restore and close), the
// editor area with its main tabs, the status strip, the splash shown until start-up completes and
// the notice shown when the program has ended. One set of menus (File, Edit, Help), with the
// keyboard shortcuts of shortcuts.js. The host owns the state ("main.state" on /ui);
// the strip's commands go back as "main.command"; the tabs ask the host through the bridge.
import { UI_TO_HOST, UI_TO_PAGE } from '../uiVocabulary.js';
import { installShortcuts, shortcutLabel } from './shortcuts.js';

const FILE_MENU = [
  ['miNew', 'New'], ['miOpen', 'Open'], null, ['miSave', 'Save'], ['miSaveAs', 'Save As...'],
  ['miSaveStyleAs', 'Save As Template...'], null, ['miExit', 'Exit'],
];
const HELP_MENU = [
  ['miHelpDocument', 'Online Help'], ['MoreFeatures1', 'More Features'], null, ['miUpdate', 'Check For Update'], null,
  ['miAbout', 'About'],
];
const EDIT_MENU = [['miUndo', 'Undo'], ['miRedo', 'Redo']];
const TABS = ['Pages', 'Design', 'Publish'];

function element(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes)) {
    if (key === 'class') node.className = value;
    else if (key === 'text') node.textContent = value;
    else if (key.startsWith('data-')) node.dataset[key.slice(5)] = value;
    else node.setAttribute(key, value);
  }
  node.append(...children);
  return node;
}

function loadStyles() {
  if (document.querySelector('link[data-shell-styles]')) return;
  const link = element('link', { rel: 'stylesheet', href: '/web/editor/shell/shell.css', 'data-shellStyles': '1' });
  link.dataset.shellStyles = '1';
  document.head.append(link);
}

// A popup menu under `anchor`; `choose(name)` runs for the clicked item.
class PopupMenu {
  constructor(id, items, choose) {
    this.element = element('div', { class: 'popup-menu', id, role: 'menu', hidden: '' });
    for (const item of items) {
      if (item === null) {
        this.element.append(element('div', { class: 'menu-separator', role: 'separator' }));
        continue;
      }
      const [name, caption] = item;
      const entry = element('button', { type: 'button', class: 'menu-item', role: 'menuitem', 'data-item': name, text: caption });
      const keys = shortcutLabel(name);
      if (keys) entry.dataset.shortcut = keys;
      entry.addEventListener('click', () => {
        this.hide();
        choose(name);
      });
      this.element.append(entry);
    }
    document.body.append(this.element);
  }

  showUnder(anchor) {
    PopupMenu.hideAll();
    const box = anchor.getBoundingClientRect();
    this.element.style.top = `${Math.round(box.bottom)}px`;
    this.element.hidden = false;
    // Under its button, but never past the window's right edge (Help sits near it).
    const left = Math.min(box.left, document.documentElement.clientWidth - this.element.offsetWidth - 2);
    this.element.style.left = `${Math.max(0, Math.round(left))}px`;
  }

  hide() {
    this.element.hidden = true;
  }

  static hideAll() {
    for (const menu of document.querySelectorAll('.popup-menu')) menu.hidden = true;
  }
}

export class MainWindow {
  constructor({ bridge, ui, root = document.body }) {
    this.bridge = bridge;
    this.ui = ui;
    this.state = { title: 'Corvane Leafwright', projectInfo: 'Untitled', photoInfo: '0 Photos added', splash: true, version: '', editorReady: false };
    this.loads = 0;
    loadStyles();
    this.build(root);
    this.showSplash();
    ui.on(UI_TO_PAGE.mainState, (message) => this.setState(message));
    ui.on(UI_TO_PAGE.mainEnded, () => this.showEnded());
    bridge.on('d2f_respMainBtnClick', (answer) => this.selectTab(Number(answer)));
    bridge.on('d2f_miNewClick', () => bridge.call('f2d_FileMenuItemClick', 'miNew'));
    bridge.on('d2f_miOpenClick', () => bridge.call('f2d_FileMenuItemClick', 'miOpen'));
    bridge.on('d2f_LoadProject', (xml) => this.loadProject(xml));
    bridge.on('onStageResize', () => this.element.dispatchEvent(new Event('stageresize')));
    document.addEventListener('pointerdown', (event) => {
      if (!event.target.closest('.popup-menu, .menu-button')) PopupMenu.hideAll();
    });
    document.addEventListener('fullscreenchange', () => this.showMaximised());
  }

  command(name) {
    this.ui.post({ type: UI_TO_HOST.mainCommand, name });
  }

  build(root) {
    const title = element('header', { id: 'pnlT', class: 'main-title' });
    const icon = element('img', { id: 'ImgIco', class: 'main-icon', src: '/skin/PublishSkin/Main/ico.ico', alt: '' });
    icon.addEventListener('error', () => icon.classList.add('missing'));
    this.appTitle = element('span', { id: 'lbAppTitle', class: 'main-app-title', text: this.state.title });
    const more = element('a', { id: 'lbMoreFeatures', class: 'main-more', href: '#', text: 'More features click here' });
    more.addEventListener('click', (event) => {
      event.preventDefault();
      this.command('lbMoreFeatures');
    });
    const menuButton = (id, caption) => element('button', { type: 'button', id, class: 'menu-button', text: caption });
    this.btnSetting = menuButton('btnSetting', 'Setting');
    this.btnFile = menuButton('btnFile', 'File');
    this.btnEdit = menuButton('btnEdit', 'Edit');
    this.btnHelp = menuButton('btnHelp', 'Help');
    const windowButton = (id, label, glyph) => element('button', { type: 'button', id, class: 'window-button', title: label, 'aria-label': label, text: glyph });
    this.btnMin = windowButton('btnMin', 'Minimise', '–');
    this.btnMax = windowButton('btnMax', 'Full screen', '□');
    this.btnRestore = windowButton('btnRestore', 'Restore', '❐');
    this.btnRestore.hidden = true;
    this.btnClose = windowButton('btnClose', 'Close', '×');
    const drag = element('div', { id: 'ImgTopM', class: 'main-title-fill' });
    title.append(icon, this.appTitle, more, drag,
      element('div', { class: 'main-menus' }, this.btnSetting, this.btnFile, this.btnEdit, this.btnHelp),
      element('div', { class: 'window-buttons' }, this.btnMin, this.btnMax, this.btnRestore, this.btnClose));

    this.pmFile = new PopupMenu('pmFile', FILE_MENU, (name) => this.command(name));
    this.pmHelp = new PopupMenu('pmHelp', HELP_MENU, (name) => this.command(name));
    this.pmEdit = new PopupMenu('pmEdit', EDIT_MENU, (name) => this.command(name));
    this.btnFile.addEventListener('click', () => {
      if (this.state.editorReady) this.pmFile.showUnder(this.btnFile);
    });
    this.btnEdit.addEventListener('click', () => {
      if (this.state.editorReady) this.pmEdit.showUnder(this.btnEdit);
    });
    this.btnHelp.addEventListener('click', () => this.pmHelp.showUnder(this.btnHelp));
    this.btnSetting.addEventListener('click', () => this.command('btnSetting'));
    this.btnMin.addEventListener('click', () => this.minimise());
    this.btnMax.addEventListener('click', () => this.maximise());
    this.btnRestore.addEventListener('click', () => this.restore());
    this.btnClose.addEventListener('click', () => this.command('btnClose'));
    title.addEventListener('dblclick', (event) => {
      if (event.target.closest('button, a')) return;
      if (document.fullscreenElement) this.restore();
      else this.maximise();
    });

    const editor = element('main', { id: 'pnlM', class: 'main-editor' });
    const tabBar = element('nav', { class: 'main-tabs', role: 'tablist' });
    this.tabs = TABS.map((caption, index) => {
      const tab = element('button', { type: 'button', class: 'main-tab', role: 'tab', 'data-tab': String(index), text: caption });
      tab.addEventListener('click', () => this.bridge.call('f2d_MainBtnClick', index));
      tabBar.append(tab);
      return tab;
    });
    this.bodies = TABS.map((caption, index) => element('section', { class: 'tab-body', id: `tab${index}`, role: 'tabpanel', 'data-tab': String(index) }));
    this.pagesSummary = element('p', { class: 'tab-placeholder', id: 'projectSummary', text: 'No project yet.' });
    this.bodies[0].append(this.pagesSummary);
    this.bodies[1].append(element('p', { class: 'tab-placeholder', text: 'Design the book: template, backgrounds, texts and controls.' }));
    this.bodies[2].append(element('p', { class: 'tab-placeholder', text: 'Publish the book as a package, a web page or an e-mail.' }));
    this.stage = element('div', { class: 'main-stage', id: 'swfContainer' }, ...this.bodies);
    editor.append(tabBar, this.stage);
    new ResizeObserver(() => {
      clearTimeout(this.resizeTimer);
      this.resizeTimer = setTimeout(() => this.command('pnlMResize'), 150);
    }).observe(this.stage);

    this.lbProjectInfo = element('span', { id: 'lbProjectInfo', class: 'status-project', text: this.state.projectInfo });
    this.lbPhotoInfo = element('span', { id: 'lbPhotoInfo', class: 'status-photos', text: this.state.photoInfo });
    const status = element('footer', { id: 'pnlB', class: 'main-status' }, this.lbProjectInfo, this.lbPhotoInfo);

    this.element = element('div', { id: 'mainWindow', class: 'main-window' }, title, editor, status);
    root.prepend(this.element);
    this.selectTab(0);
    installShortcuts(this);
  }

  setState(message) {
    Object.assign(this.state, message);
    this.appTitle.textContent = this.state.title;
    document.title = this.state.projectInfo && this.state.projectInfo !== 'Untitled'
      ? `${this.state.title} - ${this.state.projectInfo}` : this.state.title;
    this.lbProjectInfo.textContent = this.state.projectInfo;
    this.lbPhotoInfo.textContent = this.state.photoInfo;
    this.btnFile.disabled = !this.state.editorReady;
    this.btnEdit.disabled = !this.state.editorReady;
    this.btnSetting.disabled = !this.state.editorReady;
    this.element.dataset.editorReady = String(this.state.editorReady);
    if (this.state.splash) this.showSplash();
    else this.hideSplash();
  }

  selectTab(index) {
    const shown = index >= 0 && index < this.tabs.length ? index : 0;
    this.tabs.forEach((tab, i) => tab.setAttribute('aria-selected', String(i === shown)));
    this.bodies.forEach((body, i) => { body.hidden = i !== shown; });
    this.element.dataset.tab = String(shown);
  }

  loadProject(xml) {
    this.project = xml;
    this.loads += 1;
    this.element.dataset.projectLoads = String(this.loads);
    // The tabs' bodies follow the project through this event (the bridge has one handler per name).
    this.element.dispatchEvent(new CustomEvent('project', { detail: xml }));
    let pages = 0;
    try {
      const doc = new DOMParser().parseFromString(xml, 'application/xml');
      pages = doc.querySelectorAll('Project > BookPages > *').length;
    } catch {
      pages = 0;
    }
    this.pagesSummary.textContent = pages === 0
      ? 'This book has no pages yet. Add photos, SWF movies or FLV videos to begin.'
      : `This book has ${pages} page${pages === 1 ? '' : 's'}.`;
    this.selectTab(0);
  }

  // Minimise has no equal in a browser tab: the window leaves full screen and gives up focus.
  minimise() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    window.blur();
  }

  maximise() {
    document.documentElement.requestFullscreen?.().catch(() => {});
  }

  restore() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  }

  showMaximised() {
    const full = Boolean(document.fullscreenElement);
    this.btnMax.hidden = full;
    this.btnRestore.hidden = !full;
  }

  // The splash: picture, version and "Loading, please wait." with dots that count 1, 2, 3.
  showSplash() {
    if (!this.splash) {
      this.splashVersion = element('span', { class: 'splash-version' });
      this.splashLoading = element('span', { class: 'splash-loading', text: 'Loading, please wait.' });
      const picture = element('img', { class: 'splash-picture', src: '/skin/PublishSkin/Main/about.jpg', alt: '' });
      const box = element('div', { class: 'splash-box' }, picture, this.splashVersion, this.splashLoading);
      this.splash = element('div', { id: 'splash', class: 'splash' }, box);
      document.body.append(this.splash);
      document.body.dataset.splash = 'shown';
      this.splashTimer = setInterval(() => {
        this.splashLoading.textContent = nextLoadingText(this.splashLoading.textContent);
      }, 200);
    }
    this.splashVersion.textContent = this.state.version ? `Version: ${this.state.version}` : '';
  }

  hideSplash() {
    if (!this.splash) return;
    clearInterval(this.splashTimer);
    this.splash.remove();
    this.splash = null;
    document.body.dataset.splash = 'closed';
  }

  showEnded() {
    this.hideSplash();
    PopupMenu.hideAll();
    document.body.classList.add('program-ended');
    if (document.getElementById('programEnded')) return;
    document.body.append(element('div', { id: 'programEnded', class: 'program-ended' },
      element('div', { class: 'ended-box' },
        element('img', { src: '/skin/PublishSkin/Main/ico.ico', alt: '' }),
        element('h1', { text: 'Corvane Leafwright has ended.' }),
        element('p', { text: 'Start the program again to go on working. You can close this window.' }))));
  }
}

// The splash's dots: a text ending with "..." goes back to one dot, else one more dot.
export function nextLoadingText(text) {
  return text.endsWith('...') ? `${text.slice(0, -3)}.` : `${text}.`;
}
