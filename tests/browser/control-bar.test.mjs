// The control bar in a real Chromium against the real host: a bar chosen in the bar picker and a
// button set in the Design tab reach the preview and the published book, which shows that set's
// buttons in its order (with accessible names) on that bar, nine-sliced by the bar's margins; a
// set without the zoom button shows none. Screenshots of two sets go to docs/screens/.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launchChromium, screensFolder, startHost, waitFor } from './host.mjs';
import { waitForBook } from '../player/browser-session.mjs';
import { startStaticServer } from '../player/static-server.mjs';

const buildDir = process.env.LW_BUILD_DIR;
const programDir = process.env.LW_PROGRAM_DIR;
const screens = screensFolder();
let host;
let browser;
let page;
const servers = [];

// The actions of an installed set, in its order, as its source lists them.
function setActions(name) {
  const source = JSON.parse(fs.readFileSync(path.join(process.cwd(), 'art', 'ControlBar', 'Button', `${name}.json`), 'utf8'));
  return source.buttons;
}

function barMargins(bar) {
  const text = fs.readFileSync(path.join(programDir, 'res', 'ControlBar', 'Background', bar, 'config.ini'), 'utf8');
  const value = (key) => Number(new RegExp(`^${key}=(\\d+)`, 'm').exec(text)[1]);
  return `${value('Left')},${value('Right')},${value('Top')},${value('Bottom')}`;
}

before(async () => {
  const sampleFolder = fs.mkdtempSync(path.join(buildDir, 'test-tmp', 'control-bar-'));
  const project = path.join(sampleFolder, 'Bar Book.lwr');
  execFileSync(path.join(buildDir, 'tools', 'lw_sample'), [path.join(process.cwd(), 'samples', 'photos'), project]);
  host = await startHost('control-bar', [project]);
  browser = await launchChromium();
  page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  page.on('pageerror', (error) => assert.fail(`editor page error: ${error.message}`));
  await page.goto(host.url);
  await waitFor(async () => (await page.locator('#lbPhotoInfo').textContent())?.includes('6 photos added'), 'the sample book');
});

after(async () => {
  await browser?.close();
  for (const server of servers) await server.close();
  const ended = await host?.stop();
  assert.equal(ended?.code, 0, 'the host ends cleanly on SIGTERM');
});

// Chooses a bar in the bar picker (by its folder name) and a button set in the Design tab.
async function chooseLook(bar, set) {
  await page.locator('button.main-tab[data-tab="1"]').click();
  await page.locator(`#buttonSetGallery .button-set-card[data-file$="/${set}.swf"]`).click();
  await page.locator(`#buttonSetGallery .button-set-card[data-file$="/${set}.swf"][aria-pressed="true"]`).waitFor();
  await page.locator('button[name="chooseControlBar"]').click();
  const picker = page.locator('.host-form[data-kind="picker"]');
  await picker.waitFor();
  assert.equal(await picker.locator('.chrome-caption').textContent(), 'Control Bar');
  const frame = page.frameLocator('.picker-page');
  await frame.locator('.picker-card').first().waitFor();
  assert.equal(await frame.locator('.picker-card').count(), 8, 'every installed bar is offered');
  await frame.locator(`.picker-card[data-file$="/${bar}/top.png"]`).click();
  // Applied at once: the preview draws the new bar while the picker is open.
  await waitFor(async () => (await page.locator('#controlBarName').textContent()) === `Bar ${bar}`, 'the bar named in the Design tab');
  await picker.locator('[data-control="btnOK"]').click();
  await picker.waitFor({ state: 'detached' });
  await waitFor(async () => (await page.locator('#designPreviewBook').getAttribute('data-lw-button-set')) === set,
    'the preview drawn with the set');
}

async function publish(name) {
  await page.locator('button.main-tab[data-tab="2"]').click();
  await page.locator('button[data-export-type="ExportType_Html"]').click();
  const fileName = page.locator('input[name="tFileName"]');
  await fileName.waitFor({ state: 'visible' });
  await fileName.fill(name);
  const folder = await page.locator('input[name="tFilePath"]').inputValue();
  await page.locator('button[data-control="btnPublish"]').click();
  await page.getByText('Published successfully', { exact: false }).waitFor({ timeout: 120000 });
  await page.locator('.host-form[data-kind="messageBox"] button[data-control="cancel"]').click();
  const server = await startStaticServer(folder);
  servers.push(server);
  const book = await browser.newPage({ viewport: { width: 1200, height: 760 } });
  const errors = [];
  book.on('pageerror', (error) => errors.push(error.message));
  await book.goto(`${server.url}${encodeURIComponent(name)}.html`);
  await waitForBook(book);
  return { book, errors };
}

