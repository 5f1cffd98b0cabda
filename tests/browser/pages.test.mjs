// The Pages tab in a real Chromium against the real host: three photos added through the host's
// open dialog become three thumbnails and "3 photos added"; a page dragged to the front, a page
// deleted, a caption changed and a picture moved on its page change the host's project the same
// way (checked with the project the host sends back).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { addPagesThroughDialog, launchChromium, nextSentPages, startHost, waitFor } from './host.mjs';

let host;
let browser;
let pics;

// Three small pictures made with ffmpeg, one per format the dialog offers.
function makePhotos(folder) {
  fs.mkdirSync(folder, { recursive: true });
  const photos = [['Red Beach.jpg', 'red', '640x480'], ['Green.BMP', 'green', '320x240'], ['Blue.png', 'blue', '500x500']];
  for (const [name, color, size] of photos) {
    execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', `color=c=${color}:s=${size}`, '-frames:v', '1',
      path.join(folder, name)]);
  }
  return photos.map(([name]) => name);
}

before(async () => {
  host = await startHost('pages');
  pics = path.join(host.folder, 'pics');
  makePhotos(pics);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  const ended = await host?.stop();
  assert.equal(ended?.code, 0, 'the host ends cleanly on SIGTERM');
});

async function captions(page) {
  return page.locator('#pageList .page-item .page-caption-box').evaluateAll((boxes) => boxes.map((box) => box.value));
}

test('photos added through the dialog, dragged and deleted, and the host agrees', async () => {
  const names = fs.readdirSync(pics).sort();
  assert.deepEqual(names, ['Blue.png', 'Green.BMP', 'Red Beach.jpg']);
  const page = await addPagesThroughDialog(browser, host, ['Red Beach.jpg', 'Green.BMP', 'Blue.png'].map((name) => path.join(pics, name)));

  const thumbnails = page.locator('#pageList .page-item img.page-image');
  await waitFor(async () => (await thumbnails.count()) === 3, 'three thumbnails', 60_000);
  await waitFor(async () => (await thumbnails.evaluateAll((images) => images.every((image) => image.complete && image.naturalWidth > 0))),
    'the thumbnails to load from the host');
  await page.locator('#lbPhotoInfo', { hasText: '3 photos added' }).waitFor({ timeout: 30_000 });
  assert.deepEqual(await captions(page), ['Red Beach', 'Green', 'Blue']);
  const sources = await thumbnails.evaluateAll((images) => images.map((image) => decodeURIComponent(new URL(image.src).searchParams.get('path'))));
  // Each thumbnail is the small picture the host made beside the page's working copy, whose
  // extension is the source's (".jpg" for a BMP).
  const temp = path.join(host.folder, 'Temp');
  for (const source of sources) {
    assert.equal(path.dirname(source), temp);
    assert.match(source, /\.thumb\.jpg$/);
  }
  const copies = sources.map((source) => {
    const base = path.basename(source, '.thumb.jpg');
    return fs.readdirSync(temp).find((name) => name.startsWith(`${base}.`) && !name.endsWith('.thumb.jpg'));
  });
  assert.deepEqual(copies.map((copy) => path.extname(copy)), ['.jpg', '.jpg', '.png']);

  // Drag the last page to the front.
  const items = page.locator('#pageList .page-item');
  const from = await items.nth(2).locator('.page-thumb').boundingBox();
  const to = await items.nth(0).locator('.page-thumb').boundingBox();
  await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move(from.x + from.width / 2 - 20, from.y + from.height / 2, { steps: 4 });
  await page.mouse.move(to.x + 5, to.y + to.height / 2, { steps: 8 });
  await page.mouse.up();
  assert.deepEqual(await captions(page), ['Blue', 'Red Beach', 'Green']);

  // Delete the middle page.
  await items.nth(1).locator('.page-thumb').click();
  await page.locator('#btnDeletePage').click();
  assert.deepEqual(await captions(page), ['Blue', 'Green']);
  await page.locator('#lbPhotoInfo', { hasText: '2 photos added' }).waitFor({ timeout: 30_000 });

  // Rename the second page.
  const caption = items.nth(1).locator('.page-caption-box');
  await caption.fill('Grass');
  await caption.press('Enter');
  await caption.blur();

  // Move the first page's picture on its page: 26 pixels right and 13 down on a preview drawn at
  // 260 / 600 of the page's size.
  await items.nth(0).locator('.page-thumb').click();
  const frame = await page.locator('#previewSheet .preview-frame').boundingBox();
  await page.mouse.move(frame.x + 30, frame.y + 30);
  await page.mouse.down();
  await page.mouse.move(frame.x + 43, frame.y + 36, { steps: 3 });
  await page.mouse.move(frame.x + 56, frame.y + 43, { steps: 3 });
  await page.mouse.up();

  // The host's own project, sent back after a blank page, has the same pages in the same order,
  // and the picture where it was put.
  const sent = nextSentPages(page, 'd2f_BtnAddPhotoFileClick', ['Caption', 'X', 'Y']);
  await page.locator('#btnBlankPhoto').click();
  const hostProject = (await sent).map((photo) => ({ caption: photo.Caption, x: Number(photo.X), y: Number(photo.Y) }));
  assert.deepEqual(hostProject, [{ caption: 'Blue', x: 60, y: 30 }, { caption: 'Grass', x: 0, y: 0 }, { caption: 'Blank', x: 0, y: 0 }]);
  assert.deepEqual(await captions(page), ['Blue', 'Grass', 'Blank']);
  // Nothing went wrong on the host once the editor was ready.
  const log = host.logText();
  assert.doesNotMatch(log.slice(log.indexOf('f2d_SWFInitEnd')), /\[Host\]: Error:/);
  if (process.env.LW_PAGES_SCREENSHOT) await page.screenshot({ path: process.env.LW_PAGES_SCREENSHOT, fullPage: true });
  await page.close();
});
