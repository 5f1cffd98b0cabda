// Renders the host's progress windows: a line of text and a bar, updated as the work goes on, and
// a Cancel button when the host's work can be stopped.
import { registerFormRenderer } from './modalLayer.js';
import { UI_CONTROL } from '../uiVocabulary.js';

registerFormRenderer('progress', (body, form, send) => {
  const text = document.createElement('p');
  text.className = 'progress-text';
  const bar = document.createElement('div');
  bar.className = 'progress-bar';
  const fill = document.createElement('div');
  fill.className = 'progress-fill';
  bar.append(fill);
  body.append(text, bar);
  const cancel = (form.controls ?? []).find((control) => control.type === UI_CONTROL.button);
  let button = null;
  if (cancel) {
    button = document.createElement('button');
    button.type = 'button';
    button.textContent = cancel.caption;
    button.dataset.control = cancel.name;
    button.className = 'progress-cancel';
    button.addEventListener('click', () => {
      button.disabled = true;
      send(cancel.name, 'click');
    });
    const buttons = document.createElement('div');
    buttons.className = 'host-form-buttons';
    buttons.append(button);
    body.append(buttons);
  }
  const show = (state) => {
    if (state.text !== undefined) text.textContent = state.text;
    if (state.cancelling && button) {
      button.disabled = true;
      button.textContent = 'Stopping...';
    }
    if (state.percent !== undefined) {
      fill.style.width = `${Math.max(0, Math.min(100, Number(state.percent)))}%`;
      bar.dataset.percent = String(state.percent);
    }
  };
  show(form);
  body.parentElement.classList.add('progress-form');
  body.parentElement.update = show;
});
