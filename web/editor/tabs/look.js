// The look of the editor's copy of the project: reading the values the Design tab shows, and the
// same changes the host makes for each appearance request (so the editor's project stays in step
// with the host's), including taking over a style the host answered with.

const TRUE = 'True';
const FALSE = 'False';

export function child(element, name) {
  if (!element) return null;
  for (const node of element.children) if (node.localName === name) return node;
  return null;
}

// The element at a path of child names under the project ('Cover/Background'); null if missing.
export function at(doc, path) {
  let node = doc.documentElement;
  for (const name of path.split('/')) node = child(node, name);
  return node;
}

export function bookPages(doc) {
  const list = at(doc, 'BookPages');
  return list ? [...list.children] : [];
}

export function colorText(value) {
  return `#${((Number(value) >>> 0) & 0xffffff).toString(16).padStart(6, '0')}`;
}

export function colorNumber(css) {
  return parseInt(String(css).replace('#', ''), 16) & 0xffffff;
}

export function isTrue(element, name, fallback = false) {
  const value = element?.getAttribute(name);
  return value === null || value === undefined ? fallback : value.toLowerCase() === 'true';
}

function setBool(element, name, value) {
  element?.setAttribute(name, value ? TRUE : FALSE);
}

// The backgrounds each target key reaches: by the colour request and by the file switch.
const TARGETS = {
  CoverBg: { color: ['Cover/Background', 'BackCover/Background'], file: ['Cover/Background', 'BackCover/Background'] },
  PageBg: { color: ['ThumbPage/Background', 'TableContentPage/Background'], file: ['ThumbPage/Background', 'TableContentPage/Background'] },
  SWFBg: { color: [], file: ['Background'] },
  ControlBar: {
    color: ['ControlButton/TopBackground', 'ControlButton/BottomBackground'],
    file: ['ControlButton/TopBackground', 'ControlButton/BottomBackground'],
  },
};

function targetBackgrounds(doc, key, use) {
  const target = TARGETS[key];
  if (!target) return [];
  const list = target[use].map((path) => at(doc, path)).filter(Boolean);
  if (key === 'PageBg') {
    const pages = bookPages(doc).map((page) => child(page, 'Background')).filter(Boolean);
    // A colour reaches the page at index 1 only; the file switch every page.
    if (use === 'color') list.push(...pages.slice(1, 2));
    else list.push(...pages);
  }
  return list;
}

// The background a Design control shows for a target.
export function targetBackground(doc, key) {
  if (key === 'PageBg') {
    const pages = bookPages(doc);
    const page = pages[1] ?? pages[0];
    return child(page, 'Background') ?? at(doc, 'ThumbPage/Background');
  }
  return targetBackgrounds(doc, key, 'file')[0] ?? null;
}

export function changeStageBackground(doc, color, alpha) {
  const background = at(doc, 'Background');
  background?.setAttribute('Color', String(color));
  background?.setAttribute('Alpha', String(alpha));
}

export function changeStyleColor(doc, color, key) {
  for (const background of targetBackgrounds(doc, key, 'color')) background.setAttribute('Color', String(color));
}

export function changeUseBackground(doc, useFile, fillType, key) {
  for (const background of targetBackgrounds(doc, key, 'file')) {
    setBool(background, 'UseFile', useFile);
    background.setAttribute('FillType', fillType);
  }
}

// What a file chosen for a target names (the host's file choice does the same).
export function chooseBackgroundFile(doc, key, file) {
  const paths = { CoverBg: ['Cover/Background', 'BackCover/Background'], SWFBg: ['Background'] }[key];
  const list = key === 'PageBg'
    ? [...bookPages(doc).map((page) => child(page, 'Background')), at(doc, 'ThumbPage/Background'), at(doc, 'TableContentPage/Background')]
    : (paths ?? []).map((path) => at(doc, path));
  for (const background of list.filter(Boolean)) background.setAttribute('SrcFileName', file);
}

export function changeUseThumb(doc, use, labelColor) {
  setBool(doc.documentElement, 'UseThumbPage', use);
  at(doc, 'ThumbPage')?.setAttribute('LabelColor', String(labelColor));
  at(doc, 'TableContentPage')?.setAttribute('LabelColor', String(labelColor));
}

