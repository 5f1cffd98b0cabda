// The session token stays private: the browser is started on a redirect file readable by the user
// alone (no token on any command line), the editor page drops the token from its address once
// the host has set its cookie, and a reload still reaches the editor through that cookie.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { hostEnvironment, launchChromium, makeProgramFolder, startHost, waitFor } from './host.mjs';

let browser;

before(async () => {
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
});

test('the browser is started on a private redirect file, never on the address with the token', async () => {
  const folder = makeProgramFolder('token-browser');
  const env = hostEnvironment(folder);
  // A stand-in "chromium" on PATH that records the command line it was started with.
  const bin = path.join(folder, 'bin');
  fs.mkdirSync(bin);
  const recorded = path.join(folder, 'browser-args.txt');
  fs.writeFileSync(path.join(bin, 'chromium'), `#!/bin/sh\nprintf '%s\\n' "$@" > '${recorded}'\n`, { mode: 0o755 });
  env.PATH = `${bin}:${env.PATH}`;
  const child = spawn(path.join(folder, 'leafwright'), ['--port', '0'], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout.on('data', (chunk) => { output += chunk; });
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  try {
    await waitFor(() => fs.existsSync(recorded) && fs.readFileSync(recorded, 'utf8').length > 0, 'the browser to be started');
    const token = /token=([0-9a-f]{32})/.exec(output)[1];
    const args = fs.readFileSync(recorded, 'utf8');
    assert.ok(!args.includes(token), `the token is on the browser's command line: ${args}`);
    const redirect = path.join(folder, 'run', 'leafwright-editor.html');
    assert.match(args, /^--app=file:\/\/.*\/run\/leafwright-editor\.html$/m);
    assert.equal(fs.statSync(redirect).mode & 0o777, 0o600);
    assert.ok(fs.readFileSync(redirect, 'utf8').includes(`?token=${token}`));
  } finally {
    child.kill('SIGTERM');
    assert.equal(await exited, 0);
  }
  assert.ok(!fs.existsSync(path.join(folder, 'run', 'leafwright-editor.html')), 'the redirect file is removed at exit');
});

test('the page drops the token from its address and a reload still reaches the editor', async () => {
  const host = await startHost('token-address');
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    const redirect = path.join(host.folder, 'run', 'leafwright-editor.html');
    await page.goto(`file://${redirect}`, { timeout: 60_000 });
    await page.waitForFunction(() => document.body.dataset.splash === 'closed', null, { timeout: 30_000 });
    assert.equal(page.url(), `http://127.0.0.1:${host.port}/`);
    assert.ok(!(await page.evaluate(() => history.length > 0 && location.href.includes('token'))));

    await page.reload();
    await page.waitForFunction(() => document.body.dataset.splash === 'closed', null, { timeout: 30_000 });
    assert.equal(page.url(), `http://127.0.0.1:${host.port}/`);
    await page.evaluate(() => window.leafwright.bridge.call('flashLog2Host', '[test]: after reload'));
    await waitFor(() => host.logText().includes('[test]: after reload'), 'the reloaded page to reach the host');
    assert.deepEqual(errors, []);
  } finally {
    const ended = await host.stop();
    assert.equal(ended.code, 0);
  }
});
