// The main window in a real Chromium against the real host: the start-up handshake with the
// splash, New, Save As through the page's save dialog, Open through the open dialog, the close
// question, a second start handing over a project (and a path that does not exist). The screenshots
// of these windows are made by screens.test.mjs.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import {
  answerBox, launchChromium, openEditor as openPage, markModified as modify, runSecondStart, startHost, waitFor,
} from './host.mjs';

const VIEWPORT = { width: 1000, height: 720 };
let browser;

before(async () => {
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
});

const openEditor = (host) => openPage(browser, host, VIEWPORT);

const text = (page, selector) => page.locator(selector).textContent();

async function fileMenu(page, caption) {
  await page.click('#btnFile');
  await page.locator('#pmFile .menu-item', { hasText: caption }).first().click();
}

test('start-up shows the splash, then the main window; New, Save As, Open and the close question', async () => {
  const host = await startHost('shell');
  try {
    const page = await browser.newPage({ viewport: VIEWPORT });
    page.on('pageerror', (error) => assert.fail(`page error: ${error.message}`));
    await page.goto(host.url, { timeout: 60_000 });
    // The splash is there from the first moment and goes when the editor has reported ready.
    await page.waitForFunction(() => document.body.dataset.splash !== undefined, null, { timeout: 30_000 });
    await page.waitForFunction(() => document.body.dataset.splash === 'closed', null, { timeout: 30_000 });
    await waitFor(() => host.logText().includes('[Host]: Start Leafwright'), 'the start line');
    await waitFor(() => host.logText().includes('[host]:f2d_SWFInitEnd'), 'the handshake line');
    assert.equal(await text(page, '#lbAppTitle'), 'Corvane Leafwright');
    assert.equal(await text(page, '#lbMoreFeatures'), 'More features click here');
    assert.equal(await text(page, '#lbProjectInfo'), 'Untitled');
    assert.equal(await text(page, '#lbPhotoInfo'), '0 Photos added');
    await page.waitForFunction(() => Number(document.getElementById('mainWindow').dataset.projectLoads) >= 1);
    // The menus carry their exact captions.
    await page.click('#btnFile');
    assert.deepEqual(await page.locator('#pmFile .menu-item').allTextContents(),
      ['New', 'Open', 'Save', 'Save As...', 'Save As Template...', 'Exit']);
    await page.click('#lbProjectInfo');
    await page.click('#btnHelp');
    assert.deepEqual(await page.locator('#pmHelp .menu-item').allTextContents(),
      ['Online Help', 'More Features', 'Check For Update', 'About']);
    await page.click('#lbProjectInfo');

    // The tab gate: the design tab needs pages first.
    await page.click('.main-tab[data-tab="1"]');
    await answerBox(page, 'Please add your photo first.', 'ok');
    assert.equal(await page.locator('#mainWindow').getAttribute('data-tab'), '0');

    // New with a modified project asks first; No discards.
    await modify(page, host);
    await fileMenu(page, 'New');
    const box = page.locator('.host-form[data-kind="messageBox"]');
    await box.waitFor({ timeout: 30_000 });
    await answerBox(page, 'The project has modified. Do you want to save the changes?', 'no');
    await page.waitForFunction(() => Number(document.getElementById('mainWindow').dataset.projectLoads) >= 2);

    // Save As through the page's save dialog: a typed path.
    const books = path.join(host.folder, 'home', 'Books');
    fs.mkdirSync(books, { recursive: true });
    await fileMenu(page, 'Save As...');
    const save = page.locator('.host-form[data-kind="saveDialog"]');
    await save.waitFor({ timeout: 30_000 });
    await save.locator('.file-name-box').fill(path.join(books, 'My Book'));
    await save.locator('button[data-control="btnOK"]').click();
    await save.waitFor({ state: 'detached', timeout: 30_000 });
    const saved = path.join(books, 'My Book.lwr');
    await page.waitForFunction((p) => document.getElementById('lbProjectInfo').textContent === p, saved);
    assert.ok(fs.existsSync(saved));
    assert.match(await page.title(), /My Book\.lwr/);

    // New again, then Open through the open dialog: go to the folder, double-click the file.
    await fileMenu(page, 'New');
    await page.waitForFunction(() => document.getElementById('lbProjectInfo').textContent === 'Untitled');
    await fileMenu(page, 'Open');
    const open = page.locator('.host-form[data-kind="openDialog"]');
    await open.waitFor({ timeout: 30_000 });
    await open.locator('.file-path').fill(books);
    await open.locator('.file-path').press('Enter');
    const row = open.locator('.file-row[data-name="My Book.lwr"]');
    await row.waitFor({ timeout: 30_000 });
    await row.click();
    await row.dblclick();
    await open.waitFor({ state: 'detached', timeout: 30_000 });
    await page.waitForFunction((p) => document.getElementById('lbProjectInfo').textContent === p, saved);
    await waitFor(() => host.logText().includes(`[Host] Open Project:${saved}`), 'the open line');

    // About, closed by a click on its picture.
    await page.click('#btnHelp');
    await page.locator('#pmHelp .menu-item', { hasText: 'About' }).click();
    const about = page.locator('.host-form[data-kind="about"]');
    await about.waitFor({ timeout: 30_000 });
    await page.waitForFunction(() => document.querySelector('.about-picture')?.complete);
    await about.locator('.about-picture').click();
    await about.waitFor({ state: 'detached', timeout: 30_000 });

    // Closing with unsaved changes asks; Cancel keeps the program, No ends it.
    await modify(page, host);
    await page.click('#btnClose');
    await answerBox(page, 'The project has modified. Do you want to save the changes?', 'cancel');
    assert.equal(host.process.exitCode, null);
    await page.click('#btnClose');
    await answerBox(page, 'The project has modified. Do you want to save the changes?', 'no');
    const ended = await host.exited;
    assert.equal(ended.code, 0);
    await page.locator('#programEnded').waitFor({ timeout: 30_000 });
    assert.ok(!fs.existsSync(path.join(host.folder, 'Temp')), 'Temp is deleted at exit');
  } finally {
    await host.stop();
  }
});

