// Renders a resource picker window: the picker page (web/pickers/) in the client area, on its own
// socket, with OK and Cancel below. The title bar's close button reports "close" (the host decides
// whether it keeps or restores); in the thumbnail picker a click on the title strip without moving
// reports "titleImage".
import { registerFormRenderer } from './modalLayer.js';
import { useStyles } from './styles.js';

useStyles('/web/editor/forms/picker.css');

const STILL = 4; // pixels a press may move and still be a click

registerFormRenderer('picker', (body, form, send) => {
  const frame = body.parentElement;
  frame.classList.add('picker-form', `picker-${form.movie}`);
  frame.dataset.pickerKey = form.key ?? '';
  const page = document.createElement('iframe');
  page.className = 'picker-page';
  page.name = `picker${form.picker}`;
  page.title = form.caption ?? 'Picker';
  const query = new URLSearchParams({ id: String(form.picker), movie: form.movie ?? '', key: form.key ?? '', program: form.programFolder ?? '' });
  page.src = `/web/pickers/picker.html?${query}`;
  const buttons = document.createElement('div');
  buttons.className = 'host-form-buttons';
  const ok = document.createElement('button');
  ok.type = 'button';
  ok.textContent = 'OK';
  ok.dataset.control = 'btnOK';
  ok.dataset.default = 'true';
  ok.addEventListener('click', () => send('btnOK', 'click'));
  const cancel = document.createElement('button');
  cancel.type = 'button';
  cancel.textContent = 'Cancel';
  cancel.dataset.control = 'cancel';
  cancel.addEventListener('click', () => send('btnCancel', 'click'));
  buttons.append(ok, cancel);
  body.append(page, buttons);

  // The chrome is added after this renderer: listen on the frame, before the chrome's own handlers.
  frame.addEventListener('click', (event) => {
    if (!event.target.closest('.chrome-close')) return;
    event.stopPropagation();
    send('form', 'close');
  }, true);
  if (form.titleCancels) {
    let press = null;
    frame.addEventListener('pointerdown', (event) => {
      const onTitle = event.target.closest('.host-form-title') && !event.target.closest('.chrome-close');
      press = onTitle && event.button === 0 ? { x: event.clientX, y: event.clientY } : null;
    }, true);
    frame.addEventListener('pointerup', (event) => {
      if (press && Math.hypot(event.clientX - press.x, event.clientY - press.y) <= STILL) send('form', 'titleImage');
      press = null;
    }, true);
  }
});
