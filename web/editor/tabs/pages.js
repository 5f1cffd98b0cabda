// The Pages tab: the book's pages between its covers, with thumbnails of the working copies, their
// captions, adding photos and blank pages, selecting several pages (shift/ctrl), deleting them,
// moving them by dragging or by keyboard (one place, a screen, or to either end), jumping to a
// page number, placing a page's picture on its page, and a page's link and own music. Only the pages on screen are in the
// document (page-grid.js), so a book of 2,000 pages scrolls like a short one. The host owns the
// project; this tab keeps the pages it was last sent and reports every edit with
// "f2d_PhotoListChange" (page fragments in their project form). Movie pages show a still that
// plays under the pointer (page-movies.js).

import { PageGrid } from './page-grid.js';
import { PageMovies } from './page-movies.js';
import { pageLinkRow } from './pageLink.js';
import { PageMusicChoice, pageMusicRow } from './pageMusic.js';
import { drawPageTexts, pageTextsButton } from './pageTexts.js';

import { fileAddress } from '../programFiles.js';
import { uiScale } from '../shell/scale.js';

const SEPARATOR = '###';
const DRAG_THRESHOLD = 5;
// The size of one page in the list (see .page-item in pages.css) and the space between pages.
const CELL_WIDTH = 112;
const CELL_HEIGHT = 134;
const CELL_GAP = 8;
// How near the list's top or bottom edge a dragged page makes the list scroll, and how fast.
const EDGE_ZONE = 48;
const EDGE_SPEED = 24;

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

// The address the host serves a project file at (working copies in its Temp folder, installation
// files, user files).
export function mediaUrl(path) {
  return fileAddress(path);
}

// The small picture the host makes beside a working copy for this list: "NAME.thumb.jpg" for
// "NAME.EXT" (ThumbnailName on the host).
export function thumbnailPath(picture) {
  return String(picture).replace(/(\.[^./\\]*)?$/, '.thumb.jpg');
}

// The page elements of a project document, in book order.
export function bookPages(doc) {
  const list = doc.querySelector('Project > BookPages');
  return list ? [...list.children] : [];
}

function photoOf(page) {
  return [...page.children].find((child) => child.localName === 'Photo') ?? null;
}

// What a page shows: its caption, the picture to show, the movie to play (the prepared copy in the
// host's Temp folder: a SWF page's movie, or the movie made from a video) and its kind.
export function describePage(page) {
  const photo = photoOf(page);
  const read = (name) => photo?.getAttribute(name) ?? '';
  const fileType = read('FileType') || 'photo';
  const picture = fileType === 'photo' ? (read('ResizeFileName') || read('ModifiedFileName')) : '';
  const movie = { swf: read('ModifiedFileName') || read('SrcFileName'), flv: read('ModifiedFileName') }[fileType] || '';
  return { caption: read('Caption'), fileType, picture, movie, source: read('SrcFileName') };
}

// One page as the host reads it back: the page element alone, as text.
export function pageFragment(page) {
  return new XMLSerializer().serializeToString(page);
}

// Moves the item at `from` so that it lands before the item now at `to` (0..length).
export function moveItem(items, from, to) {
  return moveItems(items, [from], to).items;
}