export function changeUseTitle(doc, useTitle, usePageText) {
  setBool(doc.documentElement, 'UseTitle', useTitle);
  setBool(doc.documentElement, 'UsePageText', usePageText);
}

function setStyle(element, style) {
  if (!element) return;
  element.setAttribute('FontName', style.fontName);
  if (style.size >= 0) element.setAttribute('FontSize', String(style.size));
  element.setAttribute('FontColor', String(style.color));
  setBool(element, 'Bold', style.bold);
  setBool(element, 'Italic', style.italic);
  setBool(element, 'UnderLine', style.underline);
}

export function readStyle(element) {
  return {
    fontName: element?.getAttribute('FontName') || 'Tahoma',
    size: Number(element?.getAttribute('FontSize') || 12),
    color: Number(element?.getAttribute('FontColor') || 0),
    bold: isTrue(element, 'Bold'),
    italic: isTrue(element, 'Italic'),
    underline: isTrue(element, 'UnderLine'),
  };
}

export function changeTitleText(doc, text, style, url) {
  const title = at(doc, 'TitleText');
  title?.setAttribute('Text', text);
  setStyle(title, style);
  title?.setAttribute('URL', url);
}

export function changePageText(doc, style) {
  setStyle(at(doc, 'PageText'), style);
}

export function changeSceneEffect(doc, file) {
  at(doc, 'SceneEffect')?.setAttribute('SrcFileName', file);
}

// Takes over a style the host applied: its file name, the switches, label colour and page size, the stage,
// cover, labelled-page and bar backgrounds, the button set, and the pages' backgrounds (page 0 to
// the first page, page 1 to every later one; one style page serves all; none leaves them).
export function applyStyle(doc, styleText) {
  const style = new DOMParser().parseFromString(styleText, 'application/xml');
  if (style.querySelector('parsererror') || style.documentElement.localName !== 'Project') return false;
  const root = doc.documentElement;
  const from = style.documentElement;
  for (const name of ['StyleFile', 'SymmetricBg', 'UseThumbPage', 'UseTitle', 'UsePageText']) {
    if (from.hasAttribute(name)) root.setAttribute(name, from.getAttribute(name));
  }
  const copyAttributes = (path, names) => {
    const source = at(style, path);
    const target = at(doc, path);
    if (!source || !target) return;
    for (const name of names) if (source.hasAttribute(name)) target.setAttribute(name, source.getAttribute(name));
  };
  copyAttributes('ThumbPage', ['LabelColor']);
  copyAttributes('BookSetting', ['PageWd', 'PageHt']);
  copyAttributes('ControlButton', ['UseBg', 'SrcFileName']);
  const replace = (path) => {
    const source = at(style, path);
    const target = at(doc, path);
    if (source && target) target.replaceWith(doc.importNode(source, true));
  };
  for (const path of ['Background', 'ControlButton/TopBackground', 'ControlButton/BottomBackground', 'ThumbPage/Background',
    'TableContentPage/Background', 'Cover/Background', 'BackCover/Background']) replace(path);
  const stylePages = bookPages(style).map((page) => child(page, 'Background'));
  bookPages(doc).forEach((page, index) => {
    const source = stylePages.length === 0 ? null : stylePages[index === 0 || stylePages.length === 1 ? 0 : 1];
    const target = child(page, 'Background');
    if (source && target) target.replaceWith(doc.importNode(source, true));
  });
  return true;
}

// Takes over the book settings the host reports after its settings dialogs (a "SettingProject"
// element with the BookSetting attributes): the project's BookSetting gets them, so the preview
// shows the book at its new size and paper. False when the text is not such an element.
export function applySettings(doc, settingsText) {
  const settings = new DOMParser().parseFromString(settingsText, 'application/xml');
  const from = settings.documentElement;
  if (settings.querySelector('parsererror') || from.localName !== 'SettingProject') return false;
  const target = at(doc, 'BookSetting');
  if (!target) return false;
  for (const { name, value } of from.attributes) target.setAttribute(name, value);
  return true;
}
