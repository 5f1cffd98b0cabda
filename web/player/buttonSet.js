// A control-button set as the bar draws it: read from the description its movie carries (colours,
// button size and shape, icon paint, and the buttons in order with their icons and hints), every
// value checked and bounded. Unknown actions are skipped; a set that cannot be read gives way to
// the built-in set.

// The actions a set may name, with the hint texts used when the set names none.
export const ACTIONS = {
  first: { hint: 'First Page', property: 'HintCover' },
  previous: { hint: 'Previous Page', property: 'HintPrevious' },
  pageNumber: {},
  next: { hint: 'Next Page', property: 'HintNext' },
  last: { hint: 'Last Page', property: 'HintBackCover' },
  thumbnails: { hint: 'Thumbnail', property: 'HintThumbnail' },
  zoom: { hint: 'Zoom In', property: 'HintZoomIn', activeHint: 'Zoom Out', activeProperty: 'HintZoomOut' },
  fullScreen: { hint: 'FullScreen', property: 'HintFullScreen', activeHint: 'Exit FullScreen', activeProperty: 'HintExitFullScreen' },
  music: { hint: 'Sound Off', property: 'HintMusicOff', activeHint: 'Sound On', activeProperty: 'HintMusicOn' },
  autoPlay: { hint: 'Auto Play', property: 'HintAutoPlay', activeHint: 'Stop Play', activeProperty: 'HintStop' },
  share: { hint: 'Share' },
  help: { hint: 'Help' },
  download: { hint: 'Download', property: 'HintDownload' },
  separator: {},
};

const MAX_BUTTONS = 40;
const MAX_PATH = 4096;

// The built-in set: the bar of a book whose project names no readable set.
const BUILT_IN_ICONS = {
  first: 'M6 5h2v14H6zM18 5v14l-9-7z',
  previous: 'M16 5v14l-10-7z',
  next: 'M8 5v14l10-7z',
  last: 'M16 5h2v14h-2zM6 5v14l9-7z',
  fullScreen: 'M4 9V4h5v2H6v3zm11-5h5v5h-2V6h-3zM4 15h2v3h3v2H4zm14 0h2v5h-5v-2h3z',
  exitFullScreen: 'M7 4h2v5H4V7h3zm8 0h2v3h3v2h-5zM4 15h5v5H7v-3H4zm11 0h5v2h-3v3h-2z',
  play: 'M8 5v14l11-7z',
  pause: 'M7 5h4v14H7zm6 0h4v14h-4z',
  musicOn: 'M12 3v10.6A4 4 0 1 0 14 17V7h4V3z',
  musicOff: 'M12 3v10.6A4 4 0 1 0 14 17V7h4V3zM3.3 2.3l18.4 18.4-1.4 1.4L1.9 3.7z',
};

export const BUILT_IN_SET = {
  name: '',
  paint: 'fill',
  strokeWidth: 2,
  size: 32,
  icon: 20,
  gap: 2,
  shape: 'circle',
  colors: {
    icon: '#eeeeee', hover: '#ffffff', face: '#ffffff00', faceHover: '#ffffff29', label: '#eeeeee', labelBackground: '#00000000',
  },
  buttons: [
    { action: 'first', icon: BUILT_IN_ICONS.first },
    { action: 'previous', icon: BUILT_IN_ICONS.previous },
    { action: 'pageNumber' },
    { action: 'next', icon: BUILT_IN_ICONS.next },
    { action: 'last', icon: BUILT_IN_ICONS.last },
    { action: 'fullScreen', icon: BUILT_IN_ICONS.fullScreen, activeIcon: BUILT_IN_ICONS.exitFullScreen },
    { action: 'autoPlay', icon: BUILT_IN_ICONS.play, activeIcon: BUILT_IN_ICONS.pause },
    { action: 'music', icon: BUILT_IN_ICONS.musicOn, activeIcon: BUILT_IN_ICONS.musicOff },
  ].map((button) => withHints(button, {})),
};

// The book's own buttons kept beside a button set made elsewhere (which plays as a movie in the
// bar's place): the turns, the page number, full screen and sound stay in reach.
export const BESIDE_MOVIE_SET = {
  ...BUILT_IN_SET,
  size: 28,
  icon: 18,
  buttons: BUILT_IN_SET.buttons.filter((button) => ['previous', 'pageNumber', 'next', 'fullScreen', 'music'].includes(button.action)),
};

// The set a described movie's JSON gives; throws an Error naming what is wrong.
export function readButtonSet(description) {
  const fail = (why) => new Error(`The control-button set cannot be used: ${why}.`);
  if (!description || typeof description !== 'object') throw fail('its description is not an object');
  if (description.format !== 'leafwright-buttons') throw fail('it is not a button set');
  if (description.version !== 1) throw fail(`version ${description.version} is not known`);
  const button = description.button ?? {};
  const icons = description.icons ?? {};
  const colors = description.colors ?? {};
  const set = {
    name: typeof description.name === 'string' ? description.name.slice(0, 200) : '',
    paint: icons.paint === 'stroke' ? 'stroke' : 'fill',
    strokeWidth: bounded(icons.strokeWidth, 0.2, 6, 2),
    size: bounded(button.size, 12, 64, 32),
    icon: bounded(button.icon, 8, 64, 20),
    gap: bounded(button.gap, 0, 32, 2),
    shape: ['none', 'circle', 'rounded'].includes(button.shape) ? button.shape : 'circle',
    colors: {},
    buttons: [],
  };
  for (const [key, fallback] of Object.entries(BUILT_IN_SET.colors)) set.colors[key] = colour(colors[key], fallback);
  const list = Array.isArray(description.buttons) ? description.buttons.slice(0, MAX_BUTTONS) : [];
  for (const entry of list) {
    if (!entry || typeof entry !== 'object' || !Object.hasOwn(ACTIONS, entry.action)) continue;
    const item = { action: entry.action };
    if (entry.action !== 'pageNumber' && entry.action !== 'separator') {
      item.icon = pathData(entry.icon);
      if (!item.icon) continue;
      const active = pathData(entry.activeIcon);
      if (active) item.activeIcon = active;
    }
    set.buttons.push(withHints(item, entry));
  }
  if (!set.buttons.length) throw fail('it has no buttons');
  return set;
}

// The texts of a button's hints: the project's property the set names, else the set's text, else
// the action's own.
function withHints(item, entry) {
  const action = ACTIONS[item.action];
  const hint = (given, property, text) => ({
    property: typeof given?.property === 'string' ? given.property : property,
    text: typeof given?.text === 'string' && given.text ? given.text.slice(0, 200) : text,
  });
  if (action.hint) item.hint = hint(entry.hint, action.property, action.hint);
  if (action.activeHint) item.activeHint = hint(entry.activeHint, action.activeProperty, action.activeHint);
  return item;
}

// The text a hint shows, given the project's ControlButton hint properties.
export function hintText(hint, projectHints) {
  if (!hint) return '';
  const own = hint.property && projectHints[hint.property];
  return own || hint.text;
}

function bounded(value, low, high, fallback) {
  const number = Number(value);
  return Number.isFinite(number) ? Math.min(Math.max(number, low), high) : fallback;
}

function colour(value, fallback) {
  return typeof value === 'string' && /^#([0-9a-f]{6}|[0-9a-f]{8})$/i.test(value) ? value : fallback;
}

// SVG path data: only the letters, digits and signs path data is made of.
function pathData(value) {
  if (typeof value !== 'string' || !value || value.length > MAX_PATH) return '';
  return /^[MmLlHhVvCcSsQqTtAaZz0-9eE.,+\-\s]*$/.test(value) ? value : '';
}
