// Reads a project text into the book the player shows: stage, page size, paper, covers, pages,
// backgrounds, title, page texts and text elements, picture placement and page links, the
// thumbnail and contents pages, the scene effect and the logo. Missing values take the project's
// defaults. A packaged project names each file by its place in the package; a live one (the
// editor's) by its path.

import { PackageError } from './bytes.js';
import { linkTarget, safeLink } from './links.js';
import { readLogo } from './logo.js';
import { imageType } from './resources.js';

// Reads the project text; throws a PackageError naming what is wrong. `packaged`: the files are
// found by their StreamInfo in a package; otherwise by their paths.
export function readProject(text, { packaged = true } = {}) {
  const document = new DOMParser().parseFromString(text, 'application/xml');
  const failure = document.getElementsByTagName('parsererror')[0];
  if (failure) {
    throw new PackageError(`The book's project text cannot be read: ${failure.textContent.trim().split('\n')[0]}`);
  }
  const root = document.documentElement;
  if (root.nodeName !== 'Project') {
    throw new PackageError(`The book's project text starts with <${root.nodeName}>, not <Project>.`);
  }
  const resourceOf = packaged ? packagedResource : pathResource;
  const settings = new Values(child(root, 'BookSetting'));
  const title = new Values(child(root, 'TitleText'));
  const switches = new Values(root);
  const readFace = (element, label) => readFaceOf(element, label, resourceOf);
  const readBackground = (element, defaults) => readBackgroundOf(element, defaults, resourceOf);
  const pagesElement = child(root, 'BookPages');
  const pages = pagesElement ? [...pagesElement.children].map((e, i) => readFace(e, `page ${i + 1}`)) : [];
  const effect = child(root, 'SceneEffect');
  const effectFile = new Values(effect).text('SrcFileName', '');
  return {
    stage: {
      width: positive(settings.int('SwfWd', 900), 900),
      height: positive(settings.int('SwfHt', 600), 600),
      background: readBackground(child(root, 'Background'), { color: 0x303030, fillType: 'tile' }),
    },
    page: {
      width: positive(settings.int('PageWd', 500), 500),
      height: positive(settings.int('PageHt', 600), 600),
    },
    pageType: settings.text('PageType', 'halfPage') === 'page' ? 'page' : 'halfPage',
    hardCover: settings.bool('HardCover', true),
    hardPage: settings.bool('HardPage', false),
    flipTime: Math.min(Math.max(settings.number('FlipAPageTime', 1000), 200), 5000),
    openFullScreen: settings.bool('IsOpenFullScreen', false),
    // The strength of the shading on the pages, 0 (none) to 1; how a zoomed book moves (zoom.js).
    pageSlope: Math.min(Math.max(settings.number('PageSlope', 10), 0), 10) / 10,
    zoomMove: settings.int('ZoomMove', 3),
    title: {
      show: switches.bool('UseTitle', true),
      ...readTextStyle(title, { fontSize: 16, color: 0xEEEEEE }),
      text: title.text('Text', 'Ro Vura Dudo'),
      url: safeLink(title.text('URL', '')),
    },
    pageText: {
      show: switches.bool('UsePageText', true),
      ...readTextStyle(new Values(child(root, 'PageText')), { fontSize: 12, color: 0x999999 }),
    },
    cover: readFace(child(root, 'Cover'), 'front cover'),
    backCover: readFace(child(root, 'BackCover'), 'back cover'),
    useThumbPage: switches.bool('UseThumbPage', true),
    thumbPage: readLabelledPage(child(root, 'ThumbPage'), 'thumbnails', readBackground),
    contentsPage: readLabelledPage(child(root, 'TableContentPage'), 'contents', readBackground),
    sceneEffect: effect && effectFile ? { resource: resourceOf(effect, effectFile, 'application/x-shockwave-flash') } : null,
    controlBar: readControlBar(child(root, 'ControlButton'), resourceOf),
    downloadUrl: safeLink(switches.text('DownLoadURL', '')),
    logo: readLogo(new Values(child(root, 'Logo')), (file) => resourceOf(child(root, 'Logo'), file)),
    pages,
  };
}

const PAGE_BACKGROUND = { color: 0xF1F1CC, fillType: 'stretch' };
const BAR_BACKGROUND = { color: 0x303030, fillType: 'stretch' };

// The control bar: the button set's movie, whether the bar backgrounds are drawn, the two bar
// backgrounds with their slice margins, and the hint texts.
function readControlBar(element, resourceOf) {
  const values = new Values(element);
  const setFile = values.text('SrcFileName', '');
  const hints = {};
  for (const attribute of element ? element.attributes : []) {
    if (attribute.name.startsWith('Hint')) hints[attribute.name] = attribute.value;
  }
  const bar = (name) => {
    const background = element && child(element, name);
    const margins = new Values(background);
    return {
      ...readBackgroundOf(background, BAR_BACKGROUND, resourceOf),
      margins: {
        left: margins.int('Left', 20), right: margins.int('Right', 20), top: margins.int('Top', 10), bottom: margins.int('Bottom', 10),
      },
    };
  };
  return {
    useBg: values.bool('UseBg', true),
    set: element && setFile ? resourceOf(element, setFile, 'application/x-shockwave-flash') : null,
    showHint: values.bool('ShowHint', true),
    hints,
    top: bar('TopBackground'),
    bottom: bar('BottomBackground'),
  };
}

