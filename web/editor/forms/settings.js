// Renders the host's book settings dialogs (output settings, advanced settings) and the music
// dialog. Controls come from the host's description; OK, Apply and changes send the controls'
// values; the music preview plays in the dialog's audio element from the host's /media route.
import { registerFormRenderer } from './modalLayer.js';

if (!document.querySelector('link[data-settings-styles]')) {
  const link = document.createElement('link');
  link.rel = 'stylesheet';
  link.href = '/web/editor/forms/settings.css';
  link.dataset.settingsStyles = '1';
  document.head.append(link);
}

function node(tag, attributes = {}, ...children) {
  const element = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes)) {
    if (value === undefined || value === null || value === false) continue;
    if (key === 'class') element.className = value;
    else if (key === 'text') element.textContent = value;
    else if (key in element && typeof value !== 'string') element[key] = value;
    else element.setAttribute(key, value === true ? '' : value);
  }
  element.append(...children);
  return element;
}

export function findControl(controls, name) {
  for (const control of controls ?? []) {
    if (control.name === name) return control;
    const inner = findControl(control.controls ?? control.items, name);
    if (inner) return inner;
  }
  return undefined;
}

// The form stays after an event until the host closes it: let it take input again.
function ready(body) {
  queueMicrotask(() => body.parentElement?.classList.remove('waiting'));
}

function spinBox(control, onChange) {
  const input = node('input', {
    type: 'number', name: control.name, min: control.min, max: control.max, step: control.step ?? 1,
    value: control.text ?? '', title: control.hint, inputmode: 'numeric', class: 'settings-spin',
  });
  input.addEventListener('input', onChange);
  return node('label', { class: 'settings-row' }, node('span', { text: control.caption }), input);
}

// A radio group: fieldset with its legend and one radio per item; `group` names the set.
function radioGroup(control, group, onChange) {
  const set = node('fieldset', { class: 'settings-group', 'data-control': control.name },
    node('legend', { text: control.caption }));
  for (const item of control.items) {
    const radio = node('input', { type: 'radio', name: group, value: item.name, 'data-control': item.name });
    radio.checked = Boolean(item.checked);
    radio.addEventListener('change', onChange);
    set.append(node('label', { class: 'settings-choice' }, radio, node('span', { text: item.caption })));
  }
  return set;
}

function checkBox(control, onChange) {
  const box = node('input', { type: 'checkbox', name: control.name, 'data-control': control.name });
  box.checked = Boolean(control.checked);
  box.addEventListener('change', onChange);
  return node('label', { class: 'settings-choice settings-check' }, box, node('span', { text: control.caption }));
}

function buttonRow(body, buttons) {
  const row = node('div', { class: 'host-form-buttons' });
  for (const [name, caption, onClick, extra = {}] of buttons) {
    const button = node('button', { type: 'button', 'data-control': name, text: caption, ...extra });
    button.addEventListener('click', onClick);
    row.append(button);
  }
  body.append(row);
  return row;
}

const checked = (body, name) => Boolean(body.querySelector(`[data-control="${name}"]`)?.checked);
const valueOf = (body, name) => body.querySelector(`[name="${name}"]`)?.value ?? '';

registerFormRenderer('outputSetting', (body, form, send) => {
  body.classList.add('settings-form');
  const controls = form.controls;
  const size = node('fieldset', { class: 'settings-group' }, node('legend', { text: 'Output Size' }),
    spinBox(findControl(controls, 'seWidth'), () => {}), spinBox(findControl(controls, 'seHeight'), () => {}));
  const qualityControl = findControl(controls, 'cbPhotoQuality');
  const quality = node('select', { name: 'cbPhotoQuality', class: 'settings-select' },
    ...qualityControl.items.map((item) => node('option', { value: item, text: item })));
  quality.value = qualityControl.text;
  const qualityRow = node('label', { class: 'settings-row' }, node('span', { text: qualityControl.caption }), quality);
  const play = radioGroup(findControl(controls, 'gbPlay'), 'play', () => {});
  const loop = radioGroup(findControl(controls, 'gbLoop'), 'loop', () => {});
  const options = node('div', { class: 'settings-pair' }, play, loop);
  const fullScreen = checkBox(findControl(controls, 'cbxFullScreen'), () => {});
  body.append(size, qualityRow, options, fullScreen);
  const values = () => ({
    seWidth: valueOf(body, 'seWidth'), seHeight: valueOf(body, 'seHeight'), cbPhotoQuality: quality.value,
    rbAutoPlay: checked(body, 'rbAutoPlay'), rbAutoLoop: checked(body, 'rbAutoLoop'),
    cbxFullScreen: checked(body, 'cbxFullScreen'),
  });
  buttonRow(body, [
    ['ok', 'OK', () => { send('btnOK', 'click', values()); ready(body); }, { 'data-default': 'true' }],
    ['cancel', 'Cancel', () => send('btnCancel', 'click')],
  ]);
});

