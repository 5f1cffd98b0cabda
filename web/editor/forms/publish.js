// Renders the host's publish forms: the output dialog (folder, file name, auto-run option), the
// progress dialog (status line, bar, Cancel) and the embed-code dialog (copy, open folder).
import { registerFormRenderer } from './modalLayer.js';
import { UI_TO_PAGE } from '../uiVocabulary.js';
import { useStyles } from './styles.js';

useStyles('/web/editor/forms/publish.css');

function button(name, caption, onClick) {
  const element = document.createElement('button');
  element.type = 'button';
  element.textContent = caption;
  element.dataset.control = name;
  element.addEventListener('click', onClick);
  return element;
}

function controlOf(form, name) {
  return (form.controls ?? []).find((control) => control.name === name) ?? {};
}

// The form stays after an event until the host closes it: let it take input again.
function ready(body) {
  queueMicrotask(() => body.parentElement?.classList.remove('waiting'));
}

let progressView = null; // the open progress dialog's update function
export function publishProgress(message) {
  progressView?.(message);
}

registerFormRenderer('output', (body, form, send) => {
  const frame = () => body.parentElement;
  queueMicrotask(() => frame()?.querySelector('.host-form-title')?.replaceChildren(form.title ?? 'Output'));
  const row = (label, input, extra) => {
    const line = document.createElement('label');
    line.className = 'output-row';
    const text = document.createElement('span');
    text.textContent = label;
    line.append(text, input);
    if (extra) line.append(extra);
    body.append(line);
  };
  const path = document.createElement('input');
  path.name = 'tFilePath';
  path.value = controlOf(form, 'tFilePath').text ?? '';
  const name = document.createElement('input');
  name.name = 'tFileName';
  name.value = controlOf(form, 'tFileName').text ?? '';
  const values = () => ({ tFilePath: path.value, tFileName: name.value, cbxAutoRunFile: autoRun.checked });
  const browse = button('tFilePathButton', '…', () => {
    send('tFilePathButton', 'click', values());
    ready(body);
  });
  row('Output Path:', path, browse);
  row('FileName:', name);
  const autoRun = document.createElement('input');
  autoRun.type = 'checkbox';
  autoRun.name = 'cbxAutoRunFile';
  const autoRunControl = controlOf(form, 'cbxAutoRunFile');
  autoRun.checked = Boolean(autoRunControl.checked);
  const autoRunRow = document.createElement('label');
  autoRunRow.className = 'output-row output-autorun';
  autoRunRow.hidden = !autoRunControl.visible;
  autoRunRow.append(autoRun, document.createTextNode(autoRunControl.caption ?? 'Create auto-run file for CD'));
  body.append(autoRunRow);
  const buttons = document.createElement('div');
  buttons.className = 'host-form-buttons';
  const ok = button('btnPublish', 'OK', () => {
    send('btnPublish', 'click', values());
    ready(body);
  });
  ok.dataset.default = 'true';
  const cancel = button('cancel', 'Cancel', () => send('btnCancel', 'click'));
  buttons.append(ok, cancel);
  body.append(buttons);
  for (const input of [path, name])
    input.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') ok.click();
    });
  outputFolderView = (folder) => {
    path.value = folder;
  };
});

let outputFolderView = null;
export function outputFolder(message) {
  outputFolderView?.(message.tFilePath ?? '');
}

registerFormRenderer('publish', (body, form, send) => {
  const text = document.createElement('p');
  text.className = 'publish-status';
  text.dataset.control = 'lbProcess';
  const bar = document.createElement('div');
  bar.className = 'progress-bar';
  bar.dataset.control = 'ProgressBar';
  const fill = document.createElement('div');
  fill.className = 'progress-fill';
  bar.append(fill);
  const show = (state) => {
    if (state.text !== undefined) text.textContent = state.text;
    if (state.percent !== undefined) {
      fill.style.width = `${Math.max(0, Math.min(100, Number(state.percent)))}%`;
      bar.dataset.percent = String(state.percent);
    }
  };
  show(form);
  progressView = show;
  const buttons = document.createElement('div');
  buttons.className = 'host-form-buttons';
  buttons.append(button('cancel', 'Cancel', () => send('btnCancel', 'click')));
  body.append(text, bar, buttons);
});

registerFormRenderer('publishAsSwf', (body, form, send) => {
  const group = document.createElement('fieldset');
  const legend = document.createElement('legend');
  legend.textContent = 'HTML Code';
  const hint = document.createElement('p');
  hint.textContent = form.hint ?? '';
  const memo = document.createElement('textarea');
  memo.name = 'mmHTMLCode';
  memo.readOnly = true;
  memo.rows = 10;
  memo.value = form.code ?? '';
  const copy = button('btnCopyHTMLCode', 'Copy HTML code to clipboard', async () => {
    memo.select();
    try {
      await navigator.clipboard.writeText(memo.value);
    } catch {
      document.execCommand('copy');
    }
    copy.dataset.copied = 'true';
    send('btnCopyHTMLCode', 'click');
    ready(body);
  });
  group.append(legend, hint, memo, copy);
  const buttons = document.createElement('div');
  buttons.className = 'host-form-buttons';
  const close = button('cancel', 'Close', () => send('btnCancel', 'click'));
  close.dataset.default = 'true';
  buttons.append(button('btnOpenOutFolder', 'Open output folder', () => send('btnOpenOutFolder', 'click')), close);
  body.append(group, buttons);
});

// Connects the host's publish messages on the /ui socket.
export function connectPublishForms(ui) {
  ui.on(UI_TO_PAGE.publishProgress, publishProgress);
  ui.on(UI_TO_PAGE.outputFolder, outputFolder);
}
