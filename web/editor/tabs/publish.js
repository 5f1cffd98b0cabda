// The Publish tab: the five ways to publish the book, each a choice with a line saying what it
// makes, and the preview beside them. A publish type button sends "f2d_Export" with its key;
// Preview sends "f2d_Preview" and plays the package the host answers with ("d2f_ExportFinish") in
// the book player, read from the host's /media route, until its close button or Esc.
import { openBook } from '/web/player/player.js';
import { useStyles } from '../forms/styles.js';

export const PUBLISH_TARGETS = [
  { key: 'ExportType_SWF', caption: 'SWF', hint: 'One SWF file with the whole book' },
  { key: 'ExportType_EXE', caption: 'EXE', hint: 'The book for a CD, with an optional auto-run file' },
  { key: 'ExportType_Html', caption: 'HTML', hint: 'The book and a web page that shows it' },
  { key: 'ExportType_Email', caption: 'E-mail', hint: 'The book attached to a new e-mail' },
  { key: 'ExportType_SCR', caption: 'Screen saver', hint: 'The book as a screen saver file' },
];

function choice(className, caption, hint) {
  const button = document.createElement('button');
  button.type = 'button';
  button.className = className;
  button.title = hint;
  const name = document.createElement('span');
  name.className = 'publish-choice-name';
  name.textContent = caption;
  const line = document.createElement('span');
  line.className = 'publish-choice-hint';
  line.textContent = hint;
  button.append(name, line);
  return button;
}


export function mediaUrl(path) {
  return `/media?path=${encodeURIComponent(path)}`;
}

// Builds the tab inside `container` and answers the host's publish requests on `bridge`.
export function mountPublishTab(container, bridge) {
  useStyles('/web/editor/tabs/publish.css');
  const tab = document.createElement('section');
  tab.className = 'publish-tab';
  tab.dataset.tab = 'publish';
  const heading = document.createElement('h2');
  heading.className = 'publish-heading';
  heading.textContent = 'Publish the book as';
  const list = document.createElement('div');
  list.className = 'publish-targets';
  const buttons = [];
  for (const target of PUBLISH_TARGETS) {
    const button = choice('publish-target', target.caption, target.hint);
    button.dataset.exportType = target.key;
    button.addEventListener('click', () => bridge.call('f2d_Export', target.key));
    list.append(button);
    buttons.push(button);
  }
  const preview = choice('publish-preview', 'Preview', 'See the book as readers will, before publishing it');
  preview.dataset.action = 'preview';
  preview.addEventListener('click', () => {
    closePreview();
    stage.dataset.state = 'building';
    bridge.call('f2d_Preview');
  });
  buttons.push(preview);
  const choices = document.createElement('div');
  choices.className = 'publish-choices';
  choices.append(list, preview);

  const stage = document.createElement('div');
  stage.className = 'publish-preview-stage';
  stage.dataset.state = 'empty';
  tab.append(heading, choices, stage);
  container.append(tab);

  // The preview covers the editor until it is closed by its button or Esc.
  let book = null;
  function closePreview() {
    book?.close();
    book = null;
    stage.replaceChildren();
    stage.dataset.state = 'empty';
    delete stage.dataset.package;
  }
  function previewBar() {
    const bar = document.createElement('div');
    bar.className = 'publish-preview-bar';
    const title = document.createElement('span');
    title.textContent = 'Preview';
    const close = document.createElement('button');
    close.type = 'button';
    close.className = 'publish-preview-close';
    close.title = 'Close the preview (Esc)';
    close.setAttribute('aria-label', 'Close the preview');
    close.textContent = '\u00d7';
    close.addEventListener('click', closePreview);
    bar.append(title, close);
    return bar;
  }
  document.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || stage.dataset.state === 'empty' || stage.dataset.state === 'building') return;
    if (document.querySelector('.modal-layer:not([hidden]) .host-form')) return; // a form takes Esc first
    event.preventDefault();
    closePreview();
  });

  bridge.on('d2f_SetExportTag', (value) => {
    const exporting = String(value) === 'true';
    tab.dataset.exporting = String(exporting);
    for (const button of buttons) button.disabled = exporting;
  });
  bridge.on('d2f_ExportFinish', async (path) => {
    book?.close();
    book = null;
    stage.dataset.state = 'loading';
    stage.dataset.package = path;
    const root = document.createElement('div');
    root.className = 'publish-preview-book';
    const area = document.createElement('div');
    area.className = 'publish-preview-area';
    area.append(root);
    stage.replaceChildren(previewBar(), area);
    try {
      const shown = await openBook(root, mediaUrl(path));
      if (stage.dataset.package !== path || !root.isConnected) {
        shown.close(); // closed (or replaced) while it was loading
        return;
      }
      book = shown;
      stage.dataset.state = 'shown';
    } catch (error) {
      stage.dataset.state = 'failed';
      const message = document.createElement('p');
      message.className = 'publish-preview-error';
      message.textContent = `The preview cannot be shown: ${error.message}`;
      root.replaceWith(message);
    }
  });
  return tab;
}
