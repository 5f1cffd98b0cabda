// The editor at 1024 x 700 in a real Chromium against the real host, with the sample book: every
// tab and the common forms fit the window (nothing wider than it, every button reachable), and
// with LW_SCREENS_DIR set each is saved as a screenshot (docs/screens).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launchChromium, snapScreen, startHost, waitFor } from './host.mjs';

const buildDir = process.env.LW_BUILD_DIR;
const VIEWPORT = { width: 1024, height: 700 };
let host;
let browser;

before(async () => {
  const sampleFolder = fs.mkdtempSync(path.join(buildDir, 'test-tmp', 'screens-'));
  const project = path.join(sampleFolder, 'Trip Book.lwr');
  execFileSync(path.join(buildDir, 'tools', 'lw_sample'), [path.join(process.cwd(), 'samples', 'photos'), project]);
  host = await startHost('screens', [project]);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  const ended = await host?.stop();
  assert.equal(ended?.code, 0);
});

// Nothing wider than the window, and every visible button of `scope` inside it or in a panel
// that scrolls to it.
async function fitsTheWindow(page, scope, what) {
  const overflow = await page.evaluate(() => document.scrollingElement.scrollWidth);
  assert.ok(overflow <= VIEWPORT.width, `${what}: the page is ${overflow} pixels wide`);
  const outside = await page.locator(`${scope} button:visible`).evaluateAll((buttons, size) => {
    const scrolls = (button) => {
      for (let node = button.parentElement; node; node = node.parentElement) {
        const style = getComputedStyle(node);
        if (/(auto|scroll)/.test(style.overflowY) && node.scrollHeight > node.clientHeight) return true;
      }
      return false;
    };
    return buttons
      .map((button) => ({ button, text: button.textContent.trim() || button.title, box: button.getBoundingClientRect() }))
      .filter(({ button, box }) => box.width > 0 && (box.right > size.width + 1 || box.left < -1
        || (box.bottom > size.height + 1 && !scrolls(button))))
      .map(({ text }) => text);
  }, VIEWPORT);
  assert.deepEqual(outside, [], `${what}: buttons outside the window`);
}

async function showForm(page, kind) {
  const form = page.locator(`.host-form[data-kind="${kind}"]`);
  await form.waitFor({ timeout: 30_000 });
  return form;
}

test('every tab and the common forms fit 1024 x 700', async () => {
  const page = await browser.newPage({ viewport: VIEWPORT });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(host.url, { timeout: 60_000 });
  await waitFor(async () => (await page.locator('#lbPhotoInfo').textContent())?.includes('6 photos added'), 'the sample book');
  const thumbnails = page.locator('#pageList .page-item img.page-image');
  await waitFor(async () => thumbnails.evaluateAll((images) => images.length === 6 && images.every((i) => i.complete)),
    'the thumbnails');

  await fitsTheWindow(page, '#mainWindow', 'Pages tab');
  await snapScreen(page, 'main-window');
  await page.locator('#pageList .page-item').nth(1).locator('.page-thumb').click();
  await snapScreen(page, 'pages-tab');
  for (const [button, menu, name] of [['#btnFile', '#pmFile', 'main-window-file-menu'], ['#btnEdit', '#pmEdit', 'main-window-edit-menu']]) {
    await page.click(button);
    await page.locator(menu).waitFor({ state: 'visible' });
    await snapScreen(page, name);
    await page.click('#lbProjectInfo');
  }

  for (const [tab, name] of [['1', 'design-tab'], ['2', 'publish-tab']]) {
    await page.locator(`button.main-tab[data-tab="${tab}"]`).click();
    await page.waitForFunction((t) => document.getElementById('mainWindow').dataset.tab === t, tab);
    await fitsTheWindow(page, '#mainWindow', name);
    // The Design tab's own test keeps its screenshot (design-tab.jpg).
    if (name !== 'design-tab') await snapScreen(page, name);
  }

  // The output form and its folder browser with the new-folder row.
  await page.locator('button[data-export-type="ExportType_Html"]').click();
  const output = await showForm(page, 'output');
  await fitsTheWindow(page, '.host-form', 'output form');
  await snapScreen(page, 'output-form');
  await output.locator('[data-control="tFilePathButton"]').click();
  const folders = await showForm(page, 'folderBrowser');
  await folders.locator('[data-control="newFolder"]').click();
  await fitsTheWindow(page, '.host-form', 'folder browser');
  await snapScreen(page, 'folder-browser');
  await folders.locator('button[data-control="cancel"]').click();
  await folders.waitFor({ state: 'detached' });
  await output.locator('button[data-control="btnCancel"], button[data-control="cancel"]').first().click();
  await output.waitFor({ state: 'detached' });

  // The open dialog and the unsaved-changes question.
  await page.keyboard.press('Control+o');
  const open = await showForm(page, 'openDialog');
  await fitsTheWindow(page, '.host-form', 'open dialog');
  await snapScreen(page, 'open-dialog');
  await open.locator('button[data-control="cancel"]').click();
  await open.waitFor({ state: 'detached' });
  await page.evaluate(() => window.leafwright.bridge.call('f2d_projectChange'));
  await page.click('#btnClose');
  const box = await showForm(page, 'messageBox');
  await snapScreen(page, 'message-box');
  await box.locator('button[data-control="cancel"]').click();
  await box.waitFor({ state: 'detached' });

  // About, from the Help menu.
  await page.click('#btnHelp');
  await page.locator('#pmHelp .menu-item[data-item="miAbout"]').click();
  const about = await showForm(page, 'about');
  await page.waitForFunction(() => document.querySelector('.about-picture')?.complete);
  await snapScreen(page, 'about');
  await about.locator('.about-picture').click();
  await about.waitFor({ state: 'detached' });
  assert.deepEqual(errors, []);
});
