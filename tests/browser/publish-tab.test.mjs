// The editor's Publish tab and publish forms in Chromium, with a stand-in for the host's sockets:
// the five targets and Preview send their requests, the export tag disables them, a finished
// preview plays in the book player (a package published by the host-logic test), and the output,
// progress and embed-code forms render the host's descriptions and report their controls.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { buildDir, drawPage } from '../player/book-fixtures.mjs';
import { freshFolder, launchBrowser, waitForBook } from '../player/browser-session.mjs';
import { startStaticServer } from '../player/static-server.mjs';

const run = promisify(execFile);
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
let browser;
let server;
let packageFile;

const HARNESS = `<!doctype html><html><head><meta charset="utf-8"></head><body>
<div id="tabs"></div><div id="modalLayer" hidden></div>
<script type="module">
import { mountPublishTab } from '/web/editor/tabs/publish.js';
import { ModalLayer } from '/web/editor/forms/modalLayer.js';
import { connectPublishForms } from '/web/editor/forms/publish.js';
const bridge = { calls: [], handlers: new Map(),
  call(name, ...args) { this.calls.push([name, ...args]); },
  on(name, fn) { this.handlers.set(name, fn); return this; },
  receive(name, ...args) { return this.handlers.get(name)(...args); } };
class FakeUi extends EventTarget {
  constructor() { super(); this.handlers = new Map(); this.posted = []; }
  on(type, fn) { this.handlers.set(type, fn); return this; }
  post(message) { this.posted.push(message); }
  receive(message) { this.handlers.get(message.type)?.(message); } }
const ui = new FakeUi();
new ModalLayer(document.getElementById('modalLayer'), ui);
connectPublishForms(ui);
mountPublishTab(document.getElementById('tabs'), bridge);
window.harness = { bridge, ui };
</script></body></html>`;

before(async () => {
  const folder = await freshFolder('publish-tab');
  const pages = path.join(folder, 'pages');
  const out = path.join(folder, 'out');
  await run('mkdir', ['-p', pages, out]);
  for (let i = 1; i <= 5; i += 1) await drawPage(path.join(pages, `page${i}.jpg`), String(i), i);
  const testProgram = path.join(buildDir(), 'tests', 'test_app');
  assert.ok(existsSync(testProgram), `build test_app first: ${testProgram}`);
  await run(testProgram, ['--gtest_filter=PublishForBrowser.FiveImagePagesAsHtml'], {
    env: { ...process.env, LW_PUBLISH_BOOK_DIR: pages, LW_PUBLISH_HTML_OUT: out }, timeout: 120000 });
  packageFile = path.join(out, 'Five Pages.swf');
  server = await startStaticServer(root);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

async function openHarness() {
  const context = await browser.newContext({ viewport: { width: 1100, height: 800 } });
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url.replace(/\/$/, '') });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  // The host's /media route: the package by path.
  await page.route('**/media?*', async (route) => {
    const wanted = new URL(route.request().url()).searchParams.get('path');
    route.fulfill({ status: 200, contentType: 'application/x-shockwave-flash', body: await readFile(wanted) });
  });
  // The editor's modules with their content type (module scripts need it).
  await page.route('**/web/**', async (route) => {
    const file = path.join(root, new URL(route.request().url()).pathname);
    const type = file.endsWith('.js') ? 'text/javascript' : file.endsWith('.css') ? 'text/css' : 'application/octet-stream';
    route.fulfill({ status: 200, contentType: type, body: await readFile(file) });
  });
  await page.route('**/harness.html', (route) => route.fulfill({ contentType: 'text/html', body: HARNESS }));
  await page.goto(`${server.url}harness.html`);
  await page.waitForFunction(() => window.harness);
  return page;
}

test('the five targets and Preview send their requests; the export tag disables them', async () => {
  const page = await openHarness();
  for (const key of ['ExportType_SWF', 'ExportType_EXE', 'ExportType_Html', 'ExportType_Email', 'ExportType_SCR'])
    await page.click(`[data-export-type="${key}"]`);
  await page.click('[data-action="preview"]');
  const calls = await page.evaluate(() => window.harness.bridge.calls);
  assert.deepEqual(calls, [['f2d_Export', 'ExportType_SWF'], ['f2d_Export', 'ExportType_EXE'],
    ['f2d_Export', 'ExportType_Html'], ['f2d_Export', 'ExportType_Email'], ['f2d_Export', 'ExportType_SCR'],
    ['f2d_Preview']]);
  await page.evaluate(() => window.harness.bridge.receive('d2f_SetExportTag', 'true'));
  assert.equal(await page.locator('.publish-tab button:disabled').count(), 6);
  await page.evaluate(() => window.harness.bridge.receive('d2f_SetExportTag', 'false'));
  assert.equal(await page.locator('.publish-tab button:disabled').count(), 0);
  assert.deepEqual(page.errors, []);
});

test('a finished preview plays in the editor', async () => {
  const page = await openHarness();
  await page.evaluate((file) => window.harness.bridge.receive('d2f_ExportFinish', file), packageFile);
  await waitForBook(page);
  await page.waitForFunction(() => document.querySelector('.publish-preview-stage').dataset.state === 'shown');
  assert.equal(await page.locator('.lw-message-box').count(), 0);
  assert.deepEqual(page.errors, []);
});

