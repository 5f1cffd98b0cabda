// The Pages tab: the book's pages between its covers, with thumbnails of the working copies, their
// captions, adding photos and blank pages, deleting, reordering by dragging, and placing a page's
// picture on its page. The host owns the project; this tab keeps the pages it was last sent and
// reports every edit with "f2d_PhotoListChange" (page fragments in their project form).

const SEPARATOR = '###';
const DRAG_THRESHOLD = 5;

function element(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes)) {
    if (key === 'class') node.className = value;
    else if (key === 'text') node.textContent = value;
    else node.setAttribute(key, value);
  }
  node.append(...children);
  return node;
}

// The address the host serves a project file at (working copies in its Temp folder, user files).
export function mediaUrl(path) {
  return `/media?path=${encodeURIComponent(path)}`;
}

// The page elements of a project document, in book order.
export function bookPages(doc) {
  const list = doc.querySelector('Project > BookPages');
  return list ? [...list.children] : [];
}

function photoOf(page) {
  return [...page.children].find((child) => child.localName === 'Photo') ?? null;
}

// What a page shows: its caption, the picture to show and its kind.
export function describePage(page) {
  const photo = photoOf(page);
  const read = (name) => photo?.getAttribute(name) ?? '';
  const fileType = read('FileType') || 'photo';
  const picture = fileType === 'photo' ? (read('ResizeFileName') || read('ModifiedFileName')) : '';
  return { caption: read('Caption'), fileType, picture, source: read('SrcFileName') };
}

// One page as the host reads it back: the page element alone, as text.
export function pageFragment(page) {
  return new XMLSerializer().serializeToString(page);
}

// Moves the item at `from` so that it lands before the item now at `to` (0..length).
export function moveItem(items, from, to) {
  const result = items.slice();
  const [moved] = result.splice(from, 1);
  result.splice(to > from ? to - 1 : to, 0, moved);
  return result;
}

function backgroundOf(doc, selector) {
  const background = doc.querySelector(`Project > ${selector} > Background`);
  if (!background) return null;
  const color = Number(background.getAttribute('Color') ?? 0xffffff) & 0xffffff;
  return {
    file: background.getAttribute('UseFile') === 'True' ? background.getAttribute('SrcFileName') ?? '' : '',
    color: `#${color.toString(16).padStart(6, '0')}`,
  };
}

export class PagesTab {
  constructor({ bridge, root }) {
    this.bridge = bridge;
    this.doc = null;
    this.pages = [];
    this.selected = -1;
    this.loads = 0;
    this.build(root);
    this.listen('d2f_LoadProject', (xml) => this.load(xml));
    this.listen('d2f_BtnAddPhotoFileClick', (xml) => this.load(xml, { selectLast: true }));
  }

  // Adds a handler without taking the request from another part of the page.
  listen(name, handler) {
    const previous = this.bridge.handlers.get(name);
    this.bridge.on(name, (...args) => {
      previous?.(...args);
      handler(...args);
    });
  }

  build(root) {
    const button = (id, text, title) => element('button', { type: 'button', id, class: 'pages-button', title, text });
    this.btnAdd = button('btnAddPhoto', 'Add Photos', 'Add photos, SWF movies or FLV videos as pages');
    this.btnBlank = button('btnBlankPhoto', 'Add Blank Page', 'Add an empty white page');
    this.btnDelete = button('btnDeletePage', 'Delete', 'Delete the selected page');
    this.btnAdd.addEventListener('click', () => this.bridge.call('f2d_BtnAddPhotoFileClick'));
    this.btnBlank.addEventListener('click', () => this.bridge.call('f2d_BtnBlankPhotoClick'));
    this.btnDelete.addEventListener('click', () => this.deleteSelected());
    this.count = element('span', { class: 'pages-count', id: 'pageCount', text: '' });
    const toolbar = element('div', { class: 'pages-toolbar', role: 'toolbar' }, this.btnAdd, this.btnBlank, this.btnDelete, this.count);

    this.frontCover = element('div', { class: 'cover-item', id: 'frontCover', 'data-cover': 'front' });
    this.backCover = element('div', { class: 'cover-item', id: 'backCover', 'data-cover': 'back' });
    this.list = element('ol', { class: 'page-list', id: 'pageList', 'aria-label': 'Pages' });
    this.empty = element('p', { class: 'pages-empty', id: 'pagesEmpty', text: 'No pages yet: add photos to begin.' });
    const strip = element('div', { class: 'pages-strip' }, this.frontCover, this.list, this.backCover);

    this.preview = element('div', { class: 'page-preview', id: 'pagePreview' });
    this.element = element('div', { class: 'pages-tab', id: 'pagesTab', 'data-loads': '0' }, toolbar, this.empty, strip, this.preview);
    root.append(this.element);
    this.list.addEventListener('keydown', (event) => this.onKey(event));
    this.render();
  }

