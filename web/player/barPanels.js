// What the bar's share and help buttons show: a short notice that fades by itself ("Link
// copied"), and a help card on turning pages that a click or Escape closes.

const HELP = [
  ['Turn a page', 'Drag a page corner, click near the outer edge, or swipe across the page.'],
  ['Keyboard', 'Arrow keys, Page Up and Page Down turn; Home and End go to the covers.'],
  ['Go to a page', 'Click the page number, type a number and press Enter.'],
  ['Zoom', 'The zoom button, a double click or the + and - keys enlarge the page; Esc brings it back.'],
];

export function showNotice(root, text) {
  root.querySelector(':scope > .lw-notice')?.remove();
  const notice = document.createElement('div');
  notice.className = 'lw-notice lw-noflip';
  notice.setAttribute('role', 'status');
  notice.textContent = text;
  root.append(notice);
  setTimeout(() => notice.remove(), 2400);
}

// Opens the help card, or closes it when it is open.
export function toggleHelp(root) {
  const open = root.querySelector(':scope > .lw-help-card');
  if (open) {
    open.close();
    return;
  }
  const card = document.createElement('div');
  card.className = 'lw-help-card lw-noflip';
  card.setAttribute('role', 'dialog');
  card.setAttribute('aria-label', 'Help');
  const title = document.createElement('h2');
  title.textContent = 'How to read this book';
  const list = document.createElement('dl');
  for (const [term, text] of HELP) {
    const dt = document.createElement('dt');
    dt.textContent = term;
    const dd = document.createElement('dd');
    dd.textContent = text;
    list.append(dt, dd);
  }
  const close = document.createElement('button');
  close.type = 'button';
  close.className = 'lw-help-close';
  close.textContent = 'Close';
  const onKey = (event) => {
    if (event.key === 'Escape') card.close();
  };
  card.close = () => {
    document.removeEventListener('keydown', onKey, true);
    card.remove();
  };
  close.addEventListener('click', () => card.close());
  document.addEventListener('keydown', onKey, true);
  card.append(title, list, close);
  root.append(card);
  close.focus();
}
