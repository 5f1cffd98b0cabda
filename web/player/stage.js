// The stage: a SwfWd x SwfHt area scaled to fit the window, holding the book title (in its style,
// a link when it has one), the book (fitted between the title and the navigation bar) and the
// bar. Its background (colour with opacity, or a file tiled or stretched) fills the whole window
// behind it.

import { withAlpha } from './faces.js';
import { styleText, textElement } from './texts.js';

const TITLE_BAND = 48;
const BAR_BAND = 52;
const MARGIN = 16;

export class Stage {
  constructor({ root, project }) {
    this.root = root;
    this.width = project.stage.width;
    this.height = project.stage.height;
    this.background = document.createElement('div');
    this.background.className = 'lw-stage-background';
    const { color, alpha } = project.stage.background;
    this.background.style.backgroundColor = withAlpha(color, alpha);
    this.element = document.createElement('div');
    this.element.className = 'lw-stage';
    this.element.style.width = `${this.width}px`;
    this.element.style.height = `${this.height}px`;
    this.title = document.createElement('h1');
    this.title.className = 'lw-title lw-noflip';
    const title = project.title;
    this.title.hidden = !title.show || !title.text;
    const words = textElement('span', title.text, title.url);
    styleText(words, title);
    this.title.append(words);
    this.bookArea = document.createElement('div');
    this.bookArea.className = 'lw-book-area';
    this.zoomLayer = document.createElement('div'); // what zooming enlarges (zoom.js)
    this.zoomLayer.className = 'lw-zoom';
    this.bookArea.append(this.zoomLayer);
    this.element.append(this.title, this.bookArea);
    root.append(this.background, this.element);
    this.fit = () => this.layout();
    window.addEventListener('resize', this.fit);
  }

  detach() {
    window.removeEventListener('resize', this.fit);
  }

  // A stage background file, once loaded.
  setBackgroundFile(url, fillType) {
    this.background.style.backgroundImage = `url("${url}")`;
    this.background.classList.remove('lw-tile', 'lw-stretch');
    this.background.classList.add(fillType === 'tile' ? 'lw-tile' : 'lw-stretch');
  }

  // Places the book (natural size bookWidth x bookHeight) between the title and the bar.
  placeBook(book, bar) {
    this.book = book;
    this.bar = bar;
    this.zoomLayer.append(book);
    this.element.append(bar);
    this.layout();
  }

  layout() {
    const scale = Math.min(this.root.clientWidth / this.width, this.root.clientHeight / this.height);
    this.element.style.transform = `translate(-50%, -50%) scale(${scale})`;
    if (!this.book) return;
    const top = this.title.hidden ? MARGIN : TITLE_BAND;
    const areaWidth = this.width - 2 * MARGIN;
    const areaHeight = this.height - top - BAR_BAND;
    const fit = Math.min(areaWidth / this.book.offsetWidth, areaHeight / this.book.offsetHeight);
    Object.assign(this.bookArea.style, {
      left: `${MARGIN}px`, top: `${top}px`, width: `${areaWidth}px`, height: `${areaHeight}px`,
    });
    this.book.style.setProperty('--lw-fit', String(fit));
  }
}