function readFaceOf(element, label, resourceOf) {
  const photo = element && child(element, 'Photo');
  return {
    label,
    background: readBackgroundOf(element && child(element, 'Background'), PAGE_BACKGROUND, resourceOf),
    photo: photo ? readPhoto(photo, resourceOf) : null,
    texts: readTexts(element),
  };
}

function readLabelledPage(element, label, readBackground) {
  return {
    label,
    background: readBackground(element && child(element, 'Background'), PAGE_BACKGROUND),
    labelColor: cssColor(new Values(element).int('LabelColor', 0x202020)),
    texts: readTexts(element),
  };
}

function readTextStyle(values, defaults) {
  return {
    fontName: values.text('FontName', 'Tahoma'),
    fontSize: positive(values.int('FontSize', defaults.fontSize), defaults.fontSize),
    color: cssColor(values.int('FontColor', defaults.color)),
    bold: values.bool('Bold', false),
    italic: values.bool('Italic', false),
    underline: values.bool('UnderLine', false),
  };
}

// The text elements of a page: position (page pixels), text, style, alignment and link.
function readTexts(element) {
  const list = element && child(element, 'Texts');
  if (!list) return [];
  return [...list.children].map((node) => {
    const values = new Values(node);
    return {
      ...readTextStyle(values, { fontSize: 12, color: 0x999999 }),
      text: values.text('Text', ''),
      x: values.number('X', 0),
      y: values.number('Y', 0),
      align: ['left', 'center', 'right'].includes(values.text('TextAlign', 'left')) ? values.text('TextAlign', 'left') : 'left',
      url: safeLink(values.text('URL', '')),
    };
  }).filter((text) => text.text !== '');
}

function readPhoto(element, resourceOf) {
  const values = new Values(element);
  const fileType = values.text('FileType', 'photo');
  const fileName = fileType === 'swf' ? values.text('SrcFileName', '') : values.text('ModifiedFileName', '');
  return {
    fileType,
    caption: values.text('Caption', ''),
    link: safeLink(values.text('URL', '')),
    linkTarget: linkTarget(values.text('URLTarget', '_blank')),
    placement: readPlacement(values),
    resource: resourceOf(element, fileName),
  };
}

// Where the editor put a picture on its page (page pixels); null when it was never placed, and the
// picture fills the page. Values beyond any page are bounded.
const PLACEMENT_LIMIT = 100000;

function readPlacement(values) {
  const finite = (name, fallback) => {
    const value = values.number(name, fallback);
    return Number.isFinite(value) ? Math.min(Math.max(value, -PLACEMENT_LIMIT), PLACEMENT_LIMIT) : fallback;
  };
  const width = finite('Width', 0);
  const height = finite('Height', 0);
  if (!(width > 0 && height > 0)) return null;
  return {
    x: finite('X', 0), y: finite('Y', 0), width, height,
    rotation: finite('Rotation', 0),
    scaleX: finite('ScaleX', 1), scaleY: finite('ScaleY', 1),
    skewX: finite('SkewX', 0), skewY: finite('SkewY', 0),
  };
}

function readBackgroundOf(element, defaults, resourceOf) {
  const values = new Values(element);
  const fileName = values.text('SrcFileName', '');
  return {
    useFile: values.bool('UseFile', false),
    color: cssColor(values.int('Color', defaults.color)),
    alpha: alphaOf(values.number('Alpha', 10)),
    fillType: values.text('FillType', defaults.fillType),
    resource: element ? resourceOf(element, fileName) : null,
  };
}

// In a package, a resource exists when the object names a file and the package gave it bytes.
function packagedResource(element, fileName, type) {
  const info = new Values(child(element, 'StreamInfo'));
  const size = info.int('Size', 0);
  if (!fileName || size <= 0) return null;
  const name = fileName.split(/[\\/]/).pop();
  return { name, position: info.int('Position', 0), size, type: type || imageType(name) };
}

// In a live project, a resource is the file its path names.
function pathResource(element, fileName, type) {
  if (!fileName) return null;
  const name = fileName.split(/[\\/]/).pop();
  return { name, path: fileName, type: type || imageType(name) };
}

// The editor sends opacity from 0 to 10; larger values are read as percentages.
function alphaOf(value) {
  const fraction = value > 10 ? value / 100 : value / 10;
  return Math.min(Math.max(fraction, 0), 1);
}

export function cssColor(value) {
  return `#${((value >>> 0) & 0xFFFFFF).toString(16).padStart(6, '0')}`;
}

function positive(value, fallback) {
  return value > 0 ? value : fallback;
}

function child(element, name) {
  if (!element) return null;
  for (const node of element.children) if (node.nodeName === name) return node;
  return null;
}

// Attribute access with the file's conventions: "True"/"False", decimal numbers, either decimal
// separator.
class Values {
  constructor(element) {
    this.element = element;
  }

  text(name, fallback) {
    const value = this.element && this.element.getAttribute(name);
    return value === null || value === undefined ? fallback : value;
  }

  number(name, fallback) {
    const raw = this.text(name, null);
    if (raw === null || raw.trim() === '') return fallback;
    const value = Number(raw.trim().replace(',', '.'));
    return Number.isNaN(value) ? fallback : value;
  }

  int(name, fallback) {
    return Math.round(this.number(name, fallback));
  }

  bool(name, fallback) {
    const value = this.text(name, null);
    return value === null ? fallback : value.toLowerCase() === 'true';
  }
}
