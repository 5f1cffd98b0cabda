// The Publish tab: the five ways to publish the book and the preview. A publish type button sends
// "f2d_Export" with its key; Preview sends "f2d_Preview" and plays the package the host answers
// with ("d2f_ExportFinish") in the book player, read from the host's /media route.
import { openBook } from '/web/player/player.js';

export const PUBLISH_TARGETS = [
  { key: 'ExportType_SWF', caption: 'SWF', hint: 'One SWF file with the whole book' },
  { key: 'ExportType_EXE', caption: 'EXE', hint: 'The book for a CD, with an optional auto-run file' },
  { key: 'ExportType_Html', caption: 'HTML', hint: 'The book and a web page that shows it' },
  { key: 'ExportType_Email', caption: 'E-mail', hint: 'The book attached to a new e-mail' },
  { key: 'ExportType_SCR', caption: 'Screen saver', hint: 'The book as a screen saver file' },
];

export function mediaUrl(path) {
  return `/media?path=${encodeURIComponent(path)}`;
}

// Builds the tab inside `container` and answers the host's publish requests on `bridge`.
export function mountPublishTab(container, bridge) {
  const tab = document.createElement('section');
  tab.className = 'publish-tab';
  tab.dataset.tab = 'publish';
  const list = document.createElement('div');
  list.className = 'publish-targets';
  const buttons = [];
  for (const target of PUBLISH_TARGETS) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'publish-target';
    button.dataset.exportType = target.key;
    button.textContent = target.caption;
    button.title = target.hint;
    button.addEventListener('click', () => bridge.call('f2d_Export', target.key));
    list.append(button);
    buttons.push(button);
  }
  const preview = document.createElement('button');
  preview.type = 'button';
  preview.className = 'publish-preview';
  preview.dataset.action = 'preview';
  preview.textContent = 'Preview';
  preview.addEventListener('click', () => {
    stage.dataset.state = 'building';
    bridge.call('f2d_Preview');
  });
  list.append(preview);
  buttons.push(preview);

  const stage = document.createElement('div');
  stage.className = 'publish-preview-stage';
  stage.dataset.state = 'empty';
  tab.append(list, stage);
  container.append(tab);

  bridge.on('d2f_SetExportTag', (value) => {
    const exporting = value === 'true';
    tab.dataset.exporting = String(exporting);
    for (const button of buttons) button.disabled = exporting;
  });
  bridge.on('d2f_ExportFinish', async (path) => {
    stage.dataset.state = 'loading';
    stage.dataset.package = path;
    const root = document.createElement('div');
    root.className = 'publish-preview-book';
    stage.replaceChildren(root);
    try {
      await openBook(root, mediaUrl(path));
      stage.dataset.state = 'shown';
    } catch (error) {
      stage.dataset.state = 'failed';
      stage.textContent = `The preview cannot be shown: ${error.message}`;
    }
  });
  return tab;
}
