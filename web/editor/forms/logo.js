// Renders the logo dialog ("Add Logo"): "Use Logo" switching the group below it, the logo file with
// its browse button, the link (shown as "http://" when empty), the anchor radios and the
// transparency slider with its value. OK and Browse send what the controls hold; the host writes
// the logo and answers a chosen file with the file box's new text.
import { registerFormRenderer } from './modalLayer.js';
import { findControl } from './settings.js';

function make(tag, className, text) {
  const element = document.createElement(tag);
  if (className) element.className = className;
  if (text !== undefined) element.textContent = text;
  return element;
}

// A row of radios named `group`; `values` maps each radio's control name to what it stands for.
function radios(control, group, values) {
  const row = make('div', 'logo-radios');
  row.dataset.control = control.name;
  for (const item of control.items ?? []) {
    const radio = make('input');
    Object.assign(radio, { type: 'radio', name: group, value: values[item.name], checked: Boolean(item.checked) });
    radio.dataset.control = item.name;
    const label = make('label', 'settings-choice');
    label.append(radio, make('span', '', item.caption));
    row.append(label);
  }
  return row;
}

registerFormRenderer('logo', (body, form, send) => {
  body.classList.add('settings-form', 'logo-form');
  const controls = form.controls;
  const use = make('input');
  Object.assign(use, { type: 'checkbox', checked: Boolean(findControl(controls, 'cbxUseLogo').checked) });
  use.dataset.control = 'cbxUseLogo';
  const useRow = make('label', 'settings-choice settings-check');
  useRow.append(use, make('span', '', findControl(controls, 'cbxUseLogo').caption));

  const fileControl = findControl(controls, 'edtFileName');
  const file = make('input', 'music-file');
  Object.assign(file, { name: 'edtFileName', value: fileControl.text ?? '', title: fileControl.text ?? '', spellcheck: false });
  const browse = make('button', 'music-browse', '…');
  Object.assign(browse, { type: 'button', title: 'Choose a picture or SWF movie' });
  browse.dataset.control = 'btnBrowse';
  const fileRow = make('label', 'settings-row music-row');
  fileRow.append(make('span', '', fileControl.caption), file, browse);

  const linkControl = findControl(controls, 'edtURL');
  const link = make('input', 'music-file logo-link');
  Object.assign(link, { name: 'edtURL', value: linkControl.text ?? '', spellcheck: false, type: 'text' });
  const linkRow = make('label', 'settings-row music-row');
  linkRow.append(make('span', '', linkControl.caption), link);

  const position = make('fieldset', 'settings-group');
  position.append(make('legend', '', findControl(controls, 'gbPosition').caption),
    radios(findControl(controls, 'gbAnchorX'), 'logoAnchorX', { rbLeft: 'left', rbCenterX: 'center', rbRight: 'right' }),
    radios(findControl(controls, 'gbAnchorY'), 'logoAnchorY', { rbTop: 'top', rbCenterY: 'center', rbBottom: 'bottom' }));

  const alphaControl = findControl(controls, 'tbAlpha');
  const slider = make('input', 'settings-slider');
  Object.assign(slider, { type: 'range', name: 'tbAlpha', min: alphaControl.min, max: alphaControl.max, step: 1,
    value: alphaControl.position });
  const sliderValue = make('output', 'settings-slider-value', String(alphaControl.position));
  slider.addEventListener('input', () => { sliderValue.textContent = slider.value; });
  const alphaRow = make('label', 'settings-row');
  alphaRow.append(make('span', '', alphaControl.caption), slider, sliderValue);

  const group = make('fieldset', 'settings-panel logo-group');
  group.dataset.control = 'gbLogo';
  group.append(fileRow, linkRow, position, alphaRow);
  const enable = () => { group.disabled = !use.checked; };
  use.addEventListener('change', enable);
  enable();

  const checkedValue = (name) => body.querySelector(`input[name="${name}"]:checked`)?.value;
  const values = () => ({
    cbxUseLogo: use.checked, edtFileName: file.value, edtURL: link.value,
    anchorX: checkedValue('logoAnchorX'), anchorY: checkedValue('logoAnchorY'), tbAlpha: Number(slider.value),
  });
  const again = () => queueMicrotask(() => body.parentElement?.classList.remove('waiting'));
  browse.addEventListener('click', () => { send('btnBrowse', 'click', values()); again(); });

  const buttons = make('div', 'host-form-buttons');
  const button = (control, caption, onClick) => {
    const element = make('button', '', caption);
    element.type = 'button';
    element.dataset.control = control;
    element.addEventListener('click', onClick);
    buttons.append(element);
    return element;
  };
  button('btnOK', 'OK', () => send('btnOK', 'click', values())).dataset.default = 'true';
  button('cancel', 'Cancel', () => send('btnCancel', 'click'));
  body.append(useRow, group, buttons);
  body.parentElement.update = (changes) => {
    if ('edtFileName' in changes) {
      file.value = changes.edtFileName;
      file.title = changes.edtFileName;
    }
    again();
  };
});
