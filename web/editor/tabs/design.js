// The Design tab: the template gallery (built-in and the user's), the backgrounds of the stage,
// covers, pages and control bar (colour, opacity, a picture tiled or stretched), the thumbnail and
// contents pages, the title and the page texts, and the scene effect; beside them a live preview
// drawn by the book player itself from the editor's copy of the project. Every change sends its
// request and "f2d_projectChange", and makes the same change in the editor's copy.
import { FONT_NAMES } from '/web/player/fonts.js';
import { MediaFiles } from '/web/player/mediaFiles.js';
import { showProject } from '/web/player/player.js';
import { displayName, fileAddress } from '../programFiles.js';
import * as look from './look.js';
import { ControlBarDesign, PICK_REQUESTS } from './controlBarDesign.js';

const BACKGROUND_TARGETS = [
  { key: 'SWFBg', caption: 'Stage', hint: 'Behind the book', alpha: true, picture: true },
  { key: 'CoverBg', caption: 'Covers', hint: 'Front and back cover', picture: true },
  { key: 'PageBg', caption: 'Pages', hint: 'Inner pages, thumbnail and contents pages', picture: true },
];

function element(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes)) {
    if (key === 'class') node.className = value;
    else if (key === 'text') node.textContent = value;
    else if (value === true) node.setAttribute(key, '');
    else if (value !== false && value !== undefined) node.setAttribute(key, value);
  }
  node.append(...children);
  return node;
}

function loadStyles() {
  if (document.querySelector('link[data-design-styles]')) return;
  const link = element('link', { rel: 'stylesheet', href: '/web/editor/tabs/design.css' });
  link.dataset.designStyles = '1';
  document.head.append(link);
}

// The style file a template thumbnail stands for: the same name with ".xml".
export function styleFileOf(thumbnail) {
  return String(thumbnail).replace(/\.[^./\\]*$/, '.xml');
}

// The effect file a scene-effect preview stands for: the same name with ".swf".
export function effectFileOf(preview) {
  return String(preview).replace(/\.[^./\\]*$/, '.swf');
}

// The catalogue's lists: built-in and saved templates, scene-effect previews.
export function readCatalogue(text) {
  const doc = new DOMParser().parseFromString(text, 'application/xml');
  const names = (selector) => [...doc.querySelectorAll(selector)].map((node) => node.textContent);
  return {
    templates: names('files > Template > Default > FileName'),
    custom: names('files > Template > Custom > FileName'),
    buttons: names('files > ControlBtn > FileName'),
    effects: names('files > SceneEffect > FileName'),
  };
}

export class DesignTab {
  constructor({ bridge, root, projectDoc, onLookChanged = () => {} }) {
    this.bridge = bridge;
    this.projectDoc = projectDoc;
    this.onLookChanged = onLookChanged;
    this.catalogue = { templates: [], custom: [], buttons: [], effects: [] };
    this.preview = null;
    this.dirty = true;
    this.renders = 0;
    loadStyles();
    this.build(root);
    this.bridge.listen('d2f_InitViewer', (text) => this.showCatalogue(text));
    this.bridge.listen('d2f_LoadProject', () => this.projectReplaced());
    this.bridge.listen('d2f_BtnAddPhotoFileClick', () => this.projectReplaced());
    this.bridge.listen('d2f_respLoadStyleFile', (styleText) => this.styleApplied(styleText));
    this.bridge.listen('d2f_SendFilePath2Flash', (file, key) => this.fileChosen(file, key));
    for (const [key, request] of Object.entries(PICK_REQUESTS)) this.bridge.listen(request, (file) => this.controlBar.backgroundPicked(key, file));
    this.bridge.listen('d2f_ControlBarFormSelect', (...args) => this.controlBar.barPicked(args));
  }

  // Adds a handler without taking the request from another part of the page.
  get doc() {
    return this.projectDoc();
  }

  // One change: its request, the modified mark, the same change in the editor's copy. Booleans
  // travel as "true"/"false" text (an empty <true/> element reads as an empty text).
  change(name, args, apply) {
    this.bridge.call(name, ...args.map((arg) => (typeof arg === 'boolean' ? String(arg) : arg)));
    this.bridge.call('f2d_projectChange');
    if (this.doc) apply(this.doc);
    this.lookChanged();
  }

  lookChanged() {
    this.onLookChanged();
    this.refresh();
    this.schedulePreview();
  }

