// A long list of same-size cells laid out in rows inside a scrolling box, with only the cells on
// screen (and a row or two around them) in the document: a book of 2,000 pages costs what one
// screen of pages costs. The caller draws a cell; the grid places, keeps and drops cells as the
// box scrolls or changes size.
import { uiScale } from '../shell/scale.js';

export class PageGrid {
  // `scroller`: the scrolling box; `list`: the element inside it that holds the cells (its height
  // is set to the whole list's); `renderCell(index)` returns a new element for cell `index`.
  // Sizes are CSS pixels at the editor's usual root size; they follow its scale (shell/scale.js).
  constructor({ scroller, list, cellWidth, cellHeight, gap = 8, overscanRows = 2, renderCell }) {
    Object.assign(this, { scroller, list, overscanRows, renderCell });
    this.baseSize = { cellWidth, cellHeight, gap };
    this.count = 0;
    this.cells = new Map(); // index -> element on screen
    this.frame = 0;
    this.scroller.addEventListener('scroll', () => this.schedule());
    new ResizeObserver(() => this.schedule()).observe(this.scroller);
  }

  get cellWidth() {
    return this.baseSize.cellWidth * uiScale();
  }

  get cellHeight() {
    return this.baseSize.cellHeight * uiScale();
  }

  get gap() {
    return this.baseSize.gap * uiScale();
  }

  get columns() {
    const width = this.scroller.clientWidth || this.cellWidth;
    return Math.max(1, Math.floor((width + this.gap) / (this.cellWidth + this.gap)));
  }

  get rowHeight() {
    return this.cellHeight + this.gap;
  }

  // Draws every cell again (the list changed), for `count` cells.
  reset(count) {
    this.count = count;
    for (const cell of this.cells.values()) cell.remove();
    this.cells.clear();
    this.update();
  }

  schedule() {
    if (this.frame) return;
    this.frame = requestAnimationFrame(() => {
      this.frame = 0;
      this.update();
    });
  }

  // The cells that show with the box scrolled where it is.
  visibleRange() {
    const columns = this.columns;
    const top = this.scroller.scrollTop;
    const height = this.scroller.clientHeight || this.rowHeight;
    const firstRow = Math.max(0, Math.floor(top / this.rowHeight) - this.overscanRows);
    const lastRow = Math.ceil((top + height) / this.rowHeight) + this.overscanRows;
    return { first: firstRow * columns, last: Math.min(this.count, (lastRow + 1) * columns) - 1 };
  }

  update() {
    const columns = this.columns;
    this.list.style.height = `${Math.ceil(this.count / columns) * this.rowHeight}px`;
    const { first, last } = this.visibleRange();
    for (const [index, cell] of this.cells) {
      if (index < first || index > last || index >= this.count) {
        cell.remove();
        this.cells.delete(index);
      }
    }
    const fresh = [];
    for (let index = first; index <= last; index += 1) {
      let cell = this.cells.get(index);
      if (!cell) {
        cell = this.renderCell(index);
        this.cells.set(index, cell);
        fresh.push(cell);
      }
      cell.style.left = `${(index % columns) * (this.cellWidth + this.gap)}px`;
      cell.style.top = `${Math.floor(index / columns) * this.rowHeight}px`;
    }
    // Kept in index order in the document, so reading order and queries follow the book.
    if (fresh.length) {
      const ordered = [...this.cells.entries()].sort((a, b) => a[0] - b[0]).map(([, cell]) => cell);
      this.list.replaceChildren(...ordered);
    }
  }

  cell(index) {
    return this.cells.get(index) ?? null;
  }

  // Scrolls the least distance that brings cell `index` fully into view, and draws it.
  reveal(index) {
    if (index < 0 || index >= this.count) return;
    const top = Math.floor(index / this.columns) * this.rowHeight;
    const view = this.scroller.clientHeight;
    if (top < this.scroller.scrollTop) this.scroller.scrollTop = top;
    else if (top + this.cellHeight > this.scroller.scrollTop + view) this.scroller.scrollTop = top + this.cellHeight - view;
    this.update();
  }

  // The position a cell dropped at client point (x, y) lands on, 0..count: before the cell under
  // the pointer when the pointer is on its first half, else after it.
  dropIndex(x, y) {
    const box = this.list.getBoundingClientRect();
    const columns = this.columns;
    const row = Math.max(0, Math.floor((y - box.top) / this.rowHeight));
    const column = Math.min(columns - 1, Math.max(0, Math.floor((x - box.left) / (this.cellWidth + this.gap))));
    const middle = column * (this.cellWidth + this.gap) + this.cellWidth / 2;
    const index = row * columns + column + (x - box.left > middle ? 1 : 0);
    return Math.min(this.count, index);
  }
}
