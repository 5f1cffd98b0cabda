// Turns pointer and keyboard input into page turns: drag a corner (the leaf follows), click or
// tap near an outer edge, swipe across a page, the arrow keys, Page Up/Down, Home and End.
// Presses on links, buttons and media never turn a page; neither do presses and keys in a movie.

const EDGE = 0.2; // of the page width, from the outer edge: a click there turns the page
const CORNER = 0.2; // of the page height, from the top or bottom: a press there grabs the corner
const SWIPE_START = 8; // pixels of movement before a press on a page becomes a swipe

export function attachInput({ book, bookElement, navigate }) {
  let press = null;

  const toBook = (event) => {
    const box = bookElement.getBoundingClientRect();
    const scale = box.width / bookElement.offsetWidth;
    return { x: (event.clientX - box.left) / scale, y: (event.clientY - box.top) / scale, scale };
  };

  const onDown = (event) => {
    if (event.button !== 0 || !event.isPrimary || press || book.busy) return;
    if (event.target.closest('a, button, input, video, audio, object, embed, .lw-noflip')) return;
    const at = toBook(event);
    const target = book.canTurnFrom(at.x);
    if (target === null) return;
    const forward = target > book.view;
    const outer = forward ? (book.layout.single ? book.w : 2 * book.w) - at.x : at.x;
    const edge = outer < EDGE * book.w;
    const corner = cornerZone(at, forward);
    press = { id: event.pointerId, start: at, target, forward, edge, dragging: false, last: at, time: event.timeStamp, speed: 0,
      on: event.target };
    if (corner) startDrag(at);
    bookElement.setPointerCapture(event.pointerId);
    event.preventDefault();
  };

  const startDrag = (at) => {
    press.dragging = true;
    book.grab(press.target, press.start.y);
    book.follow(at.x, at.y);
  };

  // With a mouse over a page's outer corner, the corner lifts a little.
  const hover = (event) => {
    if (event.pointerType !== 'mouse' || book.busy) return;
    if (event.target.closest('.lw-noflip')) {
      book.unpeek();
      return;
    }
    const at = toBook(event);
    const target = book.canTurnFrom(at.x);
    const zone = target !== null && cornerZone(at, target > book.view);
    if (zone) book.peek(target, at.x, at.y);
    else book.unpeek();
  };

  const cornerZone = (at, forward) => {
    const outer = forward ? (book.layout.single ? book.w : 2 * book.w) - at.x : at.x;
    return outer >= 0 && outer < EDGE * book.w && (at.y < CORNER * book.h || at.y > (1 - CORNER) * book.h) &&
      at.y >= 0 && at.y <= book.h;
  };

  const onMove = (event) => {
    if (!press) {
      hover(event);
      return;
    }
    if (event.pointerId !== press.id) return;
    const at = toBook(event);
    const moved = (at.x - press.start.x) * at.scale;
    const towardSpine = press.forward ? -moved : moved;
    if (!press.dragging && towardSpine > SWIPE_START) startDrag(at);
    if (!press.dragging) return;
    const dt = Math.max(1, event.timeStamp - press.time);
    const speed = ((press.forward ? press.last.x - at.x : at.x - press.last.x) / book.w) / dt;
    press.speed = 0.7 * press.speed + 0.3 * speed;
    press.last = at;
    press.time = event.timeStamp;
    book.follow(at.x, at.y);
  };

  const onUp = (event) => {
    if (!press || event.pointerId !== press.id) return;
    const at = toBook(event);
    const current = press;
    press = null;
    const moved = Math.hypot(at.x - current.start.x, at.y - current.start.y) * at.scale;
    if (current.dragging && current.edge && moved < SWIPE_START && event.type === 'pointerup') {
      book.release(true, 0); // a click on a corner
    } else if (current.dragging) {
      const frame = book.toLeafFrame(at.x, at.y);
      // A fling: still moving fast toward the spine when let go (page widths per 100 ms).
      const resting = event.timeStamp - current.time > 80;
      const flung = !resting && current.speed * 100 > 0.15;
      book.release(event.type === 'pointerup' && (frame.x < 0 || flung), Math.max(current.speed * 100, 0.01));
    } else if (current.edge && event.type === 'pointerup') {
      navigate(current.target);
    } else if (moved < SWIPE_START && event.type === 'pointerup') {
      current.on.dispatchEvent(new CustomEvent('lw-tap', { bubbles: true })); // a page link answers it
    }
  };

  bookElement.addEventListener('pointerdown', onDown);
  bookElement.addEventListener('pointermove', onMove);
  bookElement.addEventListener('pointerup', onUp);
  bookElement.addEventListener('pointercancel', onUp);
  bookElement.addEventListener('pointerleave', () => {
    if (!press) book.unpeek();
  });
  bookElement.addEventListener('dragstart', (event) => event.preventDefault());
}

const KEYS = {
  ArrowRight: (v) => v + 1, PageDown: (v) => v + 1, ' ': (v) => v + 1,
  ArrowLeft: (v) => v - 1, PageUp: (v) => v - 1, Backspace: (v) => v - 1,
  Home: () => 0, End: (v, last) => last,
};

export function attachKeys({ target, current, last, navigate }) {
  const onKey = (event) => {
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    const on = (selector) => Boolean(event.target.closest?.(selector));
    // Keys stay with what takes them: fields, movies and open cards. On a button or a link (the
    // bar's, a text's) Space and Enter press it while the arrows still turn the book.
    if (on('input, textarea, select, .lw-movie, .lw-help-card, .lw-notice')) return;
    if ((event.key === ' ' || event.key === 'Enter') && on('button, a, [role="button"]')) return;
    const move = KEYS[event.key];
    if (!move) return;
    event.preventDefault();
    navigate(move(current(), last()));
  };
  target.addEventListener('keydown', onKey);
  return { detach: () => target.removeEventListener('keydown', onKey) };
}
