// The Design tab's texts and logo: a face of the book (a cover, a page, the thumbnail or contents
// page) at its size, its texts drawn as the book draws them (the player's own styling and font
// mapping), added, dragged, edited in place, styled and deleted; and the stage with the logo where
// its anchors put it, dragged and resized. Each edit sends its request ("f2d_TextAdd",
// "f2d_TextMoved", "f2d_TextChanged", "f2d_TextDelete", "f2d_onLogoResized") and
// "f2d_projectChange", and makes the same change in the editor's copy of the project.
import { FONT_NAMES } from '/web/player/fonts.js';
import { logoBox } from '/web/player/logo.js';
import { installStyles } from '/web/player/styles.js';
import { styleText } from '/web/player/texts.js';
import { fileAddress } from '../programFiles.js';
import * as look from './look.js';
import { uiScale } from '../shell/scale.js';

const DEFAULT_TEXT = { Text: 'Sample Text', FontName: 'Tahoma', FontColor: '10066329', FontSize: '12', Bold: 'False',
  Italic: 'False', UnderLine: 'False', Strike: 'False', TextAlign: 'left', URL: '', BookType: '' };
const SHEET_WIDTH = 340; // the face is shown this wide in the tab
const ALIGNMENTS = ['left', 'center', 'right'];
// Asks the texts editor to show a face (`detail.face`, an id of `textFaces`).
export const OPEN_TEXTS_EVENT = 'lw-open-texts';

function make(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes)) {
    if (key === 'class') node.className = value;
    else if (key === 'text') node.textContent = value;
    else if (value !== undefined && value !== false) node.setAttribute(key, value === true ? '' : value);
  }
  node.append(...children);
  return node;
}

// The faces a text can stand on, with the book-type key and page index the requests name them by.
export function textFaces(doc) {
  const faces = [{ id: 'cover', caption: 'Front cover', key: 'bookType_Cover', page: 0, path: 'Cover' }];
  look.bookPages(doc).forEach((page, i) => faces.push({ id: `page${i}`, caption: `Page ${i + 1}`, key: 'bookType_Page', page: i, element: page }));
  faces.push({ id: 'back', caption: 'Back cover', key: 'bookType_BackCover', page: 0, path: 'BackCover' },
    { id: 'thumb', caption: 'Thumbnail page', key: 'bookType_Thumb', page: 0, path: 'ThumbPage' },
    { id: 'contents', caption: 'Contents page', key: 'bookType_TableContent', page: 0, path: 'TableContentPage' });
  return faces;
}

// The Texts element of a face in the copy, made when missing.
function textList(doc, face) {
  const owner = face.element ?? look.at(doc, face.path);
  if (!owner) return null;
  let list = look.child(owner, 'Texts');
  if (!list) {
    list = doc.createElementNS(owner.namespaceURI, 'Texts');
    owner.append(list);
  }
  return list;
}

// A text element of the copy as the player's styling reads it.
export function textStyle(node) {
  const number = (name, fallback) => (Number.isFinite(Number(node.getAttribute(name))) && node.hasAttribute(name) ? Number(node.getAttribute(name)) : fallback);
  return {
    text: node.getAttribute('Text') ?? '',
    fontName: node.getAttribute('FontName') || 'Tahoma',
    fontSize: number('FontSize', 12) > 0 ? number('FontSize', 12) : 12,
    color: look.colorText(number('FontColor', 0x999999)),
    bold: look.isTrue(node, 'Bold'),
    italic: look.isTrue(node, 'Italic'),
    underline: look.isTrue(node, 'UnderLine'),
    align: ALIGNMENTS.includes(node.getAttribute('TextAlign')) ? node.getAttribute('TextAlign') : 'left',
    url: node.getAttribute('URL') ?? '',
    x: Math.round(number('X', 0)),
    y: Math.round(number('Y', 0)),
  };
}