  build(root) {
    this.gallery = element('div', { class: 'template-gallery', id: 'templateGallery', role: 'list' });
    this.customGallery = element('div', { class: 'template-gallery custom', id: 'customTemplates', role: 'list' });
    this.customEmpty = element('p', { class: 'design-note', text: 'Your own templates appear here: File → Save As Template...' });
    const templates = section('templates', 'Templates', 'Apply a look with one click: backgrounds, colours and control bar.',
      this.gallery, element('h4', { class: 'design-subtitle', text: 'My templates' }), this.customEmpty, this.customGallery);

    this.backgroundRows = BACKGROUND_TARGETS.map((target) => this.backgroundRow(target));
    const backgrounds = section('backgrounds', 'Backgrounds', 'A colour, or a picture tiled or stretched.', ...this.backgroundRows.map((row) => row.element));

    this.useThumb = checkbox('useThumbPage', 'Thumbnail and contents pages after the cover');
    this.labelColor = colorInput('labelColor', 'Label colour', true);
    const sendThumb = () => this.change('f2d_UseThumbChange', [this.useThumb.input.checked, look.colorNumber(this.labelColor.input.value)],
      (doc) => look.changeUseThumb(doc, this.useThumb.input.checked, look.colorNumber(this.labelColor.input.value)));
    this.useThumb.input.addEventListener('change', sendThumb);
    this.labelColor.input.addEventListener('change', sendThumb);
    const thumbs = section('thumbs', 'Thumbnail pages', 'Pictures and captions of every page, a click away.',
      element('div', { class: 'design-row' }, this.useThumb.element, this.labelColor.element));

    this.useTitle = checkbox('useTitle', 'Show the title');
    this.titleText = element('input', { type: 'text', name: 'titleText', class: 'design-text', 'aria-label': 'Title', placeholder: 'Title of the book' });
    this.titleLink = element('input', { type: 'url', name: 'titleLink', class: 'design-text', 'aria-label': 'Title link', placeholder: 'https://… (optional link)' });
    this.titleStyle = textStyleControls('title');
    const sendTitle = () => {
      const style = this.titleStyle.read();
      const text = this.titleText.value;
      const url = this.titleLink.value.trim();
      this.change('f2d_TitleTextChange', [text, style.fontName, style.size, style.color, style.bold, style.italic, style.underline, url],
        (doc) => look.changeTitleText(doc, text, style, url));
    };
    for (const input of [this.titleText, this.titleLink]) input.addEventListener('change', sendTitle);
    this.titleStyle.onChange(sendTitle);
    const titleSection = section('title', 'Title', 'Above the book; a link makes it clickable.',
      this.useTitle.element, this.titleText, this.titleStyle.element, this.titleLink);

    this.usePageText = checkbox('usePageText', 'Show page texts (captions)');
    this.pageStyle = textStyleControls('pageText');
    this.pageStyle.onChange(() => {
      const style = this.pageStyle.read();
      this.change('f2d_PageTextChange', [style.fontName, style.size, style.color, style.bold, style.italic, style.underline],
        (doc) => look.changePageText(doc, style));
    });
    const sendSwitches = () => this.change('f2d_UseTitle', [this.useTitle.input.checked, this.usePageText.input.checked],
      (doc) => look.changeUseTitle(doc, this.useTitle.input.checked, this.usePageText.input.checked));
    this.useTitle.input.addEventListener('change', sendSwitches);
    this.usePageText.input.addEventListener('change', sendSwitches);
    const pageTextSection = section('pageText', 'Page texts', 'Each page\'s caption along its foot.', this.usePageText.element, this.pageStyle.element);

    this.effects = element('div', { class: 'effect-gallery', id: 'effectGallery', role: 'list' });
    const effects = section('effects', 'Scene effect', 'Falling snow, petals, hearts… over the book.', this.effects);

    this.controlBar = new ControlBarDesign(this);
    this.controls = element('div', { class: 'design-controls', id: 'designControls' },
      templates, backgrounds, this.controlBar.element, thumbs, titleSection, pageTextSection, effects);
    this.previewRoot = element('div', { class: 'design-preview-book', id: 'designPreviewBook' });
    this.previewNote = element('p', { class: 'design-preview-note', text: 'Add pages to see your book here.' });
    const previewFrame = element('div', { class: 'design-preview', id: 'designPreview' },
      element('div', { class: 'design-preview-caption', text: 'Preview' }), this.previewRoot, this.previewNote);
    this.element = element('div', { class: 'design-tab', id: 'designTab', 'data-renders': '0' }, this.controls, previewFrame);
    root.append(this.element);
    new IntersectionObserver((entries) => {
      this.visible = entries.some((entry) => entry.isIntersecting);
      if (this.visible && this.dirty) this.schedulePreview(0);
    }).observe(previewFrame);
    this.showEffects();
    this.refresh();
  }

