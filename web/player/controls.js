// The control bar: the buttons of the project's control-button set, in the set's order, with its
// icons, colours and hints, on the bottom band; the page number with go-to; the top band behind
// the title. Every button has an accessible name (its hint); hints show as tool-tips only when the
// project's ShowHint is on. It reflects the book's state and runs commands through `onCommand`.

import { hintText } from './buttonSet.js';
import { paintBarSkin } from './barSkin.js';

const SVG = 'http://www.w3.org/2000/svg';

export class ControlBar {
  // `set`: a read button set (buttonSet.js); `hints`: the project's hint properties; `hidden`: the
  // actions this book cannot offer (no thumbnail page, no download link, no sound); `goTo(number)`
  // turns to a page number.
  constructor({ set, hints = {}, showHint = true, hidden = [], onCommand, goTo = () => false }) {
    this.set = set;
    this.hints = hints;
    this.showHint = showHint;
    this.topElement = document.createElement('div');
    this.topElement.className = 'lw-bar-top';
    this.element = document.createElement('nav');
    this.element.className = 'lw-bar lw-noflip';
    this.element.setAttribute('aria-label', 'Book controls');
    this.element.dataset.buttonSet = set.name;
    this.row = document.createElement('div');
    this.row.className = `lw-bar-row lw-shape-${set.shape}`;
    const c = set.colors;
    for (const [name, value] of Object.entries({
      '--lw-icon': c.icon, '--lw-icon-hover': c.hover, '--lw-face': c.face, '--lw-face-hover': c.faceHover,
      '--lw-label': c.label, '--lw-label-background': c.labelBackground,
      '--lw-button-size': `${set.size}px`, '--lw-icon-size': `${set.icon}px`, '--lw-gap': `${set.gap}px`,
    })) this.row.style.setProperty(name, value);
    this.element.append(this.row);
    this.buttons = {};
    this.active = {};
    for (const item of set.buttons) {
      if (hidden.includes(item.action) || this.buttons[item.action]) continue;
      if (item.action === 'separator') {
        const line = document.createElement('span');
        line.className = 'lw-separator';
        line.setAttribute('aria-hidden', 'true');
        this.row.append(line);
      } else if (item.action === 'pageNumber') {
        this.row.append(this.pageField(goTo));
        this.buttons.pageNumber = this.label;
      } else {
        const button = document.createElement('button');
        button.type = 'button';
        // The zoom button's class keeps clear of the book's zoom layer (".lw-zoom").
        button.className = `lw-button lw-${item.action === 'zoom' ? 'zoom-button' : item.action}`;
        button.dataset.action = item.action;
        button.addEventListener('click', () => onCommand(item.action));
        this.buttons[item.action] = button;
        this.row.append(button);
        this.show(item, false);
      }
    }
    this.items = new Map(set.buttons.map((item) => [item.action, item]));
  }

  // The page number: a field showing "current / count"; a click (or Enter) opens an input where a
  // page number and Enter turn there.
  pageField(goTo) {
    const field = document.createElement('span');
    field.className = 'lw-page-field';
    this.label = document.createElement('output');
    this.label.className = 'lw-page-number';
    this.label.setAttribute('aria-live', 'polite');
    this.label.tabIndex = 0;
    this.label.setAttribute('role', 'button');
    this.label.setAttribute('aria-label', 'Page number: go to a page');
    const input = document.createElement('input');
    input.className = 'lw-goto';
    input.type = 'text';
    input.inputMode = 'numeric';
    input.setAttribute('aria-label', 'Go to page');
    input.hidden = true;
    const open = () => {
      input.value = '';
      input.placeholder = this.label.textContent;
      this.label.hidden = true;
      input.hidden = false;
      input.focus();
    };
    const close = () => {
      input.hidden = true;
      this.label.hidden = false;
    };
    this.label.addEventListener('click', open);
    this.label.addEventListener('keydown', (event) => {
      if (event.key === 'Enter' || event.key === ' ') {
        event.preventDefault();
        open();
      }
    });
    input.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        const number = Number.parseInt(input.value.trim(), 10);
        if (Number.isInteger(number) && goTo(number)) close();
        else input.select();
      } else if (event.key === 'Escape') {
        close();
      }
    });
    input.addEventListener('blur', close);
    field.append(this.label, input);
    return field;
  }

  // The icon and hint of a button in its state.
  show(item, active) {
    const button = this.buttons[item.action];
    const hint = hintText(active && item.activeHint ? item.activeHint : item.hint, this.hints);
    button.setAttribute('aria-label', hint);
    if (this.showHint) button.title = hint;
    else button.removeAttribute('title');
    if (item.activeIcon) button.setAttribute('aria-pressed', String(active));
    const svg = document.createElementNS(SVG, 'svg');
    svg.setAttribute('viewBox', '0 0 24 24');
    svg.setAttribute('aria-hidden', 'true');
    const path = document.createElementNS(SVG, 'path');
    path.setAttribute('d', active && item.activeIcon ? item.activeIcon : item.icon);
    if (this.set.paint === 'stroke') {
      svg.classList.add('lw-stroke');
      svg.style.strokeWidth = String(this.set.strokeWidth);
    }
    svg.append(path);
    button.replaceChildren(svg);
  }

  // A button set made elsewhere plays as a movie in `box`, in the bar's place; the row of the
  // book's own buttons stays at its side.
  holdMovie(box) {
    box.className = 'lw-bar-movie';
    this.element.classList.add('lw-bar-with-movie');
    this.row.before(box);
  }

  // The movie's place is given back: the row stands alone again.
  dropMovie(box) {
    box.remove();
    this.element.classList.remove('lw-bar-with-movie');
  }

  // A two-state button (zoom, full screen, music, auto play) shows its other icon and hint.
  setActive(action, on) {
    this.active[action] = on;
    const item = this.items.get(action);
    if (item && this.buttons[action]) this.show(item, on);
  }

  setFullScreen(on) {
    this.setActive('fullScreen', on);
  }

  update({ label, atStart, atEnd }) {
    if (this.label) this.label.textContent = label;
    for (const [action, off] of [['first', atStart], ['previous', atStart], ['next', atEnd], ['last', atEnd]]) {
      if (this.buttons[action]) this.buttons[action].disabled = off;
    }
  }

  // A row wider than the stage (less a margin) is drawn smaller; call once the bar is on the page.
  fit(stageWidth) {
    const width = this.row.scrollWidth;
    this.row.style.transform = width > stageWidth - 40 ? `scale(${(stageWidth - 40) / width})` : '';
  }

  // The bar backgrounds: with `useBg` the top band behind the title and the bottom band behind
  // the buttons are painted; `url(resource)` resolves to the picture's address. Call once the
  // bar is on the page (the canvas takes the band's size).
  paint({ useBg, top, bottom }, url) {
    this.element.classList.toggle('lw-bar-plain', !useBg);
    this.topElement.hidden = !useBg;
    if (!useBg) return;
    for (const [band, background] of [[this.topElement, top], [this.element, bottom]]) {
      paintBarSkin(band, background, null);
      if (background.useFile && background.resource) {
        url(background.resource).then((address) => {
          const image = new Image();
          image.onload = () => paintBarSkin(band, background, image);
          image.src = address;
        }, () => {});
      }
    }
  }
}
