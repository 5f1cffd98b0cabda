// The order of a book's faces and the views a reader turns through: the front cover alone on
// the right, the thumbnail and contents pages when the book uses them, then spreads of two pages,
// then the back cover alone on the left (a blank page is added when needed to put it there). In
// single-page display every face is a view of its own.

export class BookLayout {
  constructor(project) {
    this.single = project.pageType === 'page';
    this.pageCount = project.pages.length;
    const blank = { label: 'blank page', background: project.pages.length
      ? project.pages[project.pages.length - 1].background : project.cover.background, photo: null, texts: [] };
    const labelled = project.useThumbPage && project.pages.length
      ? [{ ...project.thumbPage, kind: 'thumbs', photo: null }, { ...project.contentsPage, kind: 'contents', photo: null }]
      : [];
    this.faces = [
      { ...project.cover, kind: 'cover' },
      ...labelled,
      ...project.pages.map((face, i) => ({ ...face, kind: 'page', number: i + 1 })),
    ];
    this.pages = this.faces.filter((face) => face.kind === 'page');
    if (!this.single && this.faces.length % 2 === 0) this.faces.push({ ...blank, kind: 'filler' });
    this.faces.push({ ...project.backCover, kind: 'back' });
    this.hardCover = project.hardCover;
    this.hardPage = project.hardPage;
  }

  get viewCount() {
    return this.single ? this.faces.length : this.faces.length / 2 + 1;
  }

  // Face indices shown in a view; null where a side is empty.
  facesOfView(view) {
    if (this.single) return { left: null, right: view };
    const left = 2 * view - 1;
    const right = 2 * view;
    return {
      left: left >= 0 ? left : null,
      right: right < this.faces.length ? right : null,
    };
  }

  // The view that shows page `number` (1 is the first page after the cover).
  viewOfPage(number) {
    const index = this.faces.findIndex((face) => face.kind === 'page' && face.number === number);
    return index < 0 ? 0 : this.viewOfFace(index);
  }

  viewOfFace(index) {
    return this.single ? index : Math.floor((index + 1) / 2);
  }

  // Whether turning from one view to the next one in the direction moves hard paper: the sheets
  // that carry the covers follow HardCover, every other sheet HardPage.
  isHardTurn(from, to) {
    const last = this.viewCount - 1;
    const touchesCover = Math.min(from, to) === 0 || Math.max(from, to) === last;
    return touchesCover ? this.hardCover : this.hardPage;
  }

  // The text of the page number box for a view.
  label(view) {
    const { left, right } = this.facesOfView(view);
    const numbers = [left, right]
      .map((i) => (i === null ? null : this.faces[i]))
      .filter((face) => face && face.kind === 'page')
      .map((face) => face.number);
    if (!numbers.length) {
      if (view === 0) return 'Cover';
      if ([left, right].some((i) => i !== null && ['thumbs', 'contents'].includes(this.faces[i].kind))) return 'Contents';
      if (view === this.viewCount - 1) return 'Back cover';
      return '';
    }
    return `${numbers.join('-')} / ${this.pageCount}`;
  }
}
