// Publishing a five-page book as HTML and opening the written page in Chromium. The publish is
// driven by the host-logic test PublishForBrowser.FiveImagePagesAsHtml (the main window's publish
// handlers with a scripted editor page and the program's real player files); the page it writes
// is then served over HTTP and must show the book.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { promisify } from 'node:util';
import { buildDir, drawPage } from '../player/book-fixtures.mjs';
import { freshFolder, launchBrowser, settledAt, waitForBook } from '../player/browser-session.mjs';
import { startStaticServer } from '../player/static-server.mjs';

const run = promisify(execFile);
let browser;
let server;
let out;

before(async () => {
  const folder = await freshFolder('publish-html');
  const pages = path.join(folder, 'pages');
  out = path.join(folder, 'out');
  await run('mkdir', ['-p', pages, out]);
  for (let i = 1; i <= 5; i += 1) await drawPage(path.join(pages, `page${i}.jpg`), String(i), i);
  const testProgram = path.join(buildDir(), 'tests', 'test_app');
  assert.ok(existsSync(testProgram), `build test_app first: ${testProgram}`);
  const { stdout } = await run(testProgram, ['--gtest_filter=PublishForBrowser.FiveImagePagesAsHtml'], {
    env: { ...process.env, LW_PUBLISH_BOOK_DIR: pages, LW_PUBLISH_HTML_OUT: out },
    timeout: 120000,
  });
  assert.match(stdout, /\[ {2}PASSED {2}\] 1 test/);
  assert.doesNotMatch(stdout, /SKIPPED/);
  server = await startStaticServer(out);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

test('the published HTML page shows the book', async () => {
  const html = await readFile(path.join(out, 'Five Pages.html'), 'latin1');
  assert.ok(html.includes('Five Pages.swf'));
  assert.ok(html.includes('\r\n'));
  const page = await browser.newPage({ viewport: { width: 1100, height: 700 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${server.url}${encodeURIComponent('Five Pages.html')}`);
  await waitForBook(page);
  assert.equal(await page.locator('.lw-message-box').count(), 0);
  assert.equal(await page.title(), 'Five Pages');
  await page.keyboard.press('ArrowRight');
  await settledAt(page, 1);
  assert.deepEqual(errors, []);
});
