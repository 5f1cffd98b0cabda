// Renders the Save Template dialog: "FileName:" with the name, OK and Cancel. The host checks the
// name and keeps the dialog open after its message.
import { registerFormRenderer } from './modalLayer.js';

function controlOf(form, name) {
  return (form.controls ?? []).find((control) => control.name === name) ?? {};
}

registerFormRenderer('saveTemplate', (body, form, send) => {
  const frame = () => body.parentElement;
  const label = document.createElement('label');
  label.className = 'output-row save-template-row';
  const caption = document.createElement('span');
  caption.textContent = controlOf(form, 'lbFileName').caption ?? 'FileName:';
  const name = document.createElement('input');
  name.name = 'edtFileName';
  name.value = controlOf(form, 'edtFileName').text ?? '';
  name.autocomplete = 'off';
  label.append(caption, name);
  const buttons = document.createElement('div');
  buttons.className = 'host-form-buttons';
  const button = (control, text, onClick) => {
    const element = document.createElement('button');
    element.type = 'button';
    element.dataset.control = control;
    element.textContent = text;
    element.addEventListener('click', onClick);
    return element;
  };
  const ok = button('btnOK', controlOf(form, 'btnOK').caption ?? 'OK', () => {
    send('btnOK', 'click', { edtFileName: name.value });
    // The dialog stays open after a message: it takes input again at once.
    queueMicrotask(() => frame()?.classList.remove('waiting'));
  });
  ok.dataset.default = 'true';
  const cancel = button('cancel', controlOf(form, 'btnCancel').caption ?? 'Cancel', () => send('btnCancel', 'click'));
  buttons.append(ok, cancel);
  body.append(label, buttons);
  name.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') ok.click();
  });
  queueMicrotask(() => {
    name.focus();
    name.select();
  });
});
