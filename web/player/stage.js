// The stage: a SwfWd x SwfHt area scaled to fit the window, holding the book title, the book
// (fitted between the title and the navigation bar) and the bar. Its background (colour with
// opacity, or a file tiled or stretched) fills the whole window behind it.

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
    this.title.className = 'lw-title';
    const title = project.title;
    this.title.hidden = !title.show || !title.text;
    this.title.textContent = title.text;
    Object.assign(this.title.style, {
      fontFamily: `"${title.fontName}", Tahoma, Verdana, sans-serif`,
      fontSize: `${title.fontSize}px`,
      color: title.color,
      fontWeight: title.bold ? 'bold' : 'normal',
      fontStyle: title.italic ? 'italic' : 'normal',
    });
    this.bookArea = document.createElement('div');
    this.bookArea.className = 'lw-book-area';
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
    this.background.classList.add(fillType === 'tile' ? 'lw-tile' : 'lw-stretch');
  }

  // Places the book (natural size bookWidth x bookHeight) between the title and the bar.
  placeBook(book, bar) {
    this.book = book;
    this.bar = bar;
    this.bookArea.append(book);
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

function withAlpha(color, alpha) {
  const value = parseInt(color.slice(1), 16);
  return `rgba(${value >> 16}, ${(value >> 8) & 255}, ${value & 255}, ${alpha})`;
}
