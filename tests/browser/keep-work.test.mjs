// Unsaved work in a real Chromium against the real host: a second start handing over a project
// asks the unsaved-changes question first (Cancel, Yes, No); closing with changes, Yes and a
// cancelled Save As keep the program running with them; a host killed after the page went away
// leaves a recovery copy that the next start offers and restores.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import {
  addPagesThroughDialog, answerBox, dragPage, launchChromium, openEditor as openPage, makePhotos, markModified as modify, runSecondStart as secondStart,
  startHost, waitFor,
} from './host.mjs';

const VIEWPORT = { width: 1024, height: 700 };
const QUESTION = 'The project has modified. Do you want to save the changes?';
let browser;

before(async () => {
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
});

const openEditor = (host) => openPage(browser, host, VIEWPORT);

const projectInfo = (page) => page.locator('#lbProjectInfo').textContent();

function writeBook(file) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, '<?xml version="1.0" encoding="UTF-8"?>\n<Project/>\n');
}

test('a handed-over project first asks about unsaved changes: Cancel, Yes, No', async () => {
  const host = await startHost('keep-handover');
  try {
    const page = await openEditor(host);
    const books = path.join(host.folder, 'home', 'books');
    const first = path.join(books, 'first.lwr');
    const second = path.join(books, 'second.lwr');
    writeBook(first);
    writeBook(second);

    // Cancel: the current project stays, the second start still ends with 0.
    await modify(page, host);
    let pending = secondStart(host, [first]);
    await answerBox(page, QUESTION, 'cancel');
    assert.equal((await pending).code, 0);
    assert.equal(await projectInfo(page), 'Untitled');

    // Yes: Save As for the untitled project, then the handed-over one opens.
    pending = secondStart(host, [first]);
    await answerBox(page, QUESTION, 'yes');
    const save = page.locator('.host-form[data-kind="saveDialog"]');
    await save.waitFor({ timeout: 30_000 });
    await save.locator('.file-name-box').fill(path.join(books, 'kept'));
    await save.locator('button[data-control="btnOK"]').click();
    assert.equal((await pending).code, 0);
    assert.ok(fs.existsSync(path.join(books, 'kept.lwr')), 'the changes were saved first');
    await page.waitForFunction((p) => document.getElementById('lbProjectInfo').textContent === p, first);

    // No: the changes are dropped and the other project opens.
    await modify(page, host);
    pending = secondStart(host, [second]);
    await answerBox(page, QUESTION, 'no');
    assert.equal((await pending).code, 0);
    await page.waitForFunction((p) => document.getElementById('lbProjectInfo').textContent === p, second);
    assert.deepEqual(page.errors, []);
  } finally {
    const ended = await host.stop();
    assert.equal(ended.code, 0);
  }
});

test('close, Yes, then a cancelled Save As keeps the program running with the changes', async () => {
  const host = await startHost('keep-close');
  try {
    const page = await openEditor(host);
    const book = path.join(host.folder, 'home', 'books', 'mine.lwr');
    writeBook(book);
    const pending = secondStart(host, [book]);
    await page.waitForFunction((p) => document.getElementById('lbProjectInfo').textContent === p, book);
    assert.equal((await pending).code, 0);

    await modify(page, host);
    await page.click('#btnClose');
    await answerBox(page, QUESTION, 'yes');
    const save = page.locator('.host-form[data-kind="saveDialog"]');
    await save.waitFor({ timeout: 30_000 });
    assert.equal(await save.locator('.file-name-box').inputValue(), 'mine.lwr', 'the current name is filled in');
    await save.locator('button[data-control="cancel"]').click();
    await save.waitFor({ state: 'detached', timeout: 30_000 });
    assert.equal(host.process.exitCode, null, 'the program runs on');
    // Still modified: closing asks again; this time the Save As writes and the program ends.
    await page.click('#btnClose');
    await answerBox(page, QUESTION, 'yes');
    await save.waitFor({ timeout: 30_000 });
    await save.locator('button[data-control="btnOK"]').click();
    const ended = await host.exited;
    assert.equal(ended.code, 0);
    assert.match(fs.readFileSync(book, 'utf8'), /<Project[\s>]/);
    assert.ok(!fs.existsSync(path.join(host.folder, 'data', 'leafwright', 'Recovery', 'recovery.lwr')));
  } finally {
    await host.stop();
  }
});