  backgroundRow(target) {
    const color = colorInput(`${target.key}Color`, `${target.caption} colour`);
    const alpha = element('input', { type: 'range', min: '0', max: '10', step: '1', name: `${target.key}Alpha`, 'aria-label': `${target.caption} opacity`, title: 'Opacity', class: 'design-alpha' });
    const mode = element('select', { name: `${target.key}Mode`, 'aria-label': `${target.caption} background`, class: 'design-select' },
      element('option', { value: 'color', text: 'Colour' }),
      element('option', { value: 'tile', text: 'Picture, tiled' }),
      element('option', { value: 'stretch', text: 'Picture, stretched' }));
    const choose = element('button', { type: 'button', class: 'design-button', name: `${target.key}File`, text: 'My own picture…', title: 'Choose a picture file of your own' });
    const fileName = element('span', { class: 'design-file', text: '' });
    const gallery = element('button', { type: 'button', class: 'design-button design-gallery', name: `${target.key}Gallery`, text: '▦',
      title: 'Choose from the installed pictures', 'aria-label': `${target.caption}: choose from the installed pictures` });
    gallery.addEventListener('click', () => this.bridge.call('f2d_ShowThumbForm', target.key));
    const row = element('div', { class: 'design-background', 'data-target': target.key },
      element('div', { class: 'design-background-name' }, element('strong', { text: target.caption }), element('small', { text: target.hint })),
      color.element, target.alpha ? alpha : '', mode, target.picture ? gallery : '', target.picture ? choose : '', fileName);
    color.input.addEventListener('change', () => {
      const value = look.colorNumber(color.input.value);
      if (target.key === 'SWFBg') {
        this.change('f2d_SWFBackgroundChange', [value, Number(alpha.value)], (doc) => look.changeStageBackground(doc, value, Number(alpha.value)));
      } else {
        this.change('f2d_StyleColorChange', [value, target.key], (doc) => look.changeStyleColor(doc, value, target.key));
      }
    });
    alpha.addEventListener('change', () => {
      const value = look.colorNumber(color.input.value);
      this.change('f2d_SWFBackgroundChange', [value, Number(alpha.value)], (doc) => look.changeStageBackground(doc, value, Number(alpha.value)));
    });
    mode.addEventListener('change', () => {
      const useFile = mode.value !== 'color';
      const fill = useFile ? mode.value : (look.targetBackground(this.doc, target.key)?.getAttribute('FillType') || 'stretch');
      this.change('f2d_UseBg', [useFile, fill, target.key], (doc) => look.changeUseBackground(doc, useFile, fill, target.key));
    });
    choose.addEventListener('click', () => this.bridge.call('f2d_FileDialogClick', 'd2f_SendFilePath2Flash', target.key));
    return { target, element: row, color, alpha, mode, fileName };
  }

  // A picture the host's file dialog gave for a target: named in the copy, then switched on.
  fileChosen(file, key) {
    const row = this.backgroundRows.find((r) => r.target.key === key);
    if (!row || !this.doc) return;
    look.chooseBackgroundFile(this.doc, key, file);
    const fill = row.mode.value === 'color' ? 'stretch' : row.mode.value;
    this.change('f2d_UseBg', [true, fill, key], (doc) => look.changeUseBackground(doc, true, fill, key));
  }

  showCatalogue(text) {
    this.catalogue = readCatalogue(text);
    this.gallery.replaceChildren(...this.catalogue.templates.map((file) => this.templateCard(file, false)));
    this.customGallery.replaceChildren(...this.catalogue.custom.map((file) => this.templateCard(file, true)));
    this.customEmpty.hidden = this.catalogue.custom.length > 0;
    this.controlBar.showSets(this.catalogue.buttons);
    this.showEffects();
    this.refresh();
  }