test('the preview closes with its button and with Esc, and the targets say what they make', async () => {
  const page = await openHarness();
  assert.deepEqual(await page.locator('.publish-target .publish-choice-hint').allTextContents(),
    ['One SWF file with the whole book', 'The book for a CD, with an optional auto-run file',
      'The book and a web page that shows it', 'The book attached to a new e-mail', 'The book as a screen saver file']);
  const stage = page.locator('.publish-preview-stage');
  for (const how of ['Escape', 'button']) {
    await page.evaluate((file) => window.harness.bridge.receive('d2f_ExportFinish', file), packageFile);
    await page.waitForFunction(() => document.querySelector('.publish-preview-stage').dataset.state === 'shown');
    await waitForBook(page);
    const box = await stage.boundingBox();
    assert.ok(box.width >= 1000 && box.height >= 700, `the preview covers the editor: ${JSON.stringify(box)}`);
    if (how === 'Escape') await page.keyboard.press('Escape');
    else await page.click('.publish-preview-close');
    await page.waitForFunction(() => document.querySelector('.publish-preview-stage').dataset.state === 'empty');
    assert.equal(await page.locator('.publish-preview-book').count(), 0);
    assert.equal(await stage.isVisible(), false);
  }
  assert.deepEqual(page.errors, []);
});

test('the output, progress and embed-code forms render and report their controls', async () => {
  const page = await openHarness();
  const open = (id, form) => page.evaluate(([i, f]) => window.harness.ui.receive({ type: 'form.open', id: i, form: f }), [id, form]);
  await open(1, { kind: 'output', caption: 'Output', title: 'Publish as HTML', controls: [
    { name: 'lbTitle', type: 'title', caption: 'Publish as HTML' }, { name: 'lblOutputPath', type: 'label' },
    { name: 'tFilePath', type: 'edit', text: '/home/u/Documents' }, { name: 'lblFileName', type: 'label' },
    { name: 'tFileName', type: 'edit', text: 'Holiday' },
    { name: 'cbxAutoRunFile', type: 'check', caption: 'Create auto-run file for CD', checked: false, visible: false }] });
  assert.equal(await page.locator('.host-form-title').textContent(), 'Publish as HTML');
  assert.equal(await page.locator('.output-autorun').isHidden(), true);
  await page.fill('input[name="tFileName"]', 'Trip 900');
  await page.evaluate(() => window.harness.ui.receive({ type: 'output.folder', tFilePath: '/home/u/Web' }));
  await page.click('[data-control="btnPublish"]');
  let posted = await page.evaluate(() => window.harness.ui.posted);
  assert.deepEqual(posted.at(-1), { type: 'form.event', id: 1, control: 'btnPublish', event: 'click',
    value: { tFilePath: '/home/u/Web', tFileName: 'Trip 900', cbxAutoRunFile: false } });
  await page.keyboard.press('Escape');
  posted = await page.evaluate(() => window.harness.ui.posted);
  assert.equal(posted.at(-1).control, 'btnCancel');
  await page.evaluate(() => window.harness.ui.receive({ type: 'form.close', id: 1, result: 'ok' }));

  await open(2, { kind: 'publish', caption: 'Output', text: 'Publishing , wait a moment please... ...', percent: 50 });
  assert.equal(await page.locator('[data-control="lbProcess"]').textContent(), 'Publishing , wait a moment please... ...');
  await page.evaluate(() => window.harness.ui.receive({ type: 'publish.progress', text: 'process image...', percent: 37 }));
  assert.equal(await page.locator('[data-control="lbProcess"]').textContent(), 'process image...');
  assert.equal(await page.locator('[data-control="ProgressBar"]').getAttribute('data-percent'), '37');
  await page.click('[data-kind="publish"] [data-control="cancel"]');
  posted = await page.evaluate(() => window.harness.ui.posted);
  assert.deepEqual(posted.at(-1), { type: 'form.event', id: 2, control: 'btnCancel', event: 'click' });
  await page.evaluate(() => window.harness.ui.receive({ type: 'form.close', id: 2, result: 'cancel' }));

  const code = '<object width="600" height="400">\r\n  <param name="movie" value="Trip 900.swf"/>\r\n</object>';
  await open(3, { kind: 'publishAsSwf', caption: 'Published Successfully', code, hint: 'Please copy' });
  await page.click('[data-control="btnCopyHTMLCode"]');
  await page.waitForSelector('[data-control="btnCopyHTMLCode"][data-copied="true"]');
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  assert.equal(copied.replace(/\r\n/g, '\n'), code.replace(/\r\n/g, '\n'));
  await page.click('[data-control="btnOpenOutFolder"]');
  posted = await page.evaluate(() => window.harness.ui.posted);
  assert.deepEqual(posted.slice(-2).map((m) => m.control), ['btnCopyHTMLCode', 'btnOpenOutFolder']);
  assert.deepEqual(page.errors, []);
});
