// The links of a book (title, texts, page pictures, logo): only web and mail addresses are
// followed, never a script; a link opens in its browser target and never turns the page.

// The address a book's link may open, or '' when it is not one (a `javascript:` or `data:` link,
// a relative path, nonsense).
export function safeLink(url) {
  const text = String(url || '').trim();
  if (!text || /[\u0000-\u001f\u007f]/.test(text)) return '';
  if (/^(https?:|mailto:)/i.test(text)) return text;
  if (/^www\./i.test(text)) return `http://${text}`;
  return '';
}

// A browser target: one of the named ones or a window name of plain characters; else a new window.
export function linkTarget(target) {
  const text = String(target || '').trim();
  return /^[A-Za-z0-9_-]{1,64}$/.test(text) ? text : '_blank';
}

// Opens a link that passed `safeLink` in its target; a new window never gets hold of the book.
export function openLink(url, target = '_blank') {
  if (!safeLink(url)) return;
  if (target === '_blank') window.open(url, '_blank', 'noopener');
  else window.open(url, target);
}

// An <a> element for a link that passed `safeLink`.
export function linkElement(url, target = '_blank') {
  const link = document.createElement('a');
  link.href = url;
  link.target = target;
  if (target === '_blank') link.rel = 'noopener';
  return link;
}