  templateCard(thumbnail, custom) {
    const name = displayName(thumbnail);
    const picture = element('img', { class: 'template-picture', src: fileAddress(thumbnail), alt: '', loading: 'lazy' });
    const frame = element('span', { class: 'template-frame' }, picture, element('span', { class: 'template-initial', text: name.charAt(0) }));
    picture.addEventListener('error', () => frame.classList.add('missing'));
    const card = element('button', { type: 'button', class: `template-card${custom ? ' custom' : ''}`, role: 'listitem',
      'data-template': name, 'data-style': styleFileOf(thumbnail), title: `Apply the ${name} template` },
    frame, element('span', { class: 'template-name', text: name }));
    card.addEventListener('click', () => this.applyTemplate(card));
    return card;
  }

  applyTemplate(card) {
    for (const other of this.element.querySelectorAll('.template-card')) other.classList.toggle('applying', other === card);
    // A style the host cannot read gets its message and no answer: the card stops waiting.
    setTimeout(() => card.classList.remove('applying'), 5000);
    this.bridge.call('f2d_loadStyleFile', card.dataset.style);
    this.bridge.call('f2d_projectChange');
  }

  styleApplied(styleText) {
    for (const card of this.element.querySelectorAll('.template-card.applying')) card.classList.remove('applying');
    if (this.doc && look.applyStyle(this.doc, styleText)) this.lookChanged();
  }

  showEffects() {
    const none = this.effectCard('', 'None');
    this.effects.replaceChildren(none, ...this.catalogue.effects.map((preview) => this.effectCard(effectFileOf(preview), displayName(preview), preview)));
  }

  effectCard(file, name, preview) {
    const frame = element('span', { class: 'effect-frame' });
    if (preview) {
      const picture = element('img', { src: fileAddress(preview), alt: '', loading: 'lazy' });
      picture.addEventListener('error', () => frame.classList.add('missing'));
      frame.append(picture);
    } else {
      frame.classList.add('none');
    }
    const card = element('button', { type: 'button', class: 'effect-card', role: 'listitem', 'data-effect': name, 'data-file': file, title: name },
      frame, element('span', { class: 'effect-name', text: name }));
    card.addEventListener('click', () => this.change('f2d_SceneEffectChange', [file], (doc) => look.changeSceneEffect(doc, file)));
    return card;
  }

  projectReplaced() {
    this.refresh();
    this.schedulePreview();
  }

  // Shows the copy's values in the controls.
  refresh() {
    const doc = this.doc;
    if (!doc) return;
    const root = doc.documentElement;
    for (const row of this.backgroundRows) {
      const background = row.target.key === 'SWFBg' ? look.at(doc, 'Background') : look.targetBackground(doc, row.target.key);
      if (!background) continue;
      row.color.input.value = look.colorText(background.getAttribute('Color'));
      row.alpha.value = background.getAttribute('Alpha') ?? '10';
      const useFile = look.isTrue(background, 'UseFile');
      row.mode.value = useFile ? (background.getAttribute('FillType') === 'tile' ? 'tile' : 'stretch') : 'color';
      const file = background.getAttribute('SrcFileName') || '';
      row.fileName.textContent = file ? displayName(file) : '';
      row.fileName.title = file;
    }
    this.controlBar.refresh(doc);
    this.useThumb.input.checked = look.isTrue(root, 'UseThumbPage', true);
    this.labelColor.input.value = look.colorText(look.at(doc, 'ThumbPage')?.getAttribute('LabelColor') ?? 0x202020);
    this.useTitle.input.checked = look.isTrue(root, 'UseTitle', true);
    this.usePageText.input.checked = look.isTrue(root, 'UsePageText', true);
    const title = look.at(doc, 'TitleText');
    if (document.activeElement !== this.titleText) this.titleText.value = title?.getAttribute('Text') ?? '';
    if (document.activeElement !== this.titleLink) this.titleLink.value = title?.getAttribute('URL') ?? '';
    this.titleStyle.show(look.readStyle(title));
    this.pageStyle.show(look.readStyle(look.at(doc, 'PageText')));
    const styleFile = (root.getAttribute('StyleFile') || '').replace(/\\/g, '/');
    for (const card of this.element.querySelectorAll('.template-card')) {
      card.setAttribute('aria-pressed', String(styleFile !== '' && card.dataset.style.replace(/\\/g, '/') === styleFile));
    }
    const effect = (look.at(doc, 'SceneEffect')?.getAttribute('SrcFileName') || '').replace(/\\/g, '/');
    for (const card of this.effects.children) {
      card.setAttribute('aria-pressed', String(card.dataset.file.replace(/\\/g, '/') === effect));
    }
  }

