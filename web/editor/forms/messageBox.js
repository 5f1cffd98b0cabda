// Renders the host's message boxes: icon, text and the button set; a click reports the button.
import { registerFormRenderer } from './modalLayer.js';
import { UI_CONTROL } from '../uiVocabulary.js';

const ICONS = { information: 'i', warning: '!', error: '×', question: '?', none: '' };

registerFormRenderer('messageBox', (body, form, send) => {
  const row = document.createElement('div');
  row.className = 'message-box';
  if (form.icon && form.icon !== 'none') {
    const icon = document.createElement('span');
    icon.className = `message-icon icon-${form.icon}`;
    icon.textContent = ICONS[form.icon] ?? '';
    row.append(icon);
  }
  const text = document.createElement('p');
  text.className = 'message-text';
  text.textContent = form.text ?? '';
  row.append(text);
  body.append(row);
  const buttons = document.createElement('div');
  buttons.className = 'host-form-buttons';
  for (const control of form.controls ?? []) {
    if (control.type !== UI_CONTROL.button) continue;
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = control.caption;
    button.dataset.control = control.name;
    button.dataset.default = String(Boolean(control.default));
    button.addEventListener('click', () => {
      for (const other of buttons.querySelectorAll('button')) other.disabled = true;
      send(control.name, 'click');
    });
    buttons.append(button);
  }
  body.append(buttons);
});
