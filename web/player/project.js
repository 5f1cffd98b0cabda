// Reads the project text embedded in a package into the book the player shows: stage, page size,
// paper, covers, pages, backgrounds and title. Missing values take the project's defaults.

import { PackageError } from './bytes.js';
import { imageType } from './resources.js';

// Reads the project text; throws a PackageError naming what is wrong.
export function readProject(text) {
  const document = new DOMParser().parseFromString(text, 'application/xml');
  const failure = document.getElementsByTagName('parsererror')[0];
  if (failure) {
    throw new PackageError(`The book's project text cannot be read: ${failure.textContent.trim().split('\n')[0]}`);
  }
  const root = document.documentElement;
  if (root.nodeName !== 'Project') {
    throw new PackageError(`The book's project text starts with <${root.nodeName}>, not <Project>.`);
  }
  const settings = new Values(child(root, 'BookSetting'));
  const title = new Values(child(root, 'TitleText'));
  const pagesElement = child(root, 'BookPages');
  const pages = pagesElement ? children(pagesElement, 'TBookPage').map((e, i) => readFace(e, `page ${i + 1}`)) : [];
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
    title: {
      show: new Values(root).bool('UseTitle', true),
      text: title.text('Text', 'Ro Vura Dudo'),
      fontName: title.text('FontName', 'Tahoma'),
      fontSize: positive(title.int('FontSize', 16), 16),
      color: cssColor(title.int('FontColor', 0xEEEEEE)),
      bold: title.bool('Bold', false),
      italic: title.bool('Italic', false),
    },
    cover: readFace(child(root, 'Cover'), 'front cover'),
    backCover: readFace(child(root, 'BackCover'), 'back cover'),
    pages,
  };
}

const PAGE_BACKGROUND = { color: 0xF1F1CC, fillType: 'stretch' };

function readFace(element, label) {
  const photo = element && child(element, 'Photo');
  return {
    label,
    background: readBackground(element && child(element, 'Background'), PAGE_BACKGROUND),
    photo: photo ? readPhoto(photo) : null,
  };
}

function readPhoto(element) {
  const values = new Values(element);
  const fileType = values.text('FileType', 'photo');
  const fileName = fileType === 'swf' ? values.text('SrcFileName', '') : values.text('ModifiedFileName', '');
  return {
    fileType,
    caption: values.text('Caption', ''),
    link: values.text('URL', ''),
    linkTarget: values.text('URLTarget', '_blank'),
    resource: readResource(element, fileName),
  };
}

function readBackground(element, defaults) {
  const values = new Values(element);
  const fileName = values.text('SrcFileName', '');
  return {
    useFile: values.bool('UseFile', false),
    color: cssColor(values.int('Color', defaults.color)),
    alpha: alphaOf(values.number('Alpha', 10)),
    fillType: values.text('FillType', defaults.fillType),
    resource: element ? readResource(element, fileName) : null,
  };
}

// A resource exists when the object names a file and the package gave it bytes.
function readResource(element, fileName) {
  const info = new Values(child(element, 'StreamInfo'));
  const size = info.int('Size', 0);
  if (!fileName || size <= 0) return null;
  const name = fileName.split(/[\\/]/).pop();
  return { name, position: info.int('Position', 0), size, type: imageType(name) };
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

function children(element, name) {
  return [...element.children].filter((node) => node.nodeName === name);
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