  // The host's settings dialogs changed the book settings: the preview follows.
  settingsChanged(xml) {
    if (this.doc && look.applySettings(this.doc, xml)) this.schedulePreview();
  }

  schedulePreview(delay = 250) {
    this.dirty = true;
    clearTimeout(this.previewTimer);
    if (!this.visible) return;
    this.previewTimer = setTimeout(() => this.renderPreview(), delay);
  }

  // Draws the book again from the copy, on the same view as before.
  async renderPreview() {
    const doc = this.doc;
    if (!doc) return;
    this.dirty = false;
    const view = Number(this.previewRoot.dataset.lwView || 0);
    this.preview?.close();
    this.preview = null;
    const hasPages = look.bookPages(doc).length > 0;
    this.previewNote.hidden = hasPages;
    const root = element('div', { class: 'design-preview-book', id: 'designPreviewBook' });
    this.previewRoot.replaceWith(root);
    this.previewRoot = root;
    try {
      this.preview = await showProject({
        root, projectText: new XMLSerializer().serializeToString(doc), resources: new MediaFiles(fileAddress), view,
      });
      this.renders += 1;
      this.element.dataset.renders = String(this.renders);
    } catch (error) {
      root.textContent = `The preview cannot be shown: ${error.message}`;
    }
  }
}

function section(name, title, note, ...content) {
  return element('section', { class: 'design-section', 'data-section': name },
    element('h3', { class: 'design-title', text: title }), element('p', { class: 'design-note', text: note }), ...content);
}

function checkbox(name, caption) {
  const input = element('input', { type: 'checkbox', name });
  return { input, element: element('label', { class: 'design-check' }, input, element('span', { text: caption })) };
}

// A colour well; `shown` puts its caption beside it.
function colorInput(name, caption, shown = false) {
  const input = element('input', { type: 'color', name, 'aria-label': caption, title: caption, class: 'design-color' });
  return { input, element: element('label', { class: 'design-color-label' }, input, shown ? element('span', { text: caption }) : '') };
}

// Font, size, colour, bold, italic and underline of a text.
function textStyleControls(prefix) {
  const font = element('select', { name: `${prefix}Font`, class: 'design-select', 'aria-label': 'Font' },
    ...FONT_NAMES.map((name) => element('option', { value: name, text: name, style: '' })));
  const size = element('input', { type: 'number', min: '6', max: '96', name: `${prefix}Size`, class: 'design-size', 'aria-label': 'Size' });
  const color = colorInput(`${prefix}Color`, 'Text colour');
  const toggle = (name, caption, label) => {
    const input = element('input', { type: 'checkbox', name: `${prefix}${name}`, 'aria-label': caption });
    return { input, element: element('label', { class: `design-toggle toggle-${name.toLowerCase()}`, title: caption }, input, element('span', { text: label })) };
  };
  const bold = toggle('Bold', 'Bold', 'B');
  const italic = toggle('Italic', 'Italic', 'I');
  const underline = toggle('Underline', 'Underline', 'U');
  const row = element('div', { class: 'design-row design-text-style' }, font, size, color.element, bold.element, italic.element, underline.element);
  return {
    element: row,
    read: () => ({
      fontName: font.value,
      size: Math.min(Math.max(Math.round(Number(size.value) || 12), 6), 96),
      color: look.colorNumber(color.input.value),
      bold: bold.input.checked,
      italic: italic.input.checked,
      underline: underline.input.checked,
    }),
    show(style) {
      if (![...font.options].some((option) => option.value === style.fontName)) font.append(element('option', { value: style.fontName, text: style.fontName }));
      font.value = style.fontName;
      size.value = String(style.size);
      color.input.value = look.colorText(style.color);
      bold.input.checked = style.bold;
      italic.input.checked = style.italic;
      underline.input.checked = style.underline;
    },
    onChange(handler) {
      for (const input of [font, size, color.input, bold.input, italic.input, underline.input]) input.addEventListener('change', handler);
    },
  };
}

export function mountDesignTab(options) {
  return new DesignTab(options);
}
