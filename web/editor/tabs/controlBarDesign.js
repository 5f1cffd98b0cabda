// The Design tab's control bar and pickers: the button-set chooser (the catalogue's previews; a
// click names the set's movie beside its preview), the bar-background picker, the switch that
// draws the bar backgrounds with their fill type, and the host's answers to every picker's pick,
// which the editor's copy takes over so the preview follows while a picker is open.
import { displayName, fileAddress } from '../programFiles.js';
import * as look from './look.js';

// The control-button set's movie a preview stands for: the same name with ".swf".
export function buttonSetFileOf(preview) {
  return String(preview).replace(/\.[^./\\]*$/, '.swf');
}

// What each background pick names in the copy (the host sets the same files).
const PICKED = {
  SWFBg: ['Background'],
  CoverBg: ['Cover/Background', 'BackCover/Background'],
  BackCoverBg: ['Cover/Background', 'BackCover/Background'],
  ThumbBg: ['ThumbPage/Background'],
  TableContentBg: ['TableContentPage/Background'],
};

export function pickBackground(doc, key, file) {
  if (key === 'PageBg') {
    look.chooseBackgroundFile(doc, 'PageBg', file);
    return;
  }
  for (const path of PICKED[key] ?? []) look.at(doc, path)?.setAttribute('SrcFileName', file);
}

export function pickControlBar(doc, [top, bottom, name, left, right, topMargin, bottomMargin]) {
  const margins = { Left: left, Right: right, Top: topMargin, Bottom: bottomMargin };
  for (const [path, file] of [['ControlButton/TopBackground', top], ['ControlButton/BottomBackground', bottom]]) {
    const bar = look.at(doc, path);
    if (!bar) continue;
    bar.setAttribute('SrcFileName', file);
    bar.setAttribute('Name', name);
    for (const [attribute, value] of Object.entries(margins)) bar.setAttribute(attribute, String(value));
  }
}

export function changeUseControlBar(doc, useBg, useFile, fillType) {
  const bar = look.at(doc, 'ControlButton');
  bar?.setAttribute('UseBg', useBg ? 'True' : 'False');
  for (const name of ['TopBackground', 'BottomBackground']) {
    const background = look.child(bar, name);
    background?.setAttribute('UseFile', useFile ? 'True' : 'False');
    background?.setAttribute('FillType', fillType);
  }
}

function element(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes)) {
    if (key === 'class') node.className = value;
    else if (key === 'text') node.textContent = value;
    else if (value !== false && value !== undefined) node.setAttribute(key, value);
  }
  node.append(...children);
  return node;
}

export class ControlBarDesign {
  // `tab`: the Design tab (its bridge, its copy, its change()).
  constructor(tab) {
    this.tab = tab;
    this.sets = element('div', { class: 'button-set-gallery', id: 'buttonSetGallery', role: 'list' });
    this.useBg = element('input', { type: 'checkbox', name: 'useBarBackground' });
    this.useFile = element('select', { name: 'barBackgroundMode', class: 'design-select', 'aria-label': 'Bar background' },
      element('option', { value: 'color', text: 'Colour' }),
      element('option', { value: 'stretch', text: 'Picture, stretched' }),
      element('option', { value: 'tile', text: 'Picture, tiled' }));
    this.color = element('input', { type: 'color', name: 'ControlBarColor', class: 'design-color', 'aria-label': 'Bar colour', title: 'Bar colour' });
    this.color.addEventListener('change', () => {
      const value = look.colorNumber(this.color.value);
      this.tab.change('f2d_StyleColorChange', [value, 'ControlBar'], (doc) => look.changeStyleColor(doc, value, 'ControlBar'));
    });
    this.choose = element('button', { type: 'button', class: 'design-button', name: 'chooseControlBar', text: 'Choose a bar…',
      title: 'Choose one of the installed bars' });
    this.barName = element('span', { class: 'design-file', id: 'controlBarName' });
    const sendUse = () => {
      const useFile = this.useFile.value !== 'color';
      const fill = useFile ? this.useFile.value : this.fillType();
      this.tab.change('f2d_UseCtrlBg', [this.useBg.checked, useFile, fill], (doc) => changeUseControlBar(doc, this.useBg.checked, useFile, fill));
    };
    this.useBg.addEventListener('change', sendUse);
    this.useFile.addEventListener('change', sendUse);
    this.choose.addEventListener('click', () => this.tab.bridge.call('f2d_ShowThumbForm', 'ControlBar'));
    this.element = element('section', { class: 'design-section', 'data-section': 'controlBar' },
      element('h3', { class: 'design-title', text: 'Control bar' }),
      element('p', { class: 'design-note', text: 'The buttons under the book and the bars behind them.' }),
      element('h4', { class: 'design-subtitle', text: 'Buttons' }), this.sets,
      element('h4', { class: 'design-subtitle', text: 'Bar' }),
      element('div', { class: 'design-row' },
        element('label', { class: 'design-check' }, this.useBg, element('span', { text: 'Draw the bars' })), this.color, this.useFile, this.choose),
      this.barName);
  }