  load(xml, { selectLast = false } = {}) {
    const doc = new DOMParser().parseFromString(xml, 'application/xml');
    if (doc.querySelector('parsererror') || !doc.querySelector('Project')) return;
    this.doc = doc;
    this.pages = bookPages(doc);
    if (selectLast) this.selected = this.pages.length - 1;
    else if (this.selected >= this.pages.length) this.selected = this.pages.length - 1;
    this.loads += 1;
    this.element.dataset.loads = String(this.loads);
    this.render();
  }

  sendChange(action, index, data = '') {
    this.bridge.call('f2d_PhotoListChange', action, index, data);
  }

  // The pages as the list now holds them, in the document too, so later fragments agree.
  commitOrder(pages) {
    const list = this.doc?.querySelector('Project > BookPages');
    if (list) for (const page of pages) list.append(page);
    this.pages = pages;
  }

  deleteSelected() {
    const index = this.selected;
    if (index < 0 || index >= this.pages.length) return;
    this.pages[index].remove();
    this.pages = this.pages.filter((_, i) => i !== index);
    this.selected = Math.min(index, this.pages.length - 1);
    this.sendChange('remove', index);
    this.render();
  }

  movePage(from, to) {
    if (from === to || from + 1 === to) return;
    this.commitOrder(moveItem(this.pages, from, to));
    this.selected = to > from ? to - 1 : to;
    this.sendChange('sortChange', 0, this.pages.map(pageFragment).join(SEPARATOR));
    this.render();
  }

  setCaption(index, caption) {
    const photo = photoOf(this.pages[index]);
    if (!photo || photo.getAttribute('Caption') === caption) return;
    photo.setAttribute('Caption', caption);
    this.sendChange('sortChange', 0, this.pages.map(pageFragment).join(SEPARATOR));
  }

  select(index) {
    this.selected = index;
    for (const item of this.list.children) item.setAttribute('aria-selected', String(Number(item.dataset.index) === index));
    this.btnDelete.disabled = index < 0;
    this.renderPreview();
  }

  onKey(event) {
    const index = this.selected;
    if (index < 0) return;
    if (event.key === 'Delete' && event.target.tagName !== 'INPUT') {
      event.preventDefault();
      this.deleteSelected();
    } else if (event.altKey && (event.key === 'ArrowUp' || event.key === 'ArrowLeft') && index > 0) {
      event.preventDefault();
      this.movePage(index, index - 1);
    } else if (event.altKey && (event.key === 'ArrowDown' || event.key === 'ArrowRight') && index < this.pages.length - 1) {
      event.preventDefault();
      this.movePage(index, index + 2);
    }
  }

  renderCover(target, selector, label) {
    target.replaceChildren();
    const background = this.doc ? backgroundOf(this.doc, selector) : null;
    const face = element('div', { class: 'cover-face' });
    if (background) {
      face.style.backgroundColor = background.color;
      if (background.file) face.style.backgroundImage = `url("${mediaUrl(background.file)}")`;
    }
    target.append(face, element('span', { class: 'page-caption', text: label }));
  }