export class TextsEditor {
  constructor({ bridge, root, projectDoc, onChanged = () => {} }) {
    this.bridge = bridge;
    this.projectDoc = projectDoc;
    this.onChanged = onChanged;
    this.faceId = 'cover';
    this.selected = -1;
    installStyles();
    if (!document.querySelector('link[data-texts-styles]')) {
      const link = make('link', { rel: 'stylesheet', href: '/web/editor/tabs/texts.css' });
      link.dataset.textsStyles = '1';
      document.head.append(link);
    }
    this.build(root);
    for (const name of ['d2f_LoadProject', 'd2f_BtnAddPhotoFileClick', 'd2f_respLoadStyleFile']) this.bridge.listen(name, () => this.render());
    this.bridge.listen('d2f_LogoChange', (...args) => this.logoChanged(args));
    document.addEventListener(OPEN_TEXTS_EVENT, (event) => this.showFace(event.detail.face));
    this.render();
  }

  // Chooses a face (the Pages tab's "Texts…" button) and scrolls the section into view once its
  // tab shows; the host may refuse the tab, so it stops looking after a few seconds.
  showFace(faceId) {
    if (!this.doc || !textFaces(this.doc).some((face) => face.id === faceId)) return;
    this.faceId = faceId;
    this.selected = -1;
    this.render();
    let frames = 180;
    const reveal = () => {
      if (this.element.getClientRects().length) this.element.scrollIntoView({ block: 'start' });
      else if (--frames > 0) requestAnimationFrame(reveal);
    };
    reveal();
  }

  get doc() {
    return this.projectDoc();
  }

  build(root) {
    this.faceSelect = make('select', { id: 'textFace', class: 'design-select', 'aria-label': 'Face' });
    this.faceSelect.addEventListener('change', () => {
      this.faceId = this.faceSelect.value;
      this.selected = -1;
      this.render();
    });
    const button = (id, text, title, onClick) => {
      const element = make('button', { type: 'button', id, class: 'design-button', text, title });
      element.addEventListener('click', onClick);
      return element;
    };
    this.addButton = button('btnAddText', 'Add Text', 'Put a new text on this face', () => this.addText());
    this.deleteButton = button('btnDeleteText', 'Delete Text', 'Remove the selected text', () => this.deleteText());
    this.logoButton = button('btnAddLogo', 'Logo…', 'Choose the book\'s logo, its link and its place', () => this.bridge.call('f2d_AddLogoClick'));

    this.font = make('select', { name: 'textFont', class: 'design-select', 'aria-label': 'Font' },
      ...FONT_NAMES.map((name) => make('option', { value: name, text: name })));
    this.size = make('input', { type: 'number', min: '6', max: '96', name: 'textSize', class: 'design-size', 'aria-label': 'Size' });
    this.color = make('input', { type: 'color', name: 'textColor', class: 'design-color', 'aria-label': 'Text colour', title: 'Text colour' });
    const toggle = (name, caption, label) => {
      const input = make('input', { type: 'checkbox', name, 'aria-label': caption });
      return { input, element: make('label', { class: `design-toggle toggle-${name.slice(4).toLowerCase()}`, title: caption }, input, make('span', { text: label })) };
    };
    this.bold = toggle('textBold', 'Bold', 'B');
    this.italic = toggle('textItalic', 'Italic', 'I');
    this.underline = toggle('textUnderline', 'Underline', 'U');
    this.align = make('select', { name: 'textAlign', class: 'design-select', 'aria-label': 'Alignment' },
      ...ALIGNMENTS.map((value) => make('option', { value, text: value[0].toUpperCase() + value.slice(1) })));
    this.link = make('input', { type: 'url', name: 'textLink', class: 'design-text texts-link', 'aria-label': 'Text link', placeholder: 'https://… (optional link)' });
    for (const input of [this.font, this.size, this.color, this.bold.input, this.italic.input, this.underline.input, this.align, this.link]) {
      input.addEventListener('change', () => this.styleChanged());
    }
    this.styleBar = make('div', { class: 'design-row design-text-style texts-style', id: 'textStyle' },
      this.font, this.size, this.color, this.bold.element, this.italic.element, this.underline.element, this.align, this.link);

    this.sheet = make('div', { class: 'texts-sheet', id: 'textSheet' });
    this.sheetFrame = make('div', { class: 'texts-sheet-frame' }, this.sheet);
    this.stage = make('div', { class: 'logo-stage', id: 'logoStage' });
    this.stageFrame = make('div', { class: 'texts-sheet-frame logo-stage-frame' }, this.stage);
    this.logoNote = make('p', { class: 'design-note', id: 'logoNote', text: '' });
    this.element = make('section', { class: 'design-section texts-section', 'data-section': 'texts', id: 'textsSection' },
      make('h3', { class: 'design-title', text: 'Texts and logo' }),
      make('p', { class: 'design-note', text: 'Add a text, drag it into place, double-click it to type. The logo stands on the stage at its corner.' }),
      make('div', { class: 'design-row texts-toolbar' }, this.faceSelect, this.addButton, this.deleteButton, this.logoButton),
      this.styleBar, this.sheetFrame, this.logoNote, this.stageFrame);
    const controls = root.querySelector('#designControls') ?? root;
    controls.append(this.element);
  }

