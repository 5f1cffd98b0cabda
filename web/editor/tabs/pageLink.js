// The link of a page in the Pages tab: an address the book opens when the reader clicks the page's
// picture, and the browser window it opens in (the page's `URL` and `URLTarget`).

export const LINK_TARGETS = [
  ['_blank', 'New window'],
  ['_self', 'Same window'],
  ['_parent', 'Parent frame'],
  ['_top', 'Whole window'],
];

// The row under the page preview; `onChange(url, target)` runs when the user changes either.
export function pageLinkRow(photo, onChange) {
  const url = document.createElement('input');
  Object.assign(url, { type: 'url', name: 'pageLink', className: 'page-link-address', placeholder: 'https://… (a click on the page opens it)',
    value: photo?.getAttribute('URL') ?? '' });
  url.setAttribute('aria-label', 'Page link');
  const target = document.createElement('select');
  target.name = 'pageLinkTarget';
  target.className = 'page-link-target';
  target.setAttribute('aria-label', 'Opens in');
  const current = photo?.getAttribute('URLTarget') || '_blank';
  const known = LINK_TARGETS.some(([value]) => value === current);
  for (const [value, caption] of known ? LINK_TARGETS : [...LINK_TARGETS, [current, current]]) {
    const option = document.createElement('option');
    option.value = value;
    option.textContent = caption;
    target.append(option);
  }
  target.value = current;
  const changed = () => onChange(url.value.trim(), target.value);
  url.addEventListener('change', changed);
  target.addEventListener('change', changed);
  const row = document.createElement('label');
  row.className = 'page-link-row';
  const caption = document.createElement('span');
  caption.textContent = 'Link:';
  row.append(caption, url, target);
  if (!photo) {
    url.disabled = true;
    target.disabled = true;
  }
  return row;
}
