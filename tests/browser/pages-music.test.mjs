// A page's own music chosen in the Pages tab, in a real Chromium against the real host: the host's
// open dialog offers MP3 files, the chosen file and "Use Music" reach the host's project, the
// check box switches it off, Ctrl+Z brings it back, and Save As writes it to the project file.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { addPagesThroughDialog, launchChromium, makePhotos, nextSentPages, snapScreen, startHost, waitFor } from './host.mjs';

let host;
let browser;

before(async () => {
  host = await startHost('pages-music');
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  const ended = await host?.stop();
  assert.equal(ended?.code, 0, 'the host ends cleanly');
});

test('a page\'s music chosen in the Pages tab reaches the host, is undone and saved', async () => {
  const pics = path.join(host.folder, 'pics');
  const photos = makePhotos(pics, [['Harbour.jpg', 'navy', '320x240'], ['Lighthouse.jpg', 'orange', '320x240']]);
  const tune = path.join(host.folder, 'music', 'Sea Shanty.mp3');
  fs.mkdirSync(path.dirname(tune), { recursive: true });
  execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'sine=frequency=523:duration=2', '-ac', '1', '-b:a', '48k', tune]);

  const page = await addPagesThroughDialog(browser, host, photos);
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  const items = page.locator('#pageList .page-item');
  await waitFor(async () => (await items.count()) === 2, 'two pages', 60_000);
  await page.locator('#lbPhotoInfo', { hasText: '2 photos added' }).waitFor({ timeout: 30_000 });

  // Page 2: no music yet.
  await items.nth(1).locator('.page-thumb').click();
  const row = page.locator('#pagePreview .page-music-row');
  const useMusic = row.locator('input[name="pageUseMusic"]');
  await row.waitFor();
  assert.equal(await useMusic.isChecked(), false);
  assert.equal(await row.locator('.page-music-file').textContent(), 'No music file');

  // The host's open dialog offers MP3 files; the chosen one becomes the page's music.
  await row.locator('button[name="pageMusicFile"]').click();
  const dialog = page.locator('.host-form[data-kind="openDialog"]');
  await dialog.waitFor({ timeout: 30_000 });
  assert.match(await dialog.locator('[data-control="filter"] option').first().textContent(), /\*\.mp3/);
  await dialog.locator('[data-control="fileName"]').fill(tune);
  await dialog.locator('[data-control="btnOK"]').click();
  await row.locator('.page-music-file', { hasText: 'Sea Shanty.mp3' }).waitFor({ timeout: 30_000 });
  assert.equal(await useMusic.isChecked(), true);
  await snapScreen(page, 'pages-music');

  // The host's project has it: the project it sends after a blank page is added.
  let sent = nextSentPages(page, 'd2f_BtnAddPhotoFileClick', ['MusicFile', 'UseMusic']);
  await page.locator('#btnBlankPhoto').click();
  assert.deepEqual(await sent, [
    { MusicFile: '', UseMusic: 'False' }, { MusicFile: tune, UseMusic: 'True' }, { MusicFile: '', UseMusic: 'False' }]);

  // Switched off with the check box, then back on with Ctrl+Z (the host's undo).
  await items.nth(1).locator('.page-thumb').click();
  await useMusic.uncheck();
  sent = nextSentPages(page, 'd2f_LoadProject', ['MusicFile', 'UseMusic']);
  await page.locator('#lbPhotoInfo').click(); // the keys go to the window, not to a box
  await page.keyboard.press('Control+z');
  assert.deepEqual((await sent)[1], { MusicFile: tune, UseMusic: 'True' }, 'the undone state had the music on');
  // Before the undo the host had it off: redo gives that state back.
  sent = nextSentPages(page, 'd2f_LoadProject', ['MusicFile', 'UseMusic']);
  await page.keyboard.press('Control+Shift+Z');
  assert.deepEqual((await sent)[1], { MusicFile: tune, UseMusic: 'False' });
  await waitFor(async () => !(await useMusic.isChecked()), 'the tab to show the redone state');
  await useMusic.check();

  // Saved with the project.
  const books = path.join(host.folder, 'home', 'books');
  fs.mkdirSync(books, { recursive: true });
  await page.keyboard.press('Control+Shift+S');
  const save = page.locator('.host-form[data-kind="saveDialog"]');
  await save.waitFor({ timeout: 30_000 });
  await save.locator('.file-name-box').fill(path.join(books, 'harbour'));
  await save.locator('button[data-control="btnOK"]').click();
  const saved = path.join(books, 'harbour.lwr');
  await waitFor(() => fs.existsSync(saved) && fs.readFileSync(saved, 'utf8').includes('</Project>'), 'the saved project');
  const text = fs.readFileSync(saved, 'utf8');
  const musicPages = [...text.matchAll(/<Photo [^>]*MusicFile="([^"]*)" UseMusic="(True|False)"/g)].map((m) => [m[1], m[2]]);
  assert.deepEqual(musicPages.slice(-3), [['', 'False'], [tune, 'True'], ['', 'False']], 'the pages after the covers');
  assert.deepEqual(page.errors, []);
  await page.close();
});
