// The vocabulary of the /ui channel, declared once on the page: the message types in each
// direction and the control kinds of host forms. The host declares the same in
// src/ui/UiVocabulary.h; a test ties the two.

// Message types the host sends to the page.
export const UI_TO_PAGE = Object.freeze({
  formOpen: 'form.open',
  formUpdate: 'form.update',
  formClose: 'form.close',
  mainState: 'main.state',
  mainEnded: 'main.ended',
  publishProgress: 'publish.progress',
  outputFolder: 'output.folder',
});

// Message types the page sends to the host.
export const UI_TO_HOST = Object.freeze({
  formEvent: 'form.event',
  mainCommand: 'main.command',
});

// The "type" of a control in a form's description.
export const UI_CONTROL = Object.freeze({
  title: 'title',
  label: 'label',
  edit: 'edit',
  memo: 'memo',
  check: 'check',
  button: 'button',
  group: 'group',
  progress: 'progress',
  spin: 'spin',
  list: 'list',
  radios: 'radios',
  slider: 'slider',
  audio: 'audio',
  close: 'close',
});
