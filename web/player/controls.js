// The navigation bar under the book: first, previous, the page number, next, last and full
// screen. It reflects the current view and starts turns through `navigate`.

const ICONS = {
  first: 'M6 5h2v14H6zM18 5v14l-9-7z',
  previous: 'M16 5v14l-10-7z',
  next: 'M8 5v14l10-7z',
  last: 'M16 5h2v14h-2zM6 5v14l9-7z',
  fullScreen: 'M4 9V4h5v2H6v3zm11-5h5v5h-2V6h-3zM4 15h2v3h3v2H4zm14 0h2v5h-5v-2h3z',
  exitFullScreen: 'M7 4h2v5H4V7h3zm8 0h2v3h3v2h-5zM4 15h5v5H7v-3H4zm11 0h5v2h-3v3h-2z',
};

const BUTTONS = [
  { name: 'first', title: 'First Page' },
  { name: 'previous', title: 'Previous Page' },
  { name: 'label' },
  { name: 'next', title: 'Next Page' },
  { name: 'last', title: 'Last Page' },
  { name: 'fullScreen', title: 'FullScreen' },
];

export class ControlBar {
  constructor({ onCommand }) {
    this.element = document.createElement('nav');
    this.element.className = 'lw-bar lw-noflip';
    this.buttons = {};
    for (const spec of BUTTONS) {
      if (spec.name === 'label') {
        this.label = document.createElement('output');
        this.label.className = 'lw-page-number';
        this.label.setAttribute('aria-live', 'polite');
        this.element.append(this.label);
        continue;
      }
      const button = document.createElement('button');
      button.type = 'button';
      button.className = `lw-button lw-${spec.name}`;
      button.title = spec.title;
      button.setAttribute('aria-label', spec.title);
      button.innerHTML = icon(ICONS[spec.name]);
      button.addEventListener('click', () => onCommand(spec.name));
      this.buttons[spec.name] = button;
      this.element.append(button);
    }
  }

  update({ label, atStart, atEnd }) {
    this.label.textContent = label;
    this.buttons.first.disabled = atStart;
    this.buttons.previous.disabled = atStart;
    this.buttons.next.disabled = atEnd;
    this.buttons.last.disabled = atEnd;
  }

  setFullScreen(on) {
    const button = this.buttons.fullScreen;
    button.innerHTML = icon(on ? ICONS.exitFullScreen : ICONS.fullScreen);
    button.title = on ? 'Exit FullScreen' : 'FullScreen';
    button.setAttribute('aria-label', button.title);
  }
}

function icon(path) {
  return `<svg viewBox="0 0 24 24" aria-hidden="true"><path d="${path}"/></svg>`;
}
