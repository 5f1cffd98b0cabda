// The editor page in a real Chromium against the real host: start-up requests, the answer with the
// book engine's data, and a message box answered by a click.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchChromium, startHost, waitFor } from './host.mjs';

let host;
let browser;

before(async () => {
  host = await startHost('editor');
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  const ended = await host?.stop();
  assert.equal(ended?.code, 0, 'the host ends cleanly on SIGTERM');
});

test('the editor page starts, the host answers its start-up requests', async () => {
  const page = await browser.newPage();
  await page.goto(host.url, { timeout: 60_000 });
  const flipShowData = page.locator('#flipShowData[data-state="received"]');
  await flipShowData.waitFor({ timeout: 30_000 });
  assert.match(await flipShowData.textContent(), /\/flmres\.dat$/);
  await waitFor(() => host.logText().includes('[Host]: load Main data completed'), 'the host to log the start-up request');
  await waitFor(() => host.logText().includes('[host]:f2d_SWFInitEnd'), 'the host to receive f2d_SWFInitEnd');
  assert.equal(host.stdoutLines.length, 1, 'exactly one line on standard output');
  await page.close();
});

test('texts from the page reach the host log unchanged, as requests and as fscommands', async () => {
  const page = await browser.newPage();
  await page.goto(host.url, { timeout: 60_000 });
  await page.locator('#flipShowData[data-state="received"]').waitFor({ timeout: 30_000 });
  const text = 'caf\u00e9 <b> & "quotes" \u263a';
  await page.evaluate((t) => {
    window.leafwright.bridge.call('flashLog2Host', `request: ${t}`);
    window.leafwright.bridge.fscommand('log', `fscommand: ${t}`);
  }, text);
  await waitFor(() => host.logText().includes(`request: ${text}`), 'the request text in the log');
  await waitFor(() => host.logText().includes(`fscommand: ${text}`), 'the fscommand text in the log');
  await page.close();
});

test('a message box from the host is shown and answered with OK', async () => {
  const page = await browser.newPage();
  await page.goto(host.url, { timeout: 60_000 });
  await page.locator('#flipShowData[data-state="received"]').waitFor({ timeout: 30_000 });
  // A request the host cannot decode is reported to the user in a message box.
  await page.evaluate(() => window.leafwright.bridge.send('<invoke name="f2d_x"><arguments><string>'));
  const box = page.locator('.host-form[data-kind="messageBox"]');
  await box.waitFor({ timeout: 30_000 });
  assert.equal(await box.locator('.host-form-title').textContent(), 'Infomation');
  await box.locator('button[data-control="ok"]').click();
  // The box goes only when the host has taken the answer and closed it.
  await box.waitFor({ state: 'detached', timeout: 30_000 });
  // The host goes on: the next request is answered.
  await page.evaluate(() => {
    document.getElementById('flipShowData').dataset.state = 'waiting';
    window.leafwright.bridge.call('f2d_reqFlipShowData');
  });
  await page.locator('#flipShowData[data-state="received"]').waitFor({ timeout: 30_000 });
  await page.close();
});
