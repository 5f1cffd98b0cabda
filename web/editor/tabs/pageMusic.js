// The music of a page in the Pages tab: whether the page plays its own music while it shows in
// the book ("Use Music", the page's `UseMusic`) and which MP3 file (`MusicFile`), chosen with the
// host's file dialog (the "music" target of "f2d_FileDialogClick").

const MUSIC_KEY = 'music';

function fileName(path) {
  return String(path).split(/[\\/]/).pop();
}

// The row under the page preview. `onChange(useMusic, file)` runs when the user changes either;
// `onChoose()` asks the host for a file (the answer comes to `musicChosen` of the tab).
export function pageMusicRow(photo, { onChange, onChoose }) {
  const file = photo?.getAttribute('MusicFile') ?? '';
  const use = document.createElement('input');
  Object.assign(use, { type: 'checkbox', name: 'pageUseMusic', checked: photo?.getAttribute('UseMusic') === 'True' });
  const useLabel = document.createElement('label');
  useLabel.className = 'page-music-use';
  useLabel.append(use, 'Use Music');
  const name = document.createElement('span');
  name.className = 'page-music-file';
  name.dataset.file = file;
  name.textContent = file ? fileName(file) : 'No music file';
  name.title = file || 'Choose an MP3 file the book plays while this page shows';
  name.classList.toggle('empty', !file);
  const choose = document.createElement('button');
  Object.assign(choose, { type: 'button', name: 'pageMusicFile', className: 'pages-button page-music-choose', textContent: 'Music…',
    title: 'Choose an MP3 file for this page' });
  const clear = document.createElement('button');
  Object.assign(clear, { type: 'button', name: 'pageMusicClear', className: 'page-music-clear', textContent: '×',
    title: 'No music for this page', hidden: !file });
  clear.setAttribute('aria-label', 'Remove the page\'s music');
  use.addEventListener('change', () => onChange(use.checked, file));
  choose.addEventListener('click', () => onChoose());
  clear.addEventListener('click', () => onChange(false, ''));
  const caption = document.createElement('span');
  caption.textContent = 'Music:';
  const row = document.createElement('div');
  row.className = 'page-music-row';
  row.append(caption, useLabel, name, choose, clear);
  if (!photo) for (const control of [use, choose, clear]) control.disabled = true;
  return row;
}

// Follows the host's file dialog for one page at a time: `ask(page)` opens it for that page (its
// element), `chosen(file, key)` takes the host's answer and returns the page it was for, or null
// when the answer is another part's (another target key) or nothing was asked.
export class PageMusicChoice {
  constructor(bridge) {
    this.bridge = bridge;
    this.page = null;
  }

  ask(page) {
    this.page = page;
    this.bridge.call('f2d_FileDialogClick', 'd2f_SendFilePath2Flash', MUSIC_KEY);
  }

  chosen(file, key) {
    if (key !== MUSIC_KEY || !file) return null;
    const page = this.page;
    this.page = null;
    return page;
  }
}
