// Zooming into the book. A double click, Ctrl with the wheel (also a touchpad's pinch), two
// fingers, the + and - keys or the bar's zoom button enlarge the book inside its area, about the
// point under the pointer; Esc, a double click or the button again bring it back. How the
// enlarged book moves is the book's ZoomMove setting: it scrolls by itself toward the edge the
// pointer is near (1), follows the pointer (2), or is dragged (3). While zoomed, presses move the
// book and never turn a page; the wheel alone scrolls it.

export const ZOOM_MOVE = { autoScroll: 1, followPointer: 2, drag: 3 };
const MOST = 4; // the largest enlargement
const STEP = 2; // what a double click, a key or the button zooms to
const EDGE = 0.25; // of the area, from an edge: auto-scroll runs when the pointer is this near
const SPEED = 900; // auto-scroll at the very edge, in area pixels a second

export class Zoom {
  // `area` is the book's area on the stage; `layer` the element inside it that is enlarged.
  // `onChange(scale)` is told of every change of enlargement.
  constructor({ area, layer, mode, onChange = () => {} }) {
    this.area = area;
    this.layer = layer;
    this.mode = [1, 2, 3].includes(mode) ? mode : ZOOM_MOVE.drag;
    this.onChange = onChange;
    this.scale = 1;
    this.x = 0;
    this.y = 0;
    this.pointers = new Map(); // pointer id -> last point, for drags and pinches
    this.pinch = null;
    this.pointer = null; // where the mouse is, for auto-scroll
    this.frame = 0;
    this.listeners = [];
    this.listen(area, 'dblclick', (event) => {
      if (event.target.closest?.('a, button, input, .lw-movie, .lw-text')) return;
      this.toggle(this.toArea(event));
    });
    this.listen(area, 'wheel', (event) => this.onWheel(event), { passive: false });
    // Capturing presses ahead of the book's own handling: while zoomed they are ours.
    this.listen(area, 'pointerdown', (event) => this.onDown(event), true);
    this.listen(area, 'pointermove', (event) => this.onMove(event), true);
    for (const type of ['pointerup', 'pointercancel']) this.listen(area, type, (event) => this.onUp(event), true);
    this.listen(area, 'pointerleave', () => {
      this.pointer = null;
    });
    this.listen(document, 'keydown', (event) => this.onKey(event));
    area.dataset.lwZoom = '1';
  }

  listen(target, type, handler, options) {
    target.addEventListener(type, handler, options);
    this.listeners.push(() => target.removeEventListener(type, handler, options));
  }

  detach() {
    for (const remove of this.listeners) remove();
    cancelAnimationFrame(this.frame);
  }

  get zoomed() {
    return this.scale > 1.001;
  }

  // A point of the area, in its own (unenlarged) pixels.
  toArea(event) {
    const box = this.area.getBoundingClientRect();
    const ratio = box.width / this.area.offsetWidth || 1;
    return { x: (event.clientX - box.left) / ratio, y: (event.clientY - box.top) / ratio };
  }

  centre() {
    return { x: this.area.offsetWidth / 2, y: this.area.offsetHeight / 2 };
  }

  toggle(at = this.centre()) {
    this.zoomTo(this.zoomed ? 1 : STEP, at);
  }

  // Enlarges to `scale`, keeping the point `at` of the area where it is.
  zoomTo(scale, at = this.centre()) {
    const next = Math.min(MOST, Math.max(1, scale));
    const ratio = next / this.scale;
    this.x = at.x - (at.x - this.x) * ratio;
    this.y = at.y - (at.y - this.y) * ratio;
    this.scale = next;
    this.place();
    this.onChange(this.scale);
  }

  moveBy(dx, dy) {
    this.x += dx;
    this.y += dy;
    this.place();
  }

  // Keeps the enlarged book covering its area, and draws it.
  place() {
    const w = this.area.offsetWidth;
    const h = this.area.offsetHeight;
    this.x = Math.min(0, Math.max(w - w * this.scale, this.x));
    this.y = Math.min(0, Math.max(h - h * this.scale, this.y));
    if (!this.zoomed) {
      this.scale = 1;
      this.x = 0;
      this.y = 0;
    }
    this.layer.style.transform = this.zoomed ? `translate(${this.x}px, ${this.y}px) scale(${this.scale})` : '';
    this.area.classList.toggle('lw-zoomed', this.zoomed);
    this.area.dataset.lwZoom = this.scale.toFixed(2);
    if (this.zoomed && this.mode === ZOOM_MOVE.autoScroll && !this.frame) this.scrollOn(performance.now());
  }