registerFormRenderer('advSetting', (body, form, send) => {
  body.classList.add('settings-form');
  const controls = form.controls;
  let changeSent = false;
  const values = () => ({
    seWidth: valueOf(body, 'seWidth'), seHeight: valueOf(body, 'seHeight'),
    rbHalfPage: checked(body, 'rbHalfPage'), rbCoverHard: checked(body, 'rbCoverHard'),
    rbBookHard: checked(body, 'rbBookHard'), tbPageSlope: Number(slider.value),
    ZoomMove: checked(body, 'rbAutoScroll') ? 1 : checked(body, 'rbCursorSensing') ? 2 : 3,
    cbxUseFlipSound: checked(body, 'cbxUseFlipSound'), cbxFlipSoundSynMusic: checked(body, 'cbxFlipSoundSynMusic'),
  });
  // Any change by the user enables Apply; the host hears of it once until the next Apply.
  const changed = () => {
    apply.disabled = false;
    if (changeSent) return;
    changeSent = true;
    send('form', 'change', values());
    ready(body);
  };
  const sizeGroup = findControl(controls, 'gbPageSize');
  const size = node('fieldset', { class: 'settings-group' }, node('legend', { text: sizeGroup.caption }),
    ...sizeGroup.controls.map((control) => spinBox(control, changed)));
  const area = radioGroup(findControl(controls, 'gbDisplayArea'), 'area', changed);
  const paper = node('fieldset', { class: 'settings-group' }, node('legend', { text: 'Paper Type' }),
    node('div', { class: 'settings-pair' }, radioGroup(findControl(controls, 'gbCover'), 'cover', changed),
      radioGroup(findControl(controls, 'gbBook'), 'book', changed)));
  const slopeControl = findControl(controls, 'tbPageSlope');
  const slider = node('input', { type: 'range', name: 'tbPageSlope', min: slopeControl.min, max: slopeControl.max,
    step: 1, value: slopeControl.position, class: 'settings-slider' });
  const slopeValue = node('output', { class: 'settings-slider-value', text: String(slopeControl.position) });
  slider.addEventListener('input', () => {
    slopeValue.textContent = slider.value;
    changed();
  });
  const slope = node('label', { class: 'settings-row' }, node('span', { text: slopeControl.caption }), slider, slopeValue);
  const zoom = radioGroup(findControl(controls, 'gbZoom'), 'zoom', changed);
  const useFlip = checkBox(findControl(controls, 'cbxUseFlipSound'), () => {
    panel.disabled = !checked(body, 'cbxUseFlipSound');
    changed();
  });
  const synControl = findControl(controls, 'cbxFlipSoundSynMusic');
  const panel = node('fieldset', { class: 'settings-panel' }, checkBox(synControl, changed));
  panel.disabled = synControl.enabled === false;
  body.append(size, node('div', { class: 'settings-pair' }, area, zoom), paper, slope, useFlip, panel);
  const row = buttonRow(body, [
    ['ok', 'OK', () => { send('btnOK', 'click', values()); ready(body); }, { 'data-default': 'true' }],
    ['cancel', 'Cancel', () => send('btnCancel', 'click')],
    ['btnApply', 'Apply', () => {
      apply.disabled = true;
      changeSent = false;
      send('btnApply', 'click', values());
      ready(body);
    }],
  ]);
  const apply = row.querySelector('[data-control="btnApply"]');
  apply.disabled = findControl(controls, 'btnApply').enabled === false;
  body.parentElement.update = (changes) => {
    if ('applyEnabled' in changes) {
      apply.disabled = !changes.applyEnabled;
      if (changes.applyEnabled) changeSent = true;
    }
    ready(body);
  };
});