  get face() {
    return textFaces(this.doc).find((face) => face.id === this.faceId) ?? textFaces(this.doc)[0];
  }

  textNodes(face = this.face) {
    const list = textList(this.doc, face);
    return list ? [...list.children].filter((node) => node.localName === 'TText') : [];
  }

  // One edit: its request, the modified mark, and the copy's change, then the previews.
  send(name, args) {
    this.bridge.call(name, ...args.map((arg) => (typeof arg === 'boolean' ? String(arg) : arg)));
    this.bridge.call('f2d_projectChange');
    this.onChanged();
  }

  addText() {
    const doc = this.doc;
    if (!doc) return;
    const face = this.face;
    const list = textList(doc, face);
    if (!list) return;
    const count = this.textNodes(face).length;
    const x = 20 + (count % 8) * 16;
    const y = 20 + (count % 8) * 24;
    const node = doc.createElementNS(list.namespaceURI, 'TText');
    for (const [name, value] of Object.entries({ X: String(x), Y: String(y), ...DEFAULT_TEXT })) node.setAttribute(name, value);
    list.append(node);
    this.selected = count;
    this.send('f2d_TextAdd', [face.key, face.page, '', x, y]);
    this.render();
  }

  deleteText() {
    const nodes = this.textNodes();
    const node = nodes[this.selected];
    if (!node) return;
    const face = this.face;
    node.remove();
    this.send('f2d_TextDelete', [face.key, face.page, this.selected]);
    this.selected = Math.min(this.selected, nodes.length - 2);
    this.render();
  }

  // Sends the whole text: place, words, style and link.
  sendChanged(index) {
    const node = this.textNodes()[index];
    if (!node) return;
    const face = this.face;
    const style = textStyle(node);
    this.send('f2d_TextChanged', [face.key, face.page, index, style.x, style.y, style.text, look.colorNumber(style.color),
      style.fontSize, style.fontName, style.bold, style.italic, style.underline, style.align, style.url]);
  }

  styleChanged() {
    const node = this.textNodes()[this.selected];
    if (!node) return;
    const size = Math.min(Math.max(Math.round(Number(this.size.value) || 12), 6), 96);
    const values = {
      FontName: this.font.value, FontSize: String(size), FontColor: String(look.colorNumber(this.color.value)),
      Bold: this.bold.input.checked ? 'True' : 'False', Italic: this.italic.input.checked ? 'True' : 'False',
      UnderLine: this.underline.input.checked ? 'True' : 'False', TextAlign: this.align.value, URL: this.link.value.trim(),
    };
    for (const [name, value] of Object.entries(values)) node.setAttribute(name, value);
    this.sendChanged(this.selected);
    this.render();
  }

  render() {
    const doc = this.doc;
    this.element.hidden = !doc;
    if (!doc) return;
    const faces = textFaces(doc);
    if (!faces.some((face) => face.id === this.faceId)) this.faceId = 'cover';
    this.faceSelect.replaceChildren(...faces.map((face) => make('option', { value: face.id, text: face.caption })));
    this.faceSelect.value = this.faceId;
    this.renderSheet();
    this.renderStage();
  }

