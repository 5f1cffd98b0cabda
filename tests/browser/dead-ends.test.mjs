// No dead ends, in a real Chromium against the real host: a new folder made in the output
// dialog's folder browser becomes the output of an HTML publish; a preview after that publish
// plays and closes with Esc and with its button; a photo moved away since the project was saved
// is marked "missing"; the add dialog offers movie files; the page asks for no /favicon.ico.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launchChromium, startHost, waitFor } from './host.mjs';
import { waitForBook } from '../player/browser-session.mjs';

const buildDir = process.env.LW_BUILD_DIR;
const VIEWPORT = { width: 1024, height: 700 };
let host;
let browser;
let project;
let requested = [];

before(async () => {
  const sampleFolder = fs.mkdtempSync(path.join(buildDir, 'test-tmp', 'dead-ends-'));
  project = path.join(sampleFolder, 'Trip Book.lwr');
  execFileSync(path.join(buildDir, 'tools', 'lw_sample'), [path.join(process.cwd(), 'samples', 'photos'), project]);
  host = await startHost('dead-ends', [project]);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  const ended = await host?.stop();
  assert.equal(ended?.code, 0, 'the host ends cleanly on SIGTERM');
});

async function openEditor() {
  const context = await browser.newContext({ viewport: VIEWPORT }); // a cache of its own
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.on('request', (request) => requested.push(new URL(request.url()).pathname));
  await page.goto(host.url, { timeout: 60_000 });
  await waitFor(async () => (await page.locator('#lbPhotoInfo').textContent())?.includes('6 photos added'),
    'the sample book in the status strip');
  return page;
}

test('a new folder made in the folder browser is the output; a preview after the publish plays and closes', async () => {
  const page = await openEditor();
  await page.locator('button.main-tab[data-tab="2"]').click();
  await page.locator('button[data-export-type="ExportType_Html"]').click();
  await page.locator('input[name="tFileName"]').waitFor({ state: 'visible' });
  const start = await page.locator('input[name="tFilePath"]').inputValue();

  // The folder browser: New Folder, a name, and the new folder is shown; OK takes it.
  await page.locator('[data-control="tFilePathButton"]').click();
  const browserForm = page.locator('.host-form[data-kind="folderBrowser"]');
  await browserForm.waitFor({ timeout: 30_000 });
  await browserForm.locator('[data-control="newFolder"]').click();
  await browserForm.locator('[data-control="newFolderName"]').fill('Web Books');
  await browserForm.locator('[data-control="newFolderMake"]').click();
  const made = path.join(start, 'Web Books');
  await waitFor(async () => (await browserForm.locator('.file-path').inputValue()) === made, 'the new folder shown');
  assert.ok(fs.statSync(made).isDirectory());
  await browserForm.locator('button[data-control="btnOK"]').click();
  await browserForm.waitFor({ state: 'detached', timeout: 30_000 });
  await waitFor(async () => (await page.locator('input[name="tFilePath"]').inputValue()) === made, 'the output folder');
  await page.locator('button[data-control="btnPublish"]').click();
  const done = page.locator('.host-form[data-kind="messageBox"]', { hasText: 'Published successfully' });
  await done.waitFor({ timeout: 120_000 });
  await done.locator('button[data-control="cancel"]').click();
  assert.ok(fs.existsSync(path.join(made, 'Trip Book.html')));

  // Preview after the publish: its own package, shown over the editor; Esc closes it.
  for (const how of ['Escape', 'button']) {
    await page.locator('button.publish-preview').click();
    await page.waitForFunction(() => document.querySelector('.publish-preview-stage').dataset.state === 'shown',
      null, { timeout: 120_000 });
    await waitForBook(page);
    assert.match(await page.locator('.publish-preview-stage').getAttribute('data-package'), /LWR_Preview\.swf$/);
    if (how === 'Escape') await page.keyboard.press('Escape');
    else await page.locator('.publish-preview-close').click();
    await page.waitForFunction(() => document.querySelector('.publish-preview-stage').dataset.state === 'empty');
  }
  assert.doesNotMatch(host.logText(), /HTTP 403|refused \/media/);
  assert.ok(!requested.includes('/favicon.ico'), 'the page names its icon');
  assert.equal(await page.locator('#devPanel').isVisible(), false, 'the developer strip only with ?debug');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the add dialog offers movie files, and a moved photo is marked missing', async () => {
  const page = await openEditor();
  await page.locator('#btnAddPhoto').click();
  const dialog = page.locator('.host-form[data-kind="openDialog"]');
  await dialog.waitFor({ timeout: 30_000 });
  assert.deepEqual(await dialog.locator('.file-type option').allTextContents(),
    ['Support file(*.jpg;*.bmp;*.jpeg;*.png)', 'Image file(*.jpg;*.bmp;*.jpeg;*.png)', 'Movie file(*.swf;*.flv)']);
  await dialog.locator('button[data-control="cancel"]').click();
  await dialog.waitFor({ state: 'detached', timeout: 30_000 });
  // A working copy gone from under the editor: the thumbnail of a page opened afresh says so.
  const thumbnails = page.locator('#pageList .page-item img.page-image');
  await waitFor(async () => (await thumbnails.count()) === 6, 'six thumbnails', 60_000);
  const first = decodeURIComponent(new URL(await thumbnails.first().getAttribute('src'), host.url).searchParams.get('path'));
  await page.close();
  // The list shows the small picture beside the working copy ("NAME.thumb.jpg"): both go.
  const stem = path.basename(first).replace(/\.thumb\.jpg$/, '.');
  for (const name of fs.readdirSync(path.dirname(first))) {
    if (name.startsWith(stem)) fs.rmSync(path.join(path.dirname(first), name));
  }
  const again = await openEditor();
  await again.locator('#pageList .page-item').first().locator('.page-missing').waitFor({ timeout: 30_000 });
  assert.equal(await again.locator('.page-missing').count(), 1);
  assert.equal(await again.locator('.page-missing').textContent(), 'missing');
  await again.close();
});
