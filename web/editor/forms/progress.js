// Renders the host's progress windows: a line of text and a bar, updated as the work goes on.
import { registerFormRenderer } from './modalLayer.js';

registerFormRenderer('progress', (body, form) => {
  const text = document.createElement('p');
  text.className = 'progress-text';
  const bar = document.createElement('div');
  bar.className = 'progress-bar';
  const fill = document.createElement('div');
  fill.className = 'progress-fill';
  bar.append(fill);
  body.append(text, bar);
  const show = (state) => {
    if (state.text !== undefined) text.textContent = state.text;
    if (state.percent !== undefined) {
      fill.style.width = `${Math.max(0, Math.min(100, Number(state.percent)))}%`;
      bar.dataset.percent = String(state.percent);
    }
  };
  show(form);
  body.parentElement.classList.add('progress-form');
  body.parentElement.update = show;
});