  renderSheet() {
    const doc = this.doc;
    const setting = look.at(doc, 'BookSetting');
    const width = Number(setting?.getAttribute('PageWd')) || 500;
    const height = Number(setting?.getAttribute('PageHt')) || 600;
    const scale = (SHEET_WIDTH * uiScale()) / width;
    this.scale = scale;
    const face = this.face;
    const owner = face.element ?? look.at(doc, face.path);
    const background = owner && look.child(owner, 'Background');
    Object.assign(this.sheet.style, { width: `${width}px`, height: `${height}px`, transform: `scale(${scale})` });
    Object.assign(this.sheetFrame.style, { width: `${width * scale}px`, height: `${height * scale}px` });
    this.sheet.style.backgroundColor = look.colorText(background?.getAttribute('Color') ?? 0xF1F1CC);
    this.sheet.replaceChildren();
    const photo = owner && look.child(owner, 'Photo');
    const picture = photo && (photo.getAttribute('FileType') || 'photo') === 'photo'
      ? photo.getAttribute('ResizeFileName') || photo.getAttribute('ModifiedFileName') : '';
    if (picture) this.sheet.append(this.pictureOf(photo, picture, width, height));
    const nodes = this.textNodes(face);
    if (this.selected >= nodes.length) this.selected = nodes.length - 1;
    nodes.forEach((node, index) => this.sheet.append(this.textItem(node, index)));
    this.deleteButton.disabled = this.selected < 0;
    this.styleBar.classList.toggle('disabled', this.selected < 0);
    for (const input of this.styleBar.querySelectorAll('input, select')) input.disabled = this.selected < 0;
    if (this.selected >= 0) this.showStyle(textStyle(nodes[this.selected]));
  }

  // The face's picture where the editor placed it, as the book shows it.
  pictureOf(photo, file, width, height) {
    const image = make('img', { class: 'texts-picture', alt: '', draggable: 'false', src: fileAddress(file) });
    const value = (name) => Number(photo.getAttribute(name)) || 0;
    const placed = value('Width') > 0 && value('Height') > 0;
    Object.assign(image.style, placed
      ? { left: `${value('X')}px`, top: `${value('Y')}px`, width: `${value('Width')}px`, height: `${value('Height')}px`, objectFit: 'fill' }
      : { left: '0', top: '0', width: `${width}px`, height: `${height}px`, objectFit: 'contain' });
    return image;
  }

  showStyle(style) {
    if (![...this.font.options].some((option) => option.value === style.fontName)) {
      this.font.append(make('option', { value: style.fontName, text: style.fontName }));
    }
    this.font.value = style.fontName;
    this.size.value = String(style.fontSize);
    this.color.value = style.color;
    this.bold.input.checked = style.bold;
    this.italic.input.checked = style.italic;
    this.underline.input.checked = style.underline;
    this.align.value = style.align;
    if (document.activeElement !== this.link) this.link.value = style.url;
  }

  // One text on the sheet: drawn by the player's styling; a press selects it, dragging moves it,
  // a double-click edits its words in place.
  textItem(node, index) {
    const style = textStyle(node);
    const item = make('div', { class: 'lw-text texts-item', 'data-index': String(index), dir: 'auto', tabindex: '0' });
    item.textContent = style.text;
    styleText(item, style);
    Object.assign(item.style, { left: `${style.x}px`, top: `${style.y}px`, textAlign: style.align });
    item.classList.toggle('selected', index === this.selected);
    item.addEventListener('pointerdown', (event) => this.pressText(event, item, node, index));
    item.addEventListener('dblclick', () => this.editText(item, node, index));
    item.addEventListener('keydown', (event) => {
      if (event.key === 'Delete' && !item.isContentEditable) this.deleteText();
      if (event.key === 'Enter' && !item.isContentEditable) this.editText(item, node, index);
    });
    return item;
  }

  select(index) {
    if (this.selected === index) return;
    this.selected = index;
    for (const other of this.sheet.querySelectorAll('.texts-item')) other.classList.toggle('selected', Number(other.dataset.index) === index);
    this.deleteButton.disabled = false;
    this.styleBar.classList.remove('disabled');
    for (const input of this.styleBar.querySelectorAll('input, select')) input.disabled = false;
    this.showStyle(textStyle(this.textNodes()[index]));
  }

