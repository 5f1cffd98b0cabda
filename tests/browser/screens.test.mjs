// The editor at 1024 x 700 in a real Chromium against the real host, with the sample book: every
// tab, menu and form fits the window (nothing wider than it, every button reachable), and with
// LW_SCREENS_DIR set each is saved as a screenshot (docs/screens), so that one run makes them all.
// Then the same editor on a 4K screen, at 2 and at 1 device pixel per CSS pixel: the layout grows
// with the root size instead of shrinking to a corner.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launchChromium, snapScreen, startHost, waitFor } from './host.mjs';

const buildDir = process.env.LW_BUILD_DIR;
const VIEWPORT = { width: 1024, height: 700 };
let sampleFolder;
let project;
let host;
let browser;
let page;
let updateServer;

before(async () => {
  sampleFolder = fs.mkdtempSync(path.join(buildDir, 'test-tmp', 'screens-'));
  project = path.join(sampleFolder, 'Trip Book.lwr');
  execFileSync(path.join(buildDir, 'tools', 'lw_sample'), [path.join(process.cwd(), 'samples', 'photos'), project]);
  // The update server the Update Center asks: a newer version and its news.
  updateServer = http.createServer((request, response) => {
    if (request.url.endsWith('/update.ini')) response.end('[Leafwright]\r\nVersion=9.1.0\r\n');
    else if (request.url.endsWith('/what%20is%20new.xml')) {
      response.end('<?xml version="1.0"?>\r\n<news>\r\n  <item>Pages turn faster and smoother</item>\r\n'
        + '  <item>Two new templates: Harbour and Meadow</item>\r\n</news>\r\n');
    } else {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => updateServer.listen(0, '127.0.0.1', resolve));
  host = await startHost('screens', [project]);
  const urlCfg = path.join(host.folder, 'URL.cfg');
  fs.rmSync(urlCfg, { force: true });
  fs.writeFileSync(urlCfg, `[CorvaneURL]\r\nUpdateServer=http://127.0.0.1:${updateServer.address().port}\r\n`);
  browser = await launchChromium();
  page = await browser.newPage({ viewport: VIEWPORT });
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(host.url, { timeout: 60_000 });
  await waitFor(async () => (await page.locator('#lbPhotoInfo').textContent())?.includes('6 photos added'), 'the sample book');
  const thumbnails = page.locator('#pageList .page-item img.page-image');
  await waitFor(async () => thumbnails.evaluateAll((images) => images.length === 6 && images.every((i) => i.complete)),
    'the thumbnails');
});

after(async () => {
  await browser?.close();
  await new Promise((resolve) => updateServer?.close(resolve));
  const ended = await host?.stop();
  assert.equal(ended?.code, 0);
});

// Nothing wider than the window, and every visible button of `scope` inside it or in a panel
// that scrolls to it.
async function fitsTheWindow(on, scope, what, viewport = VIEWPORT) {
  const overflow = await on.evaluate(() => document.scrollingElement.scrollWidth);
  assert.ok(overflow <= viewport.width, `${what}: the page is ${overflow} pixels wide`);
  const outside = await on.locator(`${scope} button:visible`).evaluateAll((buttons, size) => {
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
  }, viewport);
  assert.deepEqual(outside, [], `${what}: buttons outside the window`);
}

const formOf = (kind) => page.locator(`.host-form[data-kind="${kind}"]`);

async function showForm(kind) {
  const form = formOf(kind);
  await form.waitFor({ timeout: 30_000 });
  await fitsTheWindow(page, `.host-form[data-kind="${kind}"]`, kind);
  return form;
}

// The form fits, is shot as `name`, and goes with its Cancel (or `close`) button.
async function snapForm(kind, name, close = 'button[data-control="cancel"]') {
  const form = await showForm(kind);
  await snapScreen(page, name);
  await form.locator(close).first().click();
  await form.waitFor({ state: 'detached', timeout: 30_000 });
}

async function openTab(tab) {
  await page.locator(`button.main-tab[data-tab="${tab}"]`).click();
  await page.waitForFunction((t) => document.getElementById('mainWindow').dataset.tab === t, String(tab));
}

test('the main window, its tabs and its menus at 1024 x 700', async () => {
  await fitsTheWindow(page, '#mainWindow', 'Pages tab');
  await snapScreen(page, 'main-window');
  await page.locator('#pageList .page-item').nth(1).locator('.page-thumb').click();
  await fitsTheWindow(page, '#mainWindow', 'Pages tab with a page');
  await snapScreen(page, 'pages-tab');
  for (const [button, menu, name] of [['#btnFile', '#pmFile', 'main-window-file-menu'], ['#btnEdit', '#pmEdit', 'main-window-edit-menu'],
    ['#btnHelp', '#pmHelp', 'main-window-help-menu']]) {
    await page.click(button);
    await page.locator(menu).waitFor({ state: 'visible' });
    const box = await page.locator(menu).boundingBox();
    assert.ok(box.x + box.width <= VIEWPORT.width, `${menu} inside the window`);
    await snapScreen(page, name);
    await page.click('#lbProjectInfo');
  }
  for (const [tab, name] of [[1, 'design-tab'], [2, 'publish-tab']]) {
    await openTab(tab);
    await fitsTheWindow(page, '#mainWindow', name);
    await snapScreen(page, name);
  }
  assert.deepEqual(page.errors, []);
});

test('the Design tab\'s dialogs at 1024 x 700', async () => {
  await openTab(1);
  const press = (id) => page.locator(`#${id}`).click();
  await press('btnBookSettings');
  await snapForm('outputSetting', 'settings-output');
  await press('btnBookAdvSettings');
  await snapForm('advSetting', 'settings-advanced');
  await press('btnMusicEdit');
  await snapForm('musicEdit', 'settings-music');
  await press('btnAddLogo');
  await snapForm('logo', 'logo');


  await page.click('#btnFile');
  await page.locator('#pmFile .menu-item[data-item="miSaveStyleAs"]').click();
  await snapForm('saveTemplate', 'save-template');
  assert.deepEqual(page.errors, []);
});

test('the file dialogs and the unsaved-changes question at 1024 x 700', async () => {
  await page.click('#lbProjectInfo'); // the keys to the editor, not to a frame that had them
  await page.keyboard.press('Control+o');
  await snapForm('openDialog', 'open-dialog');
  await page.keyboard.press('Control+Shift+s');
  await snapForm('saveDialog', 'save-dialog');

  await openTab(2);
  await page.locator('button[data-export-type="ExportType_Html"]').click();
  const output = await showForm('output');
  await snapScreen(page, 'output-form');
  await output.locator('[data-control="tFilePathButton"]').click();
  const folders = await showForm('folderBrowser');
  await folders.locator('[data-control="newFolder"]').click();
  await folders.locator('[data-control="newFolderName"]').fill('Web Books');
  await fitsTheWindow(page, '.host-form[data-kind="folderBrowser"]', 'folder browser with the new-folder row');
  await snapScreen(page, 'folder-browser');
  await folders.locator('button[data-control="cancel"]').click();
  await folders.waitFor({ state: 'detached' });
  await output.locator('button[data-control="cancel"]').click();
  await output.waitFor({ state: 'detached' });

  await page.evaluate(() => window.leafwright.bridge.call('f2d_projectChange'));
  await page.click('#btnClose');
  await snapForm('messageBox', 'message-box');
  assert.deepEqual(page.errors, []);
});

test('publishing: progress, success, embed code and the preview at 1024 x 700', async () => {
  await openTab(2);
  // The progress windows as the host opens them (a real publish of six photos is over too soon to
  // be shot): the publishing dialog and the progress window of adding pages.
  const ui = (message) => page.evaluate((m) => window.leafwright.ui.handlers.get(m.type)(m), message);
  await ui({ type: 'form.open', id: 9001, form: { kind: 'publish', caption: 'Output', text: 'process image...', percent: 45 } });
  await showForm('publish');
  await snapScreen(page, 'publish-progress');
  await ui({ type: 'form.close', id: 9001, result: 'cancel' });
  await ui({ type: 'form.open', id: 9002, form: { kind: 'progress', caption: 'Add Photos', text: 'Adding 04 Old Town.jpg (4 of 6)',
    percent: 66, controls: [] } });
  await showForm('progress');
  await snapScreen(page, 'progress');
  await ui({ type: 'form.close', id: 9002, result: 'ok' });

  await page.locator('button[data-export-type="ExportType_Html"]').click();
  await showForm('output');
  await page.locator('button[data-control="btnPublish"]').click();
  const done = page.locator('.host-form[data-kind="messageBox"]', { hasText: 'Published successfully' });
  await done.waitFor({ timeout: 120_000 });
  await snapForm('messageBox', 'publish-success');

  await page.locator('button[data-export-type="ExportType_SWF"]').click();
  await showForm('output');
  await page.locator('input[name="tFileName"]').fill('Trip Book Package'); // beside the HTML page's own SWF
  await page.locator('button[data-control="btnPublish"]').click();
  await formOf('publishAsSwf').waitFor({ timeout: 120_000 });
  await snapForm('publishAsSwf', 'embed-code');

  await page.locator('button.publish-preview').click();
  await page.waitForFunction(() => document.querySelector('.publish-preview-stage').dataset.state === 'shown', null,
    { timeout: 120_000 });
  // The preview's own book (the Design tab holds another).
  await page.locator('.publish-preview-stage [data-lw-ready="true"]').waitFor({ timeout: 60_000 });
  await fitsTheWindow(page, '.publish-preview-stage', 'preview');
  await snapScreen(page, 'preview');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.querySelector('.publish-preview-stage').dataset.state === 'empty');
  assert.deepEqual(page.errors, []);
});

test('About and the Update Center at 1024 x 700', async () => {
  await page.click('#btnHelp');
  await page.locator('#pmHelp .menu-item[data-item="miUpdate"]').click();
  const update = await showForm('update');
  await update.locator('[data-control="lblDownloadNow"]').waitFor({ state: 'visible', timeout: 30_000 });
  await snapForm('update', 'update', '.chrome-close');

  await page.click('#btnHelp');
  await page.locator('#pmHelp .menu-item[data-item="miAbout"]').click();
  const about = await showForm('about');
  await page.waitForFunction(() => document.querySelector('.about-picture')?.complete);
  await snapScreen(page, 'about');
  await about.locator('.about-picture').click();
  await about.waitFor({ state: 'detached' });
  assert.deepEqual(page.errors, []);
});

test('a project with a missing photo: the File invalid dialog, then its page marked at 1024 x 700', async () => {
  const folder = fs.mkdtempSync(path.join(buildDir, 'test-tmp', 'screens-missing-'));
  const photos = path.join(folder, 'photos');
  fs.cpSync(path.join(process.cwd(), 'samples', 'photos'), photos, { recursive: true });
  const missingProject = path.join(folder, 'Moved Photos.lwr');
  execFileSync(path.join(buildDir, 'tools', 'lw_sample'), [photos, missingProject]);
  fs.rmSync(path.join(photos, '03 Harbour.jpg'));
  const other = await startHost('screens-missing', [missingProject]);
  try {
    const missing = await browser.newPage({ viewport: VIEWPORT });
    await missing.goto(other.url, { timeout: 60_000 });
    const dialog = missing.locator('.host-form[data-kind="fileInvalid"]');
    await dialog.waitFor({ timeout: 60_000 });
    await fitsTheWindow(missing, '.host-form[data-kind="fileInvalid"]', 'file invalid');
    await snapScreen(missing, 'file-invalid');
    // Cancel goes on regardless, after a warning.
    await dialog.locator('button[data-control="cancel"]').click();
    const warning = missing.locator('.host-form[data-kind="messageBox"]');
    await warning.waitFor({ timeout: 30_000 });
    await warning.locator('button[data-control="ok"]').click();
    await missing.locator('#pageList .page-missing').first().waitFor({ timeout: 30_000 });
    await snapScreen(missing, 'pages-missing');
    await missing.close();
  } finally {
    await other.stop();
  }
});

// A choice in a picker is applied at once and leaves the project modified, so these come after the
// tests that expect the commands to open their dialogs straight away.
test('the pickers at 1024 x 700', async () => {
  await openTab(1);
  for (const [opener, name] of [['button[name="PageBgGallery"]', 'picker-page-background'],
    ['button[name="chooseControlBar"]', 'picker-control-bar']]) {
    await page.locator(opener).click();
    await showForm('picker');
    // The pictures in view have come (the others load as they scroll in).
    await waitFor(() => page.frameLocator('.picker-page').locator('.picker-card img').evaluateAll((images) => {
      const shown = images.filter((image) => image.getBoundingClientRect().top < innerHeight);
      return shown.length > 0 && shown.every((image) => image.complete && image.naturalWidth > 0);
    }), `the pictures of ${name}`);
    await snapForm('picker', name);
  }
  assert.deepEqual(page.errors, []);
});

// The editor's root size on a screen of `viewport` CSS pixels, and the width of a page's cell.
async function measure(viewport, deviceScaleFactor) {
  const context = await browser.newContext({ viewport, deviceScaleFactor });
  const big = await context.newPage();
  await big.goto(host.url, { timeout: 60_000 });
  await waitFor(async () => (await big.locator('#pageList .page-item').count()) > 0, 'the pages');
  await fitsTheWindow(big, '#mainWindow', `${viewport.width} x ${viewport.height}`, viewport);
  const sizes = await big.evaluate(() => ({
    root: parseFloat(getComputedStyle(document.documentElement).fontSize),
    text: parseFloat(getComputedStyle(document.querySelector('.main-tab')).fontSize),
    cell: document.querySelector('#pageList .page-item').getBoundingClientRect().width,
    step: (() => {
      const [a, b] = document.querySelectorAll('#pageList .page-item');
      return b.getBoundingClientRect().left - a.getBoundingClientRect().left;
    })(),
  }));
  return { context, big, sizes };
}

test('on a 4K screen the editor grows with it, at 2 and at 1 device pixel per CSS pixel', async () => {
  // Desktop scaling at 200%: the browser already doubles every pixel; the editor is as at 1920 x 1080.
  const doubled = await measure({ width: 1920, height: 1080 }, 2);
  assert.equal(doubled.sizes.root, 16);
  await doubled.context.close();
  // No desktop scaling: the root grows by half, the text and the page cells with it, and the cells
  // are placed one cell and gap apart.
  const { context, big, sizes } = await measure({ width: 3840, height: 2160 }, 1);
  assert.equal(sizes.root, 24);
  assert.equal(sizes.text, 13 * 1.5);
  assert.equal(sizes.cell, 112 * 1.5);
  assert.equal(sizes.step, (112 + 8) * 1.5);
  await big.click('#btnHelp');
  await big.locator('#pmHelp .menu-item[data-item="miAbout"]').click();
  const about = big.locator('.host-form[data-kind="about"]');
  await about.waitFor();
  const box = await about.boundingBox();
  assert.ok(box.width >= 466 * 1.5, `the About window grows too: ${box.width}`);
  assert.ok(box.x > 0 && box.y > 0 && box.x + box.width < 3840 && box.y + box.height < 2160, 'and stays centred on the screen');
  await about.locator('.about-picture').click();
  await context.close();
});