  render() {
    this.renderCover(this.frontCover, 'Cover', 'Front cover');
    this.renderCover(this.backCover, 'BackCover', 'Back cover');
    this.list.replaceChildren(...this.pages.map((page, index) => this.renderItem(page, index)));
    this.empty.hidden = this.pages.length > 0;
    this.count.textContent = `${this.pages.length} page${this.pages.length === 1 ? '' : 's'}`;
    this.select(this.selected);
  }

  renderItem(page, index) {
    const { caption, fileType, picture } = describePage(page);
    const item = element('li', { class: 'page-item', 'data-index': String(index), 'data-type': fileType, tabindex: '0', role: 'option' });
    const thumb = element('div', { class: 'page-thumb' });
    if (picture) {
      const image = element('img', { class: 'page-image', alt: caption, draggable: 'false', src: mediaUrl(picture) });
      image.addEventListener('error', () => item.classList.add('missing-picture'));
      thumb.append(image);
    } else {
      thumb.append(element('span', { class: 'page-kind', text: fileType.toUpperCase() }));
    }
    const number = element('span', { class: 'page-number', text: String(index + 1) });
    const captionBox = element('input', { class: 'page-caption-box', type: 'text', value: caption, 'aria-label': `Caption of page ${index + 1}` });
    captionBox.addEventListener('change', () => this.setCaption(index, captionBox.value));
    captionBox.addEventListener('pointerdown', (event) => event.stopPropagation());
    item.append(thumb, number, captionBox);
    item.addEventListener('pointerdown', (event) => this.startDrag(event, index, item));
    item.addEventListener('focus', () => { if (this.selected !== index) this.select(index); });
    return item;
  }

  // Dragging a page: past a few pixels the page follows the pointer and a marker shows where it
  // will land; letting go there moves it.
  startDrag(event, index, item) {
    if (event.button !== 0) return;
    this.select(index);
    const startX = event.clientX;
    const startY = event.clientY;
    let dragging = false;
    let target = index;
    const move = (moveEvent) => {
      if (!dragging) {
        if (Math.hypot(moveEvent.clientX - startX, moveEvent.clientY - startY) < DRAG_THRESHOLD) return;
        dragging = true;
        item.classList.add('dragging');
        this.list.classList.add('drag-active');
      }
      target = this.dropIndex(moveEvent.clientX, moveEvent.clientY);
      for (const other of this.list.children) {
        const at = Number(other.dataset.index);
        other.classList.toggle('drop-before', at === target);
        other.classList.toggle('drop-after', target === this.pages.length && at === this.pages.length - 1);
      }
    };
    const end = () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', end);
      window.removeEventListener('pointercancel', end);
      item.classList.remove('dragging');
      this.list.classList.remove('drag-active');
      for (const other of this.list.children) other.classList.remove('drop-before', 'drop-after');
      if (dragging) this.movePage(index, target);
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', end);
    window.addEventListener('pointercancel', end);
  }

  // The position a page dropped at (x, y) lands on: before the first page whose middle lies after
  // the pointer in reading order (the list wraps into rows).
  dropIndex(x, y) {
    const items = [...this.list.children];
    for (const [i, item] of items.entries()) {
      const box = item.getBoundingClientRect();
      if (y < box.top) return i;
      if (y <= box.bottom && x < box.left + box.width / 2) return i;
    }
    return items.length;
  }