test('a second start hands its project to the running instance and ends with 0', async () => {
  const host = await startHost('shell-second');
  try {
    const page = await openEditor(host);
    const folder = path.join(host.folder, 'home', 'some books');
    fs.mkdirSync(folder, { recursive: true });
    const book = path.join(folder, 'some book.lwr');
    fs.writeFileSync(book, '<?xml version="1.0" encoding="UTF-8"?>\n<Project/>\n');
    // The path with a space, split by the shell: the pieces are joined again.
    const second = await runSecondStart(host, [path.join(folder, 'some'), 'book.lwr']);
    assert.equal(second.code, 0, second.output);
    assert.equal(second.output, '', 'the second start shows nothing');
    await page.waitForFunction((p) => document.getElementById('lbProjectInfo').textContent === p, book);

    // A handed-over path that does not exist: its error in a message box, the project stays.
    const missing = path.join(folder, 'gone.lwr');
    const pending = runSecondStart(host, [missing]);
    const box = page.locator('.host-form[data-kind="messageBox"]');
    await box.waitFor({ timeout: 30_000 });
    assert.match(await box.locator('.message-text').textContent(), /gone\.lwr/);
    await box.locator('button[data-control="ok"]').click();
    assert.equal((await pending).code, 0);
    assert.equal(await text(page, '#lbProjectInfo'), book);

    // A relative path is taken from the second start's own folder, not the running instance's.
    const other = path.join(folder, 'other book.lwr');
    fs.writeFileSync(other, '<?xml version="1.0" encoding="UTF-8"?>\n<Project/>\n');
    const relative = await runSecondStart(host, ['other', 'book.lwr'], folder);
    assert.equal(relative.code, 0, relative.output);
    await page.waitForFunction((p) => document.getElementById('lbProjectInfo').textContent === p, other);
    // The hand-overs rotated nothing: the running session's log still begins with its start.
    assert.match(host.logText(), /\[Host\]: Start Leafwright/);
    assert.ok(!fs.existsSync(path.join(host.folder, 'Log', 'log2.txt')));
    assert.deepEqual(page.errors, []);
  } finally {
    const ended = await host.stop();
    assert.equal(ended.code, 0);
  }
});

test('a lock left by a killed instance does not stop the next start', async () => {
  const first = await startHost('shell-killed');
  first.process.kill('SIGKILL');
  await first.exited;
  assert.ok(fs.existsSync(path.join(first.folder, 'run', 'leafwright.lock')));
  const again = spawn(path.join(first.folder, 'leafwright'), ['--no-browser', '--port', '0'], { env: first.env, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  again.stdout.on('data', (chunk) => { output += chunk; });
  await waitFor(() => /Editor: http/.test(output), 'the new instance to serve the editor');
  const ended = new Promise((resolve) => again.on('exit', (code) => resolve(code)));
  again.kill('SIGTERM');
  assert.equal(await ended, 0);
});