  pressText(event, item, node, index) {
    if (event.button !== 0 || item.isContentEditable) return;
    event.preventDefault();
    item.focus();
    this.select(index);
    const start = { x: event.clientX, y: event.clientY, left: textStyle(node).x, top: textStyle(node).y };
    let moved = false;
    const place = (moveEvent) => ({
      x: Math.round(start.left + (moveEvent.clientX - start.x) / this.scale),
      y: Math.round(start.top + (moveEvent.clientY - start.y) / this.scale),
    });
    const move = (moveEvent) => {
      if (!moved && Math.hypot(moveEvent.clientX - start.x, moveEvent.clientY - start.y) < 3) return;
      moved = true;
      const at = place(moveEvent);
      item.style.left = `${at.x}px`;
      item.style.top = `${at.y}px`;
    };
    const end = (upEvent) => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', end);
      if (!moved) return;
      const at = place(upEvent);
      node.setAttribute('X', String(at.x));
      node.setAttribute('Y', String(at.y));
      const face = this.face;
      this.send('f2d_TextMoved', [face.key, face.page, index, at.x, at.y]);
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', end);
  }

  // Typing in place: plain text only (pasted markup arrives as its characters); leaving the text
  // or Ctrl+Enter keeps it, Escape puts the words back.
  editText(item, node, index) {
    if (item.isContentEditable) return;
    const before = node.getAttribute('Text') ?? '';
    item.contentEditable = 'plaintext-only';
    item.classList.add('editing');
    item.focus();
    document.getSelection()?.selectAllChildren(item);
    let cancelled = false;
    const keys = (event) => {
      event.stopPropagation();
      if (event.key === 'Escape') {
        cancelled = true;
        item.blur();
      } else if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
        item.blur();
      }
    };
    item.addEventListener('keydown', keys);
    item.addEventListener('blur', () => {
      item.removeEventListener('keydown', keys);
      item.contentEditable = 'false';
      item.classList.remove('editing');
      const words = cancelled ? before : item.innerText.replace(/\n$/, '');
      if (words !== before) {
        node.setAttribute('Text', words);
        this.sendChanged(index);
      }
      this.render();
    }, { once: true });
  }

  // "d2f_LogoChange": the dialog's values in the copy.
  logoChanged([useLogo, fileName, url, anchorX, anchorY, alpha, rotation, offsetX, offsetY]) {
    const logo = this.doc && look.at(this.doc, 'Logo');
    if (!logo) return;
    const values = { UseLogo: useLogo === true || String(useLogo).toLowerCase() === 'true' ? 'True' : 'False', FileName: fileName ?? '',
      URL: url ?? '', AnchorX: anchorX ?? 'left', AnchorY: anchorY ?? 'bottom', Alpha: alpha ?? '10', Rotation: rotation ?? '0',
      AnchorXValue: offsetX ?? '0', AnchorYValue: offsetY ?? '45' };
    for (const [name, value] of Object.entries(values)) logo.setAttribute(name, String(value));
    this.onChanged();
    this.renderStage();
  }

  // The stage at the book's size with the logo at its anchor; dragging moves it, its corner resizes it.
  renderStage() {
    const doc = this.doc;
    const setting = look.at(doc, 'BookSetting');
    const stage = { width: Number(setting?.getAttribute('SwfWd')) || 900, height: Number(setting?.getAttribute('SwfHt')) || 600 };
    const scale = (SHEET_WIDTH * uiScale()) / stage.width;
    Object.assign(this.stage.style, { width: `${stage.width}px`, height: `${stage.height}px`, transform: `scale(${scale})` });
    Object.assign(this.stageFrame.style, { width: `${stage.width * scale}px`, height: `${stage.height * scale}px` });
    this.stage.style.backgroundColor = look.colorText(look.at(doc, 'Background')?.getAttribute('Color') ?? 0x303030);
    this.stage.replaceChildren();
    const node = look.at(doc, 'Logo');
    const use = node && look.isTrue(node, 'UseLogo') && node.getAttribute('FileName');
    this.stageFrame.hidden = !use;
    this.logoNote.textContent = use ? 'The logo on the stage: drag it, or its corner to resize it.' : 'No logo: add one with Logo….';
    if (!use) return;
    const number = (name, fallback) => (Number.isFinite(Number(node.getAttribute(name))) && node.hasAttribute(name) ? Number(node.getAttribute(name)) : fallback);
    const logo = {
      anchorX: ['left', 'right'].includes(node.getAttribute('AnchorX')) ? node.getAttribute('AnchorX') : 'center',
      anchorY: ['top', 'bottom'].includes(node.getAttribute('AnchorY')) ? node.getAttribute('AnchorY') : 'center',
      offsetX: number('AnchorXValue', 0), offsetY: number('AnchorYValue', 45),
      width: Math.max(number('Width', 0), 0), height: Math.max(number('Height', 0), 0),
      opacity: Math.min(Math.max(number('Alpha', 10) / 10, 0), 1),
    };
    const image = make('img', { alt: '', draggable: 'false', src: fileAddress(node.getAttribute('FileName')) });
    const handle = make('span', { class: 'logo-handle' });
    const frame = make('div', { class: 'logo-frame', id: 'logoFrame' }, image, handle);
    frame.style.opacity = String(logo.opacity);
    this.stage.append(frame);
    let box = null;
    const show = () => Object.assign(frame.style, { left: `${box.left}px`, top: `${box.top}px`, width: `${box.width}px`, height: `${box.height}px` });
    image.addEventListener('load', () => {
      box = logoBox(logo, { width: image.naturalWidth || 1, height: image.naturalHeight || 1 }, stage);
      show();
      frame.dataset.ready = 'true';
    });
    // The host lets the page read a newly chosen file once its request has ended: one more try.
    let retried = false;
    image.addEventListener('error', () => {
      if (!retried) {
        retried = true;
        setTimeout(() => { image.src = fileAddress(node.getAttribute('FileName')); }, 300);
        return;
      }
      this.logoNote.textContent = 'The logo file is not a picture the book can show.';
    });
    const follow = (event, resize) => {
      if (event.button !== 0 || !box) return;
      event.preventDefault();
      event.stopPropagation();
      const start = { ...box, x: event.clientX, y: event.clientY };
      const move = (moveEvent) => {
        const dx = (moveEvent.clientX - start.x) / scale;
        const dy = (moveEvent.clientY - start.y) / scale;
        if (resize) {
          box.width = Math.max(8, Math.round(start.width + dx));
          box.height = Math.max(8, Math.round(start.height + dy));
        } else {
          box.left = Math.round(start.left + dx);
          box.top = Math.round(start.top + dy);
        }
        show();
      };
      const end = () => {
        window.removeEventListener('pointermove', move);
        window.removeEventListener('pointerup', end);
        this.placeLogo(node, logo, box, stage);
      };
      window.addEventListener('pointermove', move);
      window.addEventListener('pointerup', end);
    };
    frame.addEventListener('pointerdown', (event) => follow(event, false));
    handle.addEventListener('pointerdown', (event) => follow(event, true));
  }

  // The box back into offsets from the logo's anchors (the inverse of `logoBox`), to the host.
  placeLogo(node, logo, box, stage) {
    const offset = (anchor, near, far, start, size, room) => {
      if (anchor === near) return start;
      if (anchor === far) return room - size - start;
      return start - (room - size) / 2;
    };
    const x = Math.round(offset(logo.anchorX, 'left', 'right', box.left, box.width, stage.width));
    const y = Math.round(offset(logo.anchorY, 'top', 'bottom', box.top, box.height, stage.height));
    const values = { AnchorXValue: x, AnchorYValue: y, Width: Math.round(box.width), Height: Math.round(box.height) };
    for (const [name, value] of Object.entries(values)) node.setAttribute(name, String(value));
    this.send('f2d_onLogoResized', [x, y, values.Width, values.Height, 0]);
  }
}

export function mountTextsEditor(options) {
  return new TextsEditor(options);
}