// The bar as the book draws it: its buttons' actions and names, the bottom band's slices.
async function barOf(book) {
  await book.waitForFunction(() => document.querySelector('.lw-bar > .lw-bar-skin')?.dataset.slice);
  return book.evaluate(() => {
    const bar = document.querySelector('.lw-bar');
    const row = [...bar.querySelector('.lw-bar-row').children].map((node) => {
      if (node.classList.contains('lw-separator')) return 'separator';
      if (node.classList.contains('lw-page-field')) return 'pageNumber';
      return node.dataset.action;
    });
    const names = [...bar.querySelectorAll('button')].map((button) => button.getAttribute('aria-label'));
    const skin = bar.querySelector('.lw-bar-skin');
    const top = document.querySelector('.lw-bar-top > .lw-bar-skin');
    return { set: bar.dataset.buttonSet, row, names, slice: skin.dataset.slice, topSlice: top?.dataset.slice, width: skin.getBoundingClientRect().width };
  });
}

test('a bar and a set with zoom reach the published book', async () => {
  await chooseLook('05', 'Round-Gold');
  const { book, errors } = await publish('Gold Book');
  const bar = await barOf(book);
  assert.equal(bar.set, 'Round-Gold');
  // Every action of the set, in its order; this book has music off but flip sound on, a thumbnail
  // page, and no download link.
  assert.deepEqual(bar.row, setActions('Round-Gold').filter((action) => action !== 'download'));
  assert.ok(bar.row.includes('zoom'));
  assert.ok(bar.names.every((name) => name && name.length > 1), `every button has a name: ${bar.names}`);
  assert.equal(bar.slice, barMargins('05'));
  assert.equal(bar.topSlice, barMargins('05'));
  // The zoom button zooms and says so.
  await book.locator('.lw-bar .lw-zoom-button').click();
  assert.equal(await book.locator('.lw-bar .lw-zoom-button').getAttribute('aria-pressed'), 'true');
  assert.equal(await book.locator('.lw-bar .lw-zoom-button').getAttribute('aria-label'), 'Zoom Out');
  await book.locator('.lw-bar .lw-zoom-button').click();
  await book.locator('.lw-bar .lw-help').click();
  await book.locator('.lw-help-card[role="dialog"]').waitFor();
  await book.keyboard.press('Escape');
  await book.locator('.lw-help-card[role="dialog"]').waitFor({ state: 'detached' });
  // Go to a page by its number.
  await book.locator('.lw-page-number').click();
  await book.locator('.lw-goto').fill('3');
  await book.locator('.lw-goto').press('Enter');
  await waitFor(async () => (await book.locator('.lw-page-number').textContent()) === '3-4 / 6', 'pages 3 and 4');
  // With a bar button focused, the arrows still turn the book.
  await book.locator('.lw-bar .lw-help').focus();
  await book.keyboard.press('ArrowLeft');
  await waitFor(async () => (await book.locator('.lw-page-number').textContent()) === '1-2 / 6', 'pages 1 and 2');
  await book.screenshot({ path: path.join(screens, 'control-bar-round-gold.jpg'), quality: 85 });
  assert.deepEqual(errors, []);
  await book.close();
});

test('a set without zoom shows no zoom button', async () => {
  await chooseLook('08', 'Classic-White');
  const { book, errors } = await publish('White Book');
  const bar = await barOf(book);
  assert.equal(bar.set, 'Classic-White');
  assert.deepEqual(bar.row, setActions('Classic-White'));
  assert.equal(await book.locator('.lw-bar button[data-action="zoom"]').count(), 0);
  assert.equal(bar.slice, barMargins('08'));
  // The bar's width follows the stage: the corners keep their size at any window width.
  // The window's resize event reaches the stage a frame after the viewport changes.
  await book.setViewportSize({ width: 900, height: 640 });
  await book.waitForFunction((wide) => document.querySelector('.lw-bar > .lw-bar-skin').getBoundingClientRect().width < wide, bar.width);
  const narrow = await barOf(book);
  assert.ok(narrow.width < bar.width);
  await book.setViewportSize({ width: 1200, height: 760 });
  await book.screenshot({ path: path.join(screens, 'control-bar-classic-white.jpg'), quality: 85 });
  assert.deepEqual(errors, []);
  await book.close();
});