// Moves the items at `indices` together, in their order, so that they land before the item now at
// `to` (0..length). Returns the new list and where the moved items now start.
export function moveItems(items, indices, to) {
  const moving = [...new Set(indices)].filter((i) => i >= 0 && i < items.length).sort((a, b) => a - b);
  const chosen = new Set(moving);
  const rest = items.filter((_, i) => !chosen.has(i));
  const start = to - moving.filter((i) => i < to).length;
  return { items: [...rest.slice(0, start), ...moving.map((i) => items[i]), ...rest.slice(start)], start };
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
    this.selected = -1; // the page in the preview, where the keyboard acts
    this.anchor = -1; // where a shift-selection starts
    this.selection = new Set();
    this.loads = 0;
    this.movies = new PageMovies();
    this.musicChoice = new PageMusicChoice(bridge);
    this.build(root);
    this.bridge.listen('d2f_SendFilePath2Flash', (file, key) => this.musicChosen(file, key));
    this.bridge.listen('d2f_LoadProject', (xml) => this.load(xml));
    this.bridge.listen('d2f_BtnAddPhotoFileClick', (xml) => this.load(xml, { selectLast: true }));
  }

  // Adds a handler without taking the request from another part of the page.
  build(root) {
    const button = (id, text, title) => element('button', { type: 'button', id, class: 'pages-button', title, text });
    this.btnAdd = button('btnAddPhoto', 'Add Photos', 'Add photos, SWF movies or FLV videos as pages');
    this.btnBlank = button('btnBlankPhoto', 'Add Blank Page', 'Add an empty white page');
    this.btnDocument = button('btnAddDocument', 'Add Document…', 'Add the pages of a PDF document');
    this.btnDelete = button('btnDeletePage', 'Delete', 'Delete the selected pages');
    this.btnAdd.addEventListener('click', () => this.bridge.call('f2d_BtnAddPhotoFileClick'));
    this.btnBlank.addEventListener('click', () => this.bridge.call('f2d_BtnBlankPhotoClick'));
    this.btnDocument.addEventListener('click', () => this.bridge.call('f2d_BtnAddDocumentClick'));
    this.btnDelete.addEventListener('click', () => this.deleteSelected());
    this.count = element('span', { class: 'pages-count', id: 'pageCount', text: '' });
    this.jump = element('input', { class: 'page-jump', id: 'pageJump', type: 'number', min: '1', inputmode: 'numeric',
      'aria-label': 'Go to page', placeholder: 'Page no.', title: 'Go to page (Enter)' });
    this.jump.addEventListener('keydown', (event) => {
      if (event.key !== 'Enter') return;
      event.preventDefault();
      this.jumpTo(Number(this.jump.value));
    });
    const jumpLabel = element('label', { class: 'page-jump-label' }, 'Go to', this.jump);
    const toolbar = element('div', { class: 'pages-toolbar', role: 'toolbar' }, this.btnAdd, this.btnBlank, this.btnDocument, this.btnDelete,
      jumpLabel, this.count);

    this.frontCover = element('div', { class: 'cover-item', id: 'frontCover', 'data-cover': 'front' });
    this.backCover = element('div', { class: 'cover-item', id: 'backCover', 'data-cover': 'back' });
    this.list = element('ol', { class: 'page-list', id: 'pageList', 'aria-label': 'Pages' });
    this.scroller = element('div', { class: 'page-scroller', id: 'pageScroller', tabindex: '0', role: 'listbox',
      'aria-multiselectable': 'true', 'aria-label': 'Pages: arrows choose, Shift or Ctrl selects more, Alt with arrows, Page Up/Down, Home or End moves' },
    this.list);
    this.grid = new PageGrid({ scroller: this.scroller, list: this.list, cellWidth: CELL_WIDTH, cellHeight: CELL_HEIGHT, gap: CELL_GAP,
      renderCell: (index) => this.renderItem(this.pages[index], index) });
    this.empty = element('p', { class: 'pages-empty', id: 'pagesEmpty', text: 'No pages yet: add photos to begin.' });
    const strip = element('div', { class: 'pages-strip' }, this.frontCover, this.scroller, this.backCover);

    this.preview = element('div', { class: 'page-preview', id: 'pagePreview' });
    this.element = element('div', { class: 'pages-tab', id: 'pagesTab', 'data-loads': '0' }, toolbar, this.empty, strip, this.preview);
    root.append(this.element);
    this.scroller.addEventListener('keydown', (event) => this.onKey(event));
    this.render();
  }

  load(xml, { selectLast = false } = {}) {
    const doc = new DOMParser().parseFromString(xml, 'application/xml');
    if (doc.querySelector('parsererror') || !doc.querySelector('Project')) return;
    this.doc = doc;
    this.pages = bookPages(doc);
    if (selectLast) this.selected = this.pages.length - 1;
    else if (this.selected >= this.pages.length) this.selected = this.pages.length - 1;
    this.selection = new Set(this.selected >= 0 ? [this.selected] : []);
    this.anchor = this.selected;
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

  // Deletes every selected page, the last first, one "remove" each (indices as the host has them).
  deleteSelected() {
    const indices = [...this.selection].filter((i) => i >= 0 && i < this.pages.length).sort((a, b) => b - a);
    if (!indices.length) return;
    for (const index of indices) {
      this.pages[index].remove();
      this.sendChange('remove', index);
    }
    const gone = new Set(indices);
    this.pages = this.pages.filter((_, i) => !gone.has(i));
    const next = Math.min(indices[indices.length - 1], this.pages.length - 1);
    this.selection = new Set(next >= 0 ? [next] : []);
    this.selected = next;
    this.anchor = next;
    this.render();
    this.grid.reveal(next);
  }

  movePage(from, to) {
    this.movePages([from], to);
  }

  // Moves the pages at `indices` together so that they land before the page now at `to`; they stay
  // selected, and the page in the preview stays the same page.
  movePages(indices, to) {
    const { items, start } = moveItems(this.pages, indices, to);
    if (items.every((page, i) => page === this.pages[i])) return;
    const focused = this.pages[this.selected];
    const moved = new Set(indices.map((i) => this.pages[i]));
    this.commitOrder(items);
    this.selection = new Set(items.flatMap((page, i) => (moved.has(page) ? [i] : [])));
    this.selected = focused ? items.indexOf(focused) : start;
    this.anchor = this.selected;
    this.sendChange('sortChange', 0, this.pages.map(pageFragment).join(SEPARATOR));
    this.render();
    this.grid.reveal(this.selected);
  }

  moveSelection(to) {
    this.movePages([...this.selection], to);
  }

  // Shows page `number` (from 1), selected, in the middle of the list's view when far away.
  jumpTo(number) {
    if (!this.pages.length || !Number.isFinite(number)) return;
    const index = Math.min(this.pages.length, Math.max(1, Math.round(number))) - 1;
    this.select(index);
    this.grid.reveal(index);
    this.scroller.focus({ preventScroll: true });
  }

  setCaption(index, caption) {
    const photo = photoOf(this.pages[index]);
    if (!photo || photo.getAttribute('Caption') === caption) return;
    photo.setAttribute('Caption', caption);
    this.sendChange('sortChange', 0, this.pages.map(pageFragment).join(SEPARATOR));
  }

  // The page's link and its target, sent with the pages as for a caption.
  setLink(index, url, target) {
    const photo = photoOf(this.pages[index]);
    if (!photo) return;
    photo.setAttribute('URL', url);
    photo.setAttribute('URLTarget', target);
    this.sendChange('sortChange', 0, this.pages.map(pageFragment).join(SEPARATOR));
  }

  // The page's own music, sent with the pages as for a caption.
  setMusic(index, useMusic, file) {
    const photo = photoOf(this.pages[index]);
    if (!photo) return;
    if (photo.getAttribute('UseMusic') === (useMusic ? 'True' : 'False') && (photo.getAttribute('MusicFile') ?? '') === file) return;
    photo.setAttribute('UseMusic', useMusic ? 'True' : 'False');
    photo.setAttribute('MusicFile', file);
    this.sendChange('sortChange', 0, this.pages.map(pageFragment).join(SEPARATOR));
    if (index === this.selected) this.renderPreview();
  }

  // The host's file dialog gave a music file for the page it was opened for: the page plays it.
  musicChosen(file, key) {
    const page = this.musicChoice.chosen(file, key);
    const index = page ? this.pages.indexOf(page) : -1;
    if (index >= 0) this.setMusic(index, true, file);
  }

  // Chooses page `index`: alone, or added to / taken from the selection (`toggle`, Ctrl), or the
  // pages from the anchor to it (`extend`, Shift).
  select(index, { toggle = false, extend = false } = {}) {
    if (index >= 0 && extend && this.anchor >= 0) {
      const [from, to] = this.anchor < index ? [this.anchor, index] : [index, this.anchor];
      this.selection = new Set(Array.from({ length: to - from + 1 }, (_, i) => from + i));
    } else if (index >= 0 && toggle) {
      if (this.selection.has(index) && this.selection.size > 1) this.selection.delete(index);
      else this.selection.add(index);
      this.anchor = index;
    } else {
      this.selection = new Set(index >= 0 ? [index] : []);
      this.anchor = index;
    }
    this.selected = index;
    this.showSelection();
    this.renderPreview();
  }

  showSelection() {
    for (const item of this.list.children) {
      const index = Number(item.dataset.index);
      item.setAttribute('aria-selected', String(this.selection.has(index)));
      item.classList.toggle('focused', index === this.selected);
    }
    this.btnDelete.disabled = this.selection.size === 0;
    this.btnDelete.textContent = this.selection.size > 1 ? `Delete ${this.selection.size} pages` : 'Delete';
  }

  // Keys of the list: arrows, Home, End, Page Up/Down choose a page (Shift: selecting from the
  // anchor); with Alt they move the selected pages; Delete deletes them; Ctrl+A selects all.
  onKey(event) {
    if (event.target.tagName === 'INPUT' || !this.pages.length) return;
    const last = this.pages.length - 1;
    const columns = this.grid.columns;
    const screen = Math.max(1, Math.floor(this.scroller.clientHeight / this.grid.rowHeight)) * columns;
    const index = this.selected;
    if (event.key === 'Delete') {
      event.preventDefault();
      this.deleteSelected();
      return;
    }
    if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'a') {
      event.preventDefault();
      this.selection = new Set(this.pages.map((_, i) => i));
      this.showSelection();
      return;
    }
    if (event.altKey) {
      const chosen = [...this.selection].sort((a, b) => a - b);
      if (!chosen.length) return;
      const first = chosen[0];
      const end = chosen[chosen.length - 1];
      const targets = {
        ArrowLeft: first - 1, ArrowUp: first - columns, ArrowRight: end + 2, ArrowDown: end + 1 + columns,
        PageUp: first - screen, PageDown: end + 1 + screen, Home: 0, End: this.pages.length,
      };
      if (!(event.key in targets)) return;
      event.preventDefault();
      this.moveSelection(Math.min(this.pages.length, Math.max(0, targets[event.key])));
      return;
    }
    const steps = {
      ArrowLeft: index - 1, ArrowRight: index + 1, ArrowUp: index - columns, ArrowDown: index + columns,
      PageUp: index - screen, PageDown: index + screen, Home: 0, End: last,
    };
    if (!(event.key in steps)) return;
    event.preventDefault();
    const next = Math.min(last, Math.max(0, steps[event.key]));
    this.select(next, { extend: event.shiftKey });
    this.grid.reveal(next);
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
    this.grid.reset(this.pages.length);
    this.empty.hidden = this.pages.length > 0;
    this.count.textContent = `${this.pages.length} page${this.pages.length === 1 ? '' : 's'}`;
    this.jump.max = String(Math.max(1, this.pages.length));
    this.showSelection();
    this.renderPreview();
  }

  renderItem(page, index) {
    const { caption, fileType, picture, movie } = describePage(page);
    const item = element('li', { class: 'page-item', 'data-index': String(index), 'data-type': fileType, role: 'option',
      'aria-selected': String(this.selection.has(index)) });
    item.classList.toggle('focused', index === this.selected);
    const thumb = element('div', { class: 'page-thumb' });
    if (picture) {
      // The thumbnail first; a page whose copy was made without one (a document page, an older
      // copy) shows the copy itself.
      const image = element('img', { class: 'page-image', alt: caption, draggable: 'false', decoding: 'async',
        src: mediaUrl(thumbnailPath(picture)) });
      image.addEventListener('error', () => {
        if (!image.dataset.whole) {
          image.dataset.whole = '1';
          image.src = mediaUrl(picture);
          return;
        }
        // The file is gone (moved or deleted since the project was saved): said on the thumbnail.
        item.classList.add('missing-picture');
        item.title = `The picture of this page is missing: ${picture}`;
        thumb.append(element('span', { class: 'page-missing', text: 'missing' }));
      });
      thumb.append(image);
    } else {
      thumb.append(element('span', { class: 'page-kind', text: fileType.toUpperCase() }));
      if (movie) this.movies.thumb(thumb, mediaUrl(movie));
    }
    const number = element('span', { class: 'page-number', text: String(index + 1) });
    const captionBox = element('input', { class: 'page-caption-box', type: 'text', value: caption, 'aria-label': `Caption of page ${index + 1}` });
    captionBox.addEventListener('change', () => this.setCaption(index, captionBox.value));
    captionBox.addEventListener('pointerdown', (event) => event.stopPropagation());
    item.append(thumb, number, captionBox);
    item.addEventListener('pointerdown', (event) => this.startDrag(event, index, item));
    return item;
  }

  // Dragging a page: past a few pixels the page follows the pointer and a marker shows where it
  // will land; letting go there moves it.
  startDrag(event, index, item) {
    if (event.button !== 0) return;
    if (event.shiftKey || event.ctrlKey || event.metaKey) {
      this.select(index, { extend: event.shiftKey, toggle: !event.shiftKey });
      return;
    }
    if (!this.selection.has(index)) this.select(index);
    else if (this.selected !== index) {
      this.selected = index;
      this.showSelection();
      this.renderPreview();
    }
    const startX = event.clientX;
    const startY = event.clientY;
    let dragging = false;
    let target = index;
    let pointer = { x: startX, y: startY };
    let edgeFrame = 0;
    const mark = () => {
      target = this.grid.dropIndex(pointer.x, pointer.y);
      for (const other of this.list.children) {
        const at = Number(other.dataset.index);
        other.classList.toggle('drop-before', at === target);
        other.classList.toggle('drop-after', target === this.pages.length && at === this.pages.length - 1);
      }
    };
    // Near the list's top or bottom edge the list scrolls, so a page can travel the whole book.
    const scrollAtEdge = () => {
      edgeFrame = 0;
      const box = this.scroller.getBoundingClientRect();
      const speed = pointer.y < box.top + EDGE_ZONE ? -EDGE_SPEED : pointer.y > box.bottom - EDGE_ZONE ? EDGE_SPEED : 0;
      if (!dragging || !speed) return;
      this.scroller.scrollTop += speed;
      this.grid.update();
      mark();
      edgeFrame = requestAnimationFrame(scrollAtEdge);
    };
    const move = (moveEvent) => {
      pointer = { x: moveEvent.clientX, y: moveEvent.clientY };
      if (!dragging) {
        if (Math.hypot(moveEvent.clientX - startX, moveEvent.clientY - startY) < DRAG_THRESHOLD) return;
        dragging = true;
        item.classList.add('dragging');
        this.list.classList.add('drag-active');
      }
      mark();
      if (!edgeFrame) edgeFrame = requestAnimationFrame(scrollAtEdge);
    };
    const end = () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', end);
      window.removeEventListener('pointercancel', end);
      if (edgeFrame) cancelAnimationFrame(edgeFrame);
      item.classList.remove('dragging');
      this.list.classList.remove('drag-active');
      for (const other of this.list.children) other.classList.remove('drop-before', 'drop-after');
      if (dragging) this.moveSelection(target);
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', end);
    window.addEventListener('pointercancel', end);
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
    const { picture, movie, caption } = describePage(page);
    const photo = photoOf(page);
    const scale = Math.min(1, 260 / pageHeight) * uiScale();
    const sheet = element('div', { class: 'preview-sheet', id: 'previewSheet' });
    sheet.style.width = `${pageWidth * scale}px`;
    sheet.style.height = `${pageHeight * scale}px`;
    this.preview.append(element('span', { class: 'preview-title', text: `Page ${this.selected + 1}: ${caption}` }), sheet,
      pageLinkRow(photo, (url, target) => this.setLink(this.selected, url, target)),
      pageMusicRow(photo, {
        onChange: (useMusic, file) => this.setMusic(this.selected, useMusic, file),
        onChoose: () => this.musicChoice.ask(this.pages[this.selected]),
      }),
      pageTextsButton(this.bridge, this.selected));
    drawPageTexts(sheet, page, pageWidth, pageHeight, scale);
    if (movie && photo) {
      const frame = element('div', { class: 'preview-frame preview-movie-frame', id: 'previewMovie' });
      Object.assign(frame.style, { left: '0', top: '0', width: '100%', height: '100%' });
      sheet.append(frame);
      this.movies.preview(frame, mediaUrl(movie));
      return;
    }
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
