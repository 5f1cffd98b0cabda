// The missing-file check in a real Chromium against the real host: a book whose photos were moved
// is opened from the command line; the "File invalid" dialog lists the exact lines; Locate… in
// the folder where two of them now are relinks those, Cancel's warning leads back to the dialog,
// Delete removes the page whose photo is gone for good; the Pages tab and the host agree.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launchChromium, makeProgramFolder, startHost, waitFor } from './host.mjs';

const VIEWPORT = { width: 1000, height: 720 };
let browser;

before(async () => {
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
});

const escapeXml = (text) => text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;');

// Five small photos made with ffmpeg in `photos/`, and a book naming them in that order (and no
// control-bar files, so that only the photos can be missing).
function makeBook(folder) {
  const photos = path.join(folder, 'photos');
  fs.mkdirSync(photos, { recursive: true });
  const colors = ['red', 'orange', 'yellow', 'green', 'blue'];
  const pages = colors.map((color, i) => {
    const file = path.join(photos, `${color}.jpg`);
    execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', `color=c=${color}:s=320x240`, '-frames:v', '1', file]);
    const guid = `{0000000${i}-0000-0000-0000-000000000000}`;
    return `<TBookPage><Photo SrcFileName="${escapeXml(file)}" Caption="${color}" GUID="${guid}"/></TBookPage>`;
  });
  const book = path.join(folder, 'Rainbow.lwr');
  fs.writeFileSync(book, `<?xml version="1.0" encoding="utf-8"?>\n<Project Version="1.0.0.1"><ControlButton SrcFileName="" UseBg="False"/><BookPages>${pages.join('')}</BookPages></Project>\n`);
  return { book, photos };
}

async function captions(page) {
  return page.locator('#pageList .page-item .page-caption-box').evaluateAll((boxes) => boxes.map((box) => box.value));
}

test('a book whose photos moved: the exact lines, Locate…, the Cancel warning, Delete, and the Pages tab agrees', async () => {
  // The book lives beside its own program folder; two photos moved to `moved/`, one deleted.
  const base = makeProgramFolder('missing-book');
  const { book, photos } = makeBook(base);
  const moved = path.join(base, 'moved place');
  fs.mkdirSync(moved);
  for (const name of ['orange.jpg', 'green.jpg']) fs.renameSync(path.join(photos, name), path.join(moved, name));
  fs.rmSync(path.join(photos, 'blue.jpg'));

  const host = await startHost('missing-files', [book]);
  try {
    const page = await browser.newPage({ viewport: VIEWPORT });
    page.on('pageerror', (error) => assert.fail(`page error: ${error.message}`));
    // Every project the host sends: its pages' captions and files.
    await page.addInitScript(() => {
      window.sentProjects = [];
    });
    await page.goto(host.url, { timeout: 60_000 });
    await page.evaluate(() => {
      const bridge = window.leafwright.bridge;
      const previous = bridge.handlers.get('d2f_LoadProject');
      bridge.on('d2f_LoadProject', (xml) => {
        previous?.(xml);
        const doc = new DOMParser().parseFromString(xml, 'application/xml');
        window.sentProjects.push([...doc.querySelectorAll('Project > BookPages > * > Photo')].map((photo) => ({
          caption: photo.getAttribute('Caption'), file: photo.getAttribute('SrcFileName'),
        })));
      });
    });

    const dialog = page.locator('.host-form[data-kind="fileInvalid"]');
    await dialog.waitFor({ timeout: 60_000 });
    assert.equal(await dialog.locator('.chrome-caption').textContent(), 'File invalid');
    const list = dialog.locator('textarea.file-invalid-list');
    assert.equal(await list.inputValue(), [
      `[Photo]:  ${path.join(photos, 'orange.jpg')}`,
      `[Photo]:  ${path.join(photos, 'green.jpg')}`,
      `[Photo]:  ${path.join(photos, 'blue.jpg')}`,
    ].join('\n'));
    assert.equal(await list.evaluate((box) => box.readOnly), true);
    assert.deepEqual(await dialog.locator('.host-form-buttons button:not([hidden])').allTextContents(),
      ['Locate…', 'Delete', 'Cancel']);

    // Locate… in the folder where two of them are now.
    await dialog.locator('[data-control="btnLocate"]').click();
    const browse = page.locator('.host-form[data-kind="folderBrowser"]');
    await browse.waitFor({ timeout: 30_000 });
    assert.equal(await browse.locator('[data-control="folder"]').inputValue(), photos);
    await browse.locator('[data-control="fileName"]').fill(moved);
    await browse.locator('[data-control="btnOK"]').click();
    await browse.waitFor({ state: 'detached', timeout: 30_000 });
    await waitFor(async () => (await list.inputValue()) === `[Photo]:  ${path.join(photos, 'blue.jpg')}`,
      'the dialog to show what is still missing');
    assert.equal(await dialog.locator('.file-invalid-note').textContent(), `2 files were found in "${moved}".`);

    // Cancel asks first; its Cancel leads back to the dialog.
    await dialog.locator('.chrome-close').click();
    const warning = page.locator('.host-form[data-kind="messageBox"]');
    await warning.waitFor({ timeout: 30_000 });
    assert.equal(await warning.locator('.chrome-caption').textContent(), 'Warning');
    assert.equal(await warning.locator('.message-text').textContent(),
      'If you choose "cancel", the project may not be published normally.');
    await warning.locator('button[data-control="cancel"]').click();
    await warning.waitFor({ state: 'detached', timeout: 30_000 });
    assert.equal(await dialog.isVisible(), true);

    // Delete: the page whose photo is gone for good goes.
    await dialog.locator('[data-control="btnDelete"]').click();
    await dialog.waitFor({ state: 'detached', timeout: 30_000 });
    await page.locator('#mainWindow[data-editor-ready="true"]').waitFor({ timeout: 30_000 });
    await page.locator('#lbPhotoInfo', { hasText: '4 photos added' }).waitFor({ timeout: 30_000 });
    await waitFor(async () => (await captions(page)).length === 4, 'four pages in the Pages tab');
    assert.deepEqual(await captions(page), ['red', 'orange', 'yellow', 'green']);
    const thumbnails = page.locator('#pageList .page-item img.page-image');
    await waitFor(async () => thumbnails.evaluateAll((images) => images.length === 4 &&
      images.every((image) => image.complete && image.naturalWidth > 0)), 'the four thumbnails to load');
    const sent = await page.evaluate(() => window.sentProjects.at(-1));
    assert.deepEqual(sent.map((photo) => photo.caption), ['red', 'orange', 'yellow', 'green']);
    assert.deepEqual(sent.map((photo) => photo.file), [
      path.join(photos, 'red.jpg'), path.join(moved, 'orange.jpg'), path.join(photos, 'yellow.jpg'), path.join(moved, 'green.jpg'),
    ]);
    // The host saw the same and logged the repair.
    assert.match(host.logText(), /3 files of the project cannot be found/);
    assert.match(host.logText(), /Locate: 2 files found in/);
    assert.match(host.logText(), /missing files deleted from the project, 1 page removed/);
  } finally {
    const ended = await host.stop();
    assert.equal(ended.code, 0);
  }
});
