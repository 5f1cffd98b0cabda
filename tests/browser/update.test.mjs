// "Check For Update" in a real Chromium against the real host and a local HTTP server started by
// the test (URL.cfg points the host at it): the Update Center shows the connecting page while the
// server holds its answer, and the close button is answered meanwhile; then a newer version
// shows the news exactly as the server sent it and the "Download Now" link; the local copies are
// in the program folder.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launchChromium, startHost, waitFor } from './host.mjs';

const VIEWPORT = { width: 1000, height: 720 };
const INI = '/download/leafwrightupdate/update.ini';
const NEWS = '/download/leafwrightupdate/what%20is%20new.xml';
const NEWS_TEXT = '<?xml version="1.0"?>\r\n<news>\r\n  <item>Pages turn faster &amp; smoother</item>\r\n' +
  '  <item><b>New</b> themes</item>\r\n</news>\r\n';

let browser;
let server;
let hold = true; // while true, requests wait without an answer
const held = [];
const requests = [];

before(async () => {
  browser = await launchChromium();
  server = http.createServer((request, response) => {
    requests.push(request.url);
    const answer = () => {
      if (request.url === INI) {
        response.writeHead(200, { 'Content-Type': 'text/plain' });
        response.end('[Leafwright]\r\nVersion=1.2.0\r\n');
      } else if (request.url === NEWS) {
        response.writeHead(200, { 'Content-Type': 'application/xml' });
        response.end(NEWS_TEXT);
      } else {
        response.writeHead(404);
        response.end();
      }
    };
    if (hold) held.push(response);
    else answer();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
});

after(async () => {
  await browser?.close();
  for (const response of held) response.destroy();
  await new Promise((resolve) => server?.close(resolve));
});

async function checkForUpdate(page) {
  await page.click('#btnHelp');
  await page.locator('#pmHelp .menu-item', { hasText: 'Check For Update' }).click();
  const dialog = page.locator('.host-form[data-kind="update"]');
  await dialog.waitFor({ timeout: 30_000 });
  return dialog;
}

test('the Update Center waits without blocking, then shows the news raw and the download link', async () => {
  const host = await startHost('update');
  try {
    // The update server's address for this host (a link to the shared file would be replaced).
    const urlCfg = path.join(host.folder, 'URL.cfg');
    fs.rmSync(urlCfg, { force: true });
    fs.writeFileSync(urlCfg, `[CorvaneURL]\r\nUpdateServer=http://127.0.0.1:${server.address().port}\r\n`);
    const page = await browser.newPage({ viewport: VIEWPORT });
    page.on('pageerror', (error) => assert.fail(`page error: ${error.message}`));
    await page.goto(host.url, { timeout: 60_000 });
    await page.locator('#mainWindow[data-editor-ready="true"]').waitFor({ timeout: 30_000 });

    // The server holds its answer: the dialog shows the connecting page and still takes clicks.
    let dialog = await checkForUpdate(page);
    assert.equal(await dialog.locator('.chrome-caption').textContent(), 'Update Center');
    assert.equal(await dialog.locator('[data-control="lblCurVer"]').textContent(), 'You current version:');
    assert.match(await dialog.locator('[data-control="lblCurVerNum"]').textContent(), /^\d+\.\d+\.\d+$/);
    assert.equal(await dialog.locator('[data-control="lblNowVer"]').textContent(), 'The lastest version:');
    assert.equal(await dialog.locator('[data-control="lblConnecting"]').textContent(),
      'Downloading updated information, please wait...');
    assert.equal(await dialog.locator('[data-control="tsConnecting"]').isVisible(), true);
    assert.equal(await dialog.locator('[data-control="lblDownloadNow"]').isVisible(), false);
    await waitFor(() => held.length === 1, 'the host to ask the update server');
    await dialog.locator('.chrome-close').click();
    await dialog.waitFor({ state: 'detached', timeout: 10_000 });
    // The main window goes on: its menus answer at once.
    await page.click('#btnHelp');
    await page.locator('#pmHelp .menu-item', { hasText: 'About' }).click();
    const about = page.locator('.host-form[data-kind="about"]');
    await about.waitFor({ timeout: 10_000 });
    await about.locator('.about-picture').click();
    await about.waitFor({ state: 'detached', timeout: 10_000 });

    // Now the server answers: a newer version, and the news exactly as sent.
    hold = false;
    for (const response of held.splice(0)) response.destroy();
    dialog = await checkForUpdate(page);
    const news = dialog.locator('[data-control="mmVerInfo"]');
    await news.waitFor({ state: 'visible', timeout: 30_000 });
    assert.equal(await news.inputValue(), NEWS_TEXT.replaceAll('\r\n', '\n'));
    assert.equal(await dialog.locator('[data-control="lblNowVerNum"]').textContent(), '1.2.0');
    const link = dialog.locator('[data-control="lblDownloadNow"]');
    assert.equal(await link.isVisible(), true);
    assert.equal(await link.textContent(), 'Download Now');
    assert.equal(fs.readFileSync(path.join(host.folder, 'what is new.xml'), 'utf8'), NEWS_TEXT);
    assert.equal(fs.readFileSync(path.join(host.folder, 'update.ini'), 'utf8'), '[Leafwright]\r\nVersion=1.2.0\r\n');
    await dialog.locator('[data-control="btnOK"]').click();
    await dialog.waitFor({ state: 'detached', timeout: 10_000 });
    assert.deepEqual(requests.slice(-2), [INI, NEWS]);
  } finally {
    const ended = await host.stop();
    assert.equal(ended.code, 0);
  }
});