test('the page going away, then a killed host: the next start offers and restores the recovery copy', async () => {
  const host = await startHost('keep-recovery');
  const photos = makePhotos(path.join(host.folder, 'pics'), [['red.jpg', 'red', '320x240'], ['blue.jpg', 'blue', '320x240']]);
  const recovery = path.join(host.folder, 'data', 'leafwright', 'Recovery');
  try {
    const page = await addPagesThroughDialog(browser, host, photos);
    await page.waitForFunction(() => document.getElementById('lbPhotoInfo').textContent === '2 photos added');
    // The tab closes: the program goes on, and the unsaved pages are in the recovery copy at once.
    await page.close();
    await waitFor(() => host.logText().includes('[Host]: recovery copy written'), 'the recovery copy');
    assert.equal(host.process.exitCode, null, 'the program runs on without its page');
    assert.match(fs.readFileSync(path.join(recovery, 'recovery.lwr'), 'utf8'), /red\.jpg[\s\S]*blue\.jpg/);
    host.process.kill('SIGKILL');
    await host.exited;
  } finally {
    await host.stop();
  }

  // The next start (same data folder) asks; Yes brings the two pages back, unsaved.
  const next = await startHost('keep-recovery-next', [], {
    prepare: (folder) => fs.cpSync(recovery, path.join(folder, 'data', 'leafwright', 'Recovery'), { recursive: true }),
  });
  try {
    const page = await browser.newPage({ viewport: VIEWPORT });
    await page.goto(next.url, { timeout: 60_000 });
    const box = page.locator('.host-form[data-kind="messageBox"]');
    await box.waitFor({ timeout: 30_000 });
    assert.match(await box.locator('.message-text').textContent(),
      /^Changes to "Untitled" were not saved when Leafwright last ended\. A recovery copy from \d{4}-\d\d-\d\d \d\d:\d\d was kept\.\nDo you want to restore it\?$/);
    await box.locator('button[data-control="yes"]').click();
    await page.waitForFunction(() => document.getElementById('lbPhotoInfo').textContent === '2 photos added');
    assert.equal(await page.locator('#pageList .page-item').count(), 2);
    assert.match(next.logText(), /\[Host\]: restored the recovery copy of an untitled project/);
    // Still unsaved: closing asks.
    await page.click('#btnClose');
    await answerBox(page, QUESTION, 'cancel');
    assert.equal(next.process.exitCode, null);
  } finally {
    const ended = await next.stop();
    assert.equal(ended.code, 0);
  }
});

test('undo and redo of an added photo, a page move and a caption edit, by keys and the Edit menu', async () => {
  const host = await startHost('keep-undo');
  const photos = makePhotos(path.join(host.folder, 'pics'), [['Red.jpg', 'red', '320x240'], ['Blue.jpg', 'blue', '320x240']]);
  const captions = (page) => page.locator('#pageList .page-item .page-caption-box')
    .evaluateAll((boxes) => boxes.map((box) => box.value));
  const expectCaptions = (page, wanted) => waitFor(async () => JSON.stringify(await captions(page)) === JSON.stringify(wanted),
    `the pages ${wanted.join(', ')}`);
  try {
    const page = await addPagesThroughDialog(browser, host, photos);
    await expectCaptions(page, ['Red', 'Blue']);
    // Move the second page to the front.
    await dragPage(page, 1, 0);
    await expectCaptions(page, ['Blue', 'Red']);
    // A caption edit.
    const caption = page.locator('#pageList .page-item').nth(1).locator('.page-caption-box');
    await caption.fill('Sunset');
    await caption.press('Enter');
    await caption.blur();
    await expectCaptions(page, ['Blue', 'Sunset']);
    await page.locator('#lbPhotoInfo').click(); // focus leaves the text box

    await page.keyboard.press('Control+z');
    await expectCaptions(page, ['Blue', 'Red']);
    await page.click('#btnEdit');
    assert.deepEqual(await page.locator('#pmEdit .menu-item').allTextContents(), ['Undo', 'Redo']);
    assert.equal(await page.locator('#pmEdit .menu-item[data-item="miUndo"]').getAttribute('data-shortcut'), 'Ctrl+Z');
    await page.locator('#pmEdit .menu-item[data-item="miUndo"]').click();
    await expectCaptions(page, ['Red', 'Blue']);
    await page.keyboard.press('Control+z');
    await expectCaptions(page, []);
    await page.locator('#lbPhotoInfo', { hasText: '0 photos added' }).waitFor({ timeout: 30_000 });
    for (const wanted of [['Red', 'Blue'], ['Blue', 'Red'], ['Blue', 'Sunset']]) {
      await page.keyboard.press('Control+Shift+Z');
      await expectCaptions(page, wanted);
    }
    // The host's project follows: closing asks about the changes, and Cancel keeps them.
    await page.click('#btnClose');
    await answerBox(page, QUESTION, 'cancel');
    assert.equal(host.process.exitCode, null);
    assert.deepEqual(page.errors ?? [], []);
  } finally {
    const ended = await host.stop();
    assert.equal(ended.code, 0);
  }
});