  onWheel(event) {
    if (event.ctrlKey) {
      event.preventDefault();
      this.zoomTo(this.scale * Math.exp(-event.deltaY / 300), this.toArea(event));
    } else if (this.zoomed) {
      event.preventDefault();
      this.moveBy(-event.deltaX, -event.deltaY);
    }
  }

  onKey(event) {
    if (event.altKey || event.metaKey || event.target.closest?.('input, textarea, select')) return;
    if ((event.key === '+' || event.key === '=') && !event.ctrlKey) this.zoomTo(this.scale * STEP);
    else if (event.key === '-' && !event.ctrlKey) this.zoomTo(this.scale / STEP);
    else if (event.key === 'Escape' && this.zoomed) this.zoomTo(1);
    else return;
    event.preventDefault();
  }

  onDown(event) {
    if (event.target.closest?.('a, button, input, .lw-movie')) return;
    this.pointers.set(event.pointerId, this.toArea(event));
    if (event.pointerType === 'touch' && this.pointers.size === 2) {
      // A second finger: the press of the first is not a page turn after all.
      const [first] = this.pointers.keys();
      event.target.dispatchEvent(new PointerEvent('pointercancel', { pointerId: first, bubbles: true, isPrimary: true }));
      const [a, b] = [...this.pointers.values()];
      this.pinch = { distance: Math.hypot(a.x - b.x, a.y - b.y) || 1, scale: this.scale };
    }
    if (!this.zoomed && !this.pinch) return;
    event.stopPropagation();
    event.preventDefault();
    this.area.setPointerCapture?.(event.pointerId);
  }

  onMove(event) {
    const at = this.toArea(event);
    if (event.pointerType === 'mouse') this.pointer = at;
    const last = this.pointers.get(event.pointerId);
    if (last) this.pointers.set(event.pointerId, at);
    if (this.pinch && this.pointers.size === 2) {
      const [a, b] = [...this.pointers.values()];
      const middle = { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
      this.zoomTo(this.pinch.scale * Math.hypot(a.x - b.x, a.y - b.y) / this.pinch.distance, middle);
      event.stopPropagation();
      return;
    }
    if (!this.zoomed) return;
    event.stopPropagation();
    if (this.mode === ZOOM_MOVE.followPointer && event.pointerType === 'mouse') {
      // The point under the pointer is the same fraction of the book as of the area.
      const w = this.area.offsetWidth;
      const h = this.area.offsetHeight;
      this.x = -(at.x / w) * (w * this.scale - w);
      this.y = -(at.y / h) * (h * this.scale - h);
      this.place();
    } else if (last && (this.mode === ZOOM_MOVE.drag || event.pointerType === 'touch')) {
      this.moveBy(at.x - last.x, at.y - last.y);
    }
  }

  onUp(event) {
    const held = this.pointers.delete(event.pointerId);
    if (this.pointers.size < 2) this.pinch = null;
    if (held && this.zoomed) event.stopPropagation();
  }

  // Auto-scroll: while zoomed, the book moves toward the edge the pointer is near, faster nearer.
  scrollOn(then) {
    this.frame = requestAnimationFrame((now) => {
      if (!this.zoomed || this.mode !== ZOOM_MOVE.autoScroll) {
        this.frame = 0;
        return;
      }
      const seconds = Math.min(0.1, (now - then) / 1000);
      if (this.pointer) {
        const w = this.area.offsetWidth;
        const h = this.area.offsetHeight;
        const push = (at, size) => {
          const near = at / size;
          if (near < EDGE) return (EDGE - near) / EDGE;
          if (near > 1 - EDGE) return -(near - (1 - EDGE)) / EDGE;
          return 0;
        };
        const dx = push(this.pointer.x, w) * SPEED * seconds;
        const dy = push(this.pointer.y, h) * SPEED * seconds;
        if (dx || dy) {
          this.x += dx;
          this.y += dy;
          this.place();
        }
      }
      this.frame = 0;
      this.scrollOn(now);
    });
  }
}
