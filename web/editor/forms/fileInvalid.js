// Renders the "File invalid" dialog of the missing-file check: the missing files, one per line,
// in a read-only text, and Delete, Locate… and Cancel (the close button is Cancel). The host asks
// the Cancel warning and shows the folder browser for Locate…; it sends the lines still missing.
import { registerFormRenderer } from './modalLayer.js';
import { useStyles } from './styles.js';

useStyles('/web/editor/forms/fileInvalid.css');

function button(control, caption, send) {
  const element = document.createElement('button');
  element.type = 'button';
  element.textContent = caption;
  element.dataset.control = control;
  element.addEventListener('click', () => send(control, 'click'));
  return element;
}

registerFormRenderer('fileInvalid', (body, form, send) => {
  const frame = body.parentElement;
  frame.classList.add('file-invalid-form');
  const head = document.createElement('div');
  head.className = 'file-invalid-head';
  const icon = document.createElement('span');
  icon.className = 'message-icon icon-warning';
  icon.textContent = '!';
  const hint = document.createElement('p');
  hint.className = 'file-invalid-hint';
  hint.textContent = form.hint ?? '';
  head.append(icon, hint);
  const memo = document.createElement('textarea');
  memo.className = 'file-invalid-list';
  memo.name = 'mmFiles';
  memo.readOnly = true;
  memo.wrap = 'off';
  memo.spellcheck = false;
  memo.value = form.text ?? '';
  const note = document.createElement('p');
  note.className = 'file-invalid-note';
  note.setAttribute('role', 'status');
  note.hidden = true;
  const buttons = document.createElement('div');
  buttons.className = 'host-form-buttons';
  const remove = button('btnDelete', 'Delete', send);
  // Enter looks for the files rather than removing them.
  const locate = button('btnLocate', 'Locate…', send);
  locate.dataset.default = String(Boolean(form.locate));
  locate.classList.add('file-invalid-locate');
  locate.title = 'Look for the missing files in a folder';
  locate.hidden = !form.locate;
  // The close button and Escape press this one; the host asks before it closes the dialog.
  const cancel = button('cancel', 'Cancel', () => send('btnCancel', 'click'));
  buttons.append(locate, remove, cancel);
  body.append(head, memo, note, buttons);
  frame.update = (changes) => {
    frame.classList.remove('waiting');
    if (changes.text !== undefined) memo.value = changes.text;
    if (changes.note !== undefined) {
      note.textContent = changes.note;
      note.hidden = !changes.note;
    }
  };
  // The dialog stays while the host asks (warning, folder): let it take input again.
  for (const control of [locate, cancel]) {
    control.addEventListener('click', () => queueMicrotask(() => frame.classList.remove('waiting')));
  }
});