  // The selected page at its size in the book, with its picture where it is placed; dragging the
  // picture moves it, dragging its corner resizes it, and the host stores the placement.
  renderPreview() {
    this.preview.replaceChildren();
    const page = this.pages[this.selected];
    if (!page || !this.doc) return;
    const setting = this.doc.querySelector('Project > BookSetting');
    const pageWidth = Number(setting?.getAttribute('PageWd')) || 500;
    const pageHeight = Number(setting?.getAttribute('PageHt')) || 600;
    const { picture, caption } = describePage(page);
    const photo = photoOf(page);
    const scale = Math.min(1, 260 / pageHeight);
    const sheet = element('div', { class: 'preview-sheet', id: 'previewSheet' });
    sheet.style.width = `${pageWidth * scale}px`;
    sheet.style.height = `${pageHeight * scale}px`;
    this.preview.append(element('span', { class: 'preview-title', text: `Page ${this.selected + 1}: ${caption}` }), sheet);
    if (!picture || !photo) return;
    const read = (name, fallback) => {
      const value = Number(photo.getAttribute(name));
      return Number.isFinite(value) && photo.hasAttribute(name) ? value : fallback;
    };
    const placement = { x: read('X', 0), y: read('Y', 0), width: read('Width', 0), height: read('Height', 0) };
    if (placement.width <= 0 || placement.height <= 0) {
      Object.assign(placement, { x: 0, y: 0, width: pageWidth, height: pageHeight });
    }
    const image = element('img', { class: 'preview-image', id: 'previewImage', alt: caption, draggable: 'false', src: mediaUrl(picture) });
    const handle = element('span', { class: 'preview-handle', id: 'previewHandle' });
    const frame = element('div', { class: 'preview-frame' }, image, handle);
    const show = () => {
      frame.style.left = `${placement.x * scale}px`;
      frame.style.top = `${placement.y * scale}px`;
      frame.style.width = `${placement.width * scale}px`;
      frame.style.height = `${placement.height * scale}px`;
    };
    show();
    sheet.append(frame);
    const index = this.selected;
    const follow = (event, resize) => {
      event.preventDefault();
      event.stopPropagation();
      const start = { ...placement, px: event.clientX, py: event.clientY };
      const move = (moveEvent) => {
        const dx = (moveEvent.clientX - start.px) / scale;
        const dy = (moveEvent.clientY - start.py) / scale;
        if (resize) {
          placement.width = Math.max(8, start.width + dx);
          placement.height = Math.max(8, start.height + dy);
        } else {
          placement.x = start.x + dx;
          placement.y = start.y + dy;
        }
        show();
      };
      const end = () => {
        window.removeEventListener('pointermove', move);
        window.removeEventListener('pointerup', end);
        this.placePicture(index, placement);
      };
      window.addEventListener('pointermove', move);
      window.addEventListener('pointerup', end);
    };
    frame.addEventListener('pointerdown', (event) => follow(event, false));
    handle.addEventListener('pointerdown', (event) => follow(event, true));
  }

  placePicture(index, placement) {
    const photo = photoOf(this.pages[index]);
    if (!photo) return;
    const values = {
      X: Math.round(placement.x), Y: Math.round(placement.y), Width: Math.round(placement.width), Height: Math.round(placement.height),
      Rotation: Math.round(Number(photo.getAttribute('Rotation')) || 0),
      ScaleX: Math.round(Number(photo.getAttribute('ScaleX') ?? 1)), ScaleY: Math.round(Number(photo.getAttribute('ScaleY') ?? 1)),
      SkewX: Math.round(Number(photo.getAttribute('SkewX')) || 0), SkewY: Math.round(Number(photo.getAttribute('SkewY')) || 0),
    };
    for (const [name, value] of Object.entries(values)) photo.setAttribute(name, String(value));
    this.bridge.call('f2d_onImgResized', index, values.X, values.Y, values.Width, values.Height, values.Rotation,
      values.ScaleX, values.ScaleY, values.SkewX, values.SkewY);
  }
}

// Puts the Pages tab into `root` (the editor's first tab) and loads its styles.
export function mountPagesTab({ bridge, root }) {
  if (!document.querySelector('link[data-pages-styles]')) {
    const link = element('link', { rel: 'stylesheet', href: '/web/editor/tabs/pages.css' });
    link.dataset.pagesStyles = '1';
    document.head.append(link);
  }
  return new PagesTab({ bridge, root });
}