// The reason an audio element gives for not playing its source.
function audioError(audio) {
  const codes = { 1: 'MEDIA_ERR_ABORTED', 2: 'MEDIA_ERR_NETWORK', 3: 'MEDIA_ERR_DECODE', 4: 'MEDIA_ERR_SRC_NOT_SUPPORTED' };
  const error = audio.error;
  if (!error) return 'the file cannot be played';
  return [codes[error.code], error.message].filter(Boolean).join(': ');
}

registerFormRenderer('musicEdit', (body, form, send) => {
  body.classList.add('settings-form', 'music-form');
  const controls = form.controls;
  const use = checkBox(findControl(controls, 'cbxUseMusic'), () => {
    send('cbxUseMusic', 'click', checked(body, 'cbxUseMusic'));
    ready(body);
  });
  const fileControl = findControl(controls, 'btnFileName');
  const file = node('input', { name: 'btnFileName', readOnly: true, value: fileControl.text ?? '', class: 'music-file',
    title: fileControl.text ?? '' });
  const browse = node('button', { type: 'button', 'data-control': 'btnFileNameButton', class: 'music-browse',
    text: '…', title: 'Choose an MP3 file' });
  browse.addEventListener('click', () => { send('btnFileName', 'click'); ready(body); });
  const fileRow = node('label', { class: 'settings-row music-row' },
    node('span', { text: findControl(controls, 'lbMusicFile').caption }), file, browse);
  const play = node('button', { type: 'button', 'data-control': 'BtnPlay', class: 'music-play', text: '▶ Play' });
  const stop = node('button', { type: 'button', 'data-control': 'btnStop', class: 'music-stop', text: '■ Stop' });
  play.addEventListener('click', () => { send('BtnPlay', 'click'); ready(body); });
  stop.addEventListener('click', () => { send('btnStop', 'click'); ready(body); });
  const audio = node('audio', { 'data-control': 'mp3Player', preload: 'none' });
  audio.hidden = true;
  const preview = node('div', { class: 'music-preview' }, play, stop, audio);
  const stopAudio = () => {
    audio.pause();
    audio.removeAttribute('src');
    audio.load();
  };
  audio.addEventListener('ended', () => send('mp3Player', 'ended'));
  audio.addEventListener('error', () => {
    if (!audio.getAttribute('src')) return; // the source was taken away on purpose
    const reason = audioError(audio);
    stopAudio();
    send('mp3Player', 'error', reason);
  });
  const show = (state) => {
    if ('cbxUseMusic' in state) body.querySelector('[data-control="cbxUseMusic"]').checked = state.cbxUseMusic;
    if ('btnFileName' in state) { file.value = state.btnFileName; file.title = state.btnFileName; }
    if ('btnFileNameEnabled' in state) { file.disabled = !state.btnFileNameEnabled; browse.disabled = file.disabled; }
    if ('BtnPlayEnabled' in state) play.disabled = !state.BtnPlayEnabled;
    if ('btnStopEnabled' in state) stop.disabled = !state.btnStopEnabled;
    if (state.preview === 'stop') stopAudio();
    else if (state.preview?.play) {
      audio.src = `/media?path=${encodeURIComponent(state.preview.play)}`;
      audio.play().catch(() => {}); // a failure arrives as the element's error event
    }
  };
  show({ btnFileNameEnabled: fileControl.enabled !== false, BtnPlayEnabled: findControl(controls, 'BtnPlay').enabled,
    btnStopEnabled: findControl(controls, 'btnStop').enabled });
  body.append(use, fileRow, preview);
  buttonRow(body, [
    ['ok', 'OK', () => { stopAudio(); send('btnOK', 'click'); }, { 'data-default': 'true' }],
    ['cancel', 'Cancel', () => { stopAudio(); send('btnCancel', 'click'); }],
  ]);
  const frame = body.parentElement;
  frame.update = (changes) => { show(changes); ready(body); };
  frame.onClose = stopAudio; // every way out stops the sound, also a close the host makes itself
});