  fillType() {
    return look.at(this.tab.doc, 'ControlButton/BottomBackground')?.getAttribute('FillType') || 'stretch';
  }

  showSets(previews) {
    this.sets.replaceChildren(...previews.map((preview) => {
      const file = buttonSetFileOf(preview);
      const name = displayName(preview);
      const picture = element('img', { src: fileAddress(preview), alt: '', loading: 'lazy' });
      const frame = element('span', { class: 'button-set-frame' }, picture);
      picture.addEventListener('error', () => frame.classList.add('missing'));
      const card = element('button', { type: 'button', class: 'button-set-card', role: 'listitem', 'data-set': name, 'data-file': file,
        title: `Use the ${name} buttons` }, frame, element('span', { class: 'button-set-name', text: name }));
      card.addEventListener('click', () => this.tab.change('f2d_CtrlButtonChange', [file],
        (doc) => look.at(doc, 'ControlButton')?.setAttribute('SrcFileName', file)));
      return card;
    }));
  }

  refresh(doc) {
    const bar = look.at(doc, 'ControlButton');
    const bottom = look.child(bar, 'BottomBackground');
    this.useBg.checked = look.isTrue(bar, 'UseBg', true);
    this.color.value = look.colorText(bottom?.getAttribute('Color') ?? 0x303030);
    const useFile = look.isTrue(bottom, 'UseFile');
    this.useFile.value = useFile ? (bottom.getAttribute('FillType') === 'tile' ? 'tile' : 'stretch') : 'color';
    const top = look.child(bar, 'TopBackground');
    const file = top?.getAttribute('SrcFileName') || '';
    this.barName.textContent = file ? `Bar ${top.getAttribute('Name') || displayName(file)}` : '';
    this.barName.title = file;
    const set = (bar?.getAttribute('SrcFileName') || '').replace(/\\/g, '/');
    for (const card of this.sets.children) card.setAttribute('aria-pressed', String(card.dataset.file.replace(/\\/g, '/') === set));
  }

  // A pick in a picker, as the host tells it: the copy takes it over; a picture chosen for a
  // target that shows a colour is switched on, as a file chosen in the file dialog is.
  backgroundPicked(key, file) {
    const doc = this.tab.doc;
    if (!doc) return;
    pickBackground(doc, key, file);
    const row = this.tab.backgroundRows.find((r) => r.target.key === key);
    if (row && row.mode.value === 'color' && file) {
      this.tab.change('f2d_UseBg', [true, 'stretch', key], (copy) => look.changeUseBackground(copy, true, 'stretch', key));
    } else {
      this.tab.bridge.call('f2d_projectChange');
      this.tab.lookChanged();
    }
  }

  barPicked(args) {
    const doc = this.tab.doc;
    if (!doc) return;
    pickControlBar(doc, args);
    const bar = look.at(doc, 'ControlButton');
    if (args[0] && (!look.isTrue(bar, 'UseBg', true) || !look.isTrue(look.child(bar, 'BottomBackground'), 'UseFile'))) {
      const fill = this.fillType();
      this.tab.change('f2d_UseCtrlBg', [true, true, fill], (copy) => changeUseControlBar(copy, true, true, fill));
    } else {
      this.tab.bridge.call('f2d_projectChange');
      this.tab.lookChanged();
    }
  }
}

// The requests a picker's pick sends to the editor, by target key.
export const PICK_REQUESTS = {
  SWFBg: 'd2f_ThumbFormSelect_SWFBg',
  PageBg: 'd2f_ThumbFormSelect_PageBg',
  ThumbBg: 'd2f_ThumbFormSelect_ThumbBg',
  TableContentBg: 'd2f_ThumbFormSelect_TableContentBg',
  CoverBg: 'd2f_ThumbFormSelect_CoverBg',
  BackCoverBg: 'd2f_ThumbFormSelect_BackCoverBg',
};
