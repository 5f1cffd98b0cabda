// The thumbnail page and the contents page that follow the front cover when the book uses them:
// small pictures of the pages, and the pages' captions with their numbers; a click on either
// turns to that page. Labels take the page's label colour.

// The most pages either page lists; a longer book ends the list with a "more" entry.
export const MAX_LISTED = 20;

export function listedPages(pages) {
  return pages.slice(0, MAX_LISTED);
}

// Fills the thumbnail face; `pictureOf(page)` resolves to a picture address or null.
export function drawThumbnails(face, { pages, labelColor, goToPage, pictureOf }) {
  const grid = document.createElement('div');
  grid.className = 'lw-thumbs';
  const listed = listedPages(pages);
  const columns = listed.length <= 4 ? 2 : listed.length <= 9 ? 3 : 4;
  const rows = Math.max(2, Math.ceil((listed.length + (pages.length > listed.length ? 1 : 0)) / columns));
  grid.style.gridTemplateColumns = `repeat(${columns}, 1fr)`;
  grid.style.gridTemplateRows = `repeat(${rows}, minmax(0, 1fr))`;
  for (const page of listed) {
    const cell = document.createElement('button');
    cell.type = 'button';
    cell.className = 'lw-thumb';
    cell.title = page.photo?.caption || `Page ${page.number}`;
    cell.addEventListener('click', () => goToPage(page.number));
    const picture = document.createElement('span');
    picture.className = 'lw-thumb-picture';
    picture.style.backgroundColor = page.background.color;
    const label = document.createElement('span');
    label.className = 'lw-thumb-label';
    label.style.color = labelColor;
    label.textContent = String(page.number);
    cell.append(picture, label);
    grid.append(cell);
    pictureOf(page).then((url) => {
      if (url) picture.style.backgroundImage = `url("${url}")`;
    }, () => {});
  }
  if (pages.length > listed.length) grid.append(moreEntry('lw-thumb lw-more', pages, listed, labelColor, goToPage));
  face.append(grid);
}

export function drawContents(face, { pages, labelColor, goToPage, title }) {
  const list = document.createElement('div');
  list.className = 'lw-contents';
  const heading = document.createElement('div');
  heading.className = 'lw-contents-title';
  heading.style.color = labelColor;
  heading.textContent = title;
  list.append(heading);
  const listed = listedPages(pages);
  for (const page of listed) {
    const entry = document.createElement('button');
    entry.type = 'button';
    entry.className = 'lw-contents-entry';
    entry.style.color = labelColor;
    const caption = document.createElement('span');
    caption.className = 'lw-contents-caption';
    caption.textContent = page.photo?.caption || `Page ${page.number}`;
    const number = document.createElement('span');
    number.className = 'lw-contents-number';
    number.textContent = String(page.number);
    entry.append(caption, number);
    entry.addEventListener('click', () => goToPage(page.number));
    list.append(entry);
  }
  if (pages.length > listed.length) list.append(moreEntry('lw-contents-entry lw-more', pages, listed, labelColor, goToPage));
  face.append(list);
}

function moreEntry(className, pages, listed, labelColor, goToPage) {
  const more = document.createElement('button');
  more.type = 'button';
  more.className = className;
  more.style.color = labelColor;
  more.textContent = `… ${pages.length - listed.length} more pages`;
  more.addEventListener('click', () => goToPage(listed.length + 1));
  return more;
}
