// Publishing through the editor in a real Chromium against the real host: the sample book opened
// from the command line, the Publish tab, HTML, the output dialog, the progress dialog and the
// success message; then the written page, served over HTTP, shows the book and turns a page.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launchChromium, startHost, waitFor } from './host.mjs';
import { settledAt, waitForBook } from '../player/browser-session.mjs';
import { startStaticServer } from '../player/static-server.mjs';

const buildDir = process.env.LW_BUILD_DIR;
let host;
let browser;
let server;

before(async () => {
  const sampleFolder = fs.mkdtempSync(path.join(buildDir, 'test-tmp', 'publish-editor-'));
  const project = path.join(sampleFolder, 'Trip Book.lwr');
  execFileSync(path.join(buildDir, 'tools', 'lw_sample'), [path.join(process.cwd(), 'samples', 'photos'), project]);
  host = await startHost('publish-editor', [project]);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.close();
  const ended = await host?.stop();
  assert.equal(ended?.code, 0, 'the host ends cleanly on SIGTERM');
});

test('an HTML book published from the Publish tab opens in the browser', async () => {
  const page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
  await page.goto(host.url);
  await waitFor(async () => (await page.locator('#lbPhotoInfo').textContent())?.includes('6 photos added'),
    'the sample book in the status strip');

  await page.locator('button.main-tab[data-tab="2"]').click();
  await page.locator('button[data-export-type="ExportType_Html"]').waitFor({ state: 'visible' });
  await page.locator('button[data-export-type="ExportType_Html"]').click();

  const fileName = page.locator('input[name="tFileName"]');
  await fileName.waitFor({ state: 'visible' });
  assert.equal(await fileName.inputValue(), 'Trip Book');
  const folder = await page.locator('input[name="tFilePath"]').inputValue();
  await page.locator('button[data-control="btnPublish"]').click();

  await page.getByText('Published successfully', { exact: false }).waitFor({ timeout: 120000 });
  const written = path.join(folder, 'Trip Book.html');
  assert.ok(fs.existsSync(written), `the page is written: ${written}`);
  assert.ok(fs.existsSync(path.join(folder, 'Trip Book.swf')));
  const log = host.logText();
  assert.match(log, /\[host\]:Export Success\./);

  server = await startStaticServer(folder);
  const book = await browser.newPage({ viewport: { width: 1100, height: 700 } });
  const errors = [];
  book.on('pageerror', (error) => errors.push(error.message));
  await book.goto(`${server.url}${encodeURIComponent('Trip Book.html')}`);
  await waitForBook(book);
  assert.equal(await book.locator('.lw-message-box').count(), 0);
  assert.equal(await book.title(), 'Trip Book');
  await book.keyboard.press('ArrowRight');
  await settledAt(book, 1);
  assert.deepEqual(errors, []);
});
