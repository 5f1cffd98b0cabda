// The installation artwork in use (these run once the program folder holds it): a fresh program
// folder makes, fills and publishes a new book without any missing file; and a contact sheet of
// the built-in templates, each thumbnail beside the first spread of the sample book published
// with its style (docs/screens/templates.jpg).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launchChromium, screensFolder, startHost, waitFor } from './host.mjs';
import { fillPlaceholders } from '../player/book-fixtures.mjs';
import { settledAt, waitForBook } from '../player/browser-session.mjs';
import { startStaticServer } from '../player/static-server.mjs';

const buildDir = process.env.LW_BUILD_DIR;
const programDir = process.env.LW_PROGRAM_DIR;
const TEMPLATES = ['Black', 'CherryBlossom', 'Christmas01', 'Christmas02', 'FrameHouse', 'Gorgeous', 'GrassGreen', 'Gray',
  'Halloween01', 'Love01', 'None', 'Orange', 'Pink', 'Simple', 'succinct', 'Symmetrical', 'TeaGreen'];
const installed = (relative) => fs.existsSync(path.join(programDir ?? '', relative));
const haveArtwork = installed('res/ControlBar/Button/Classic-BlackZoom.swf') && installed('res/Template/Normal/None.xml') &&
  TEMPLATES.every((name) => installed(`res/Template/Default/${name}.xml`) && installed(`res/Template/Default/${name}.jpg`));
const FONT = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';
const skip = haveArtwork ? false : 'the installation artwork is not in the program folder yet';

let browser;
const servers = [];

before(async () => {
  if (haveArtwork) browser = await launchChromium();
});

after(async () => {
  for (const server of servers) await server.close();
  await browser?.close();
});

test('a fresh program folder: New, three photos, Publish HTML, and the page shows the book', { skip }, async () => {
  const host = await startHost('fresh');
  try {
    const page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
    await page.goto(host.url);
    await page.locator('#mainWindow[data-editor-ready="true"]').waitFor({ timeout: 30_000 });
    await page.locator('#btnFile').click();
    await page.locator('#pmFile [data-item="miNew"]').click();
    const photos = path.join(host.folder, 'pics');
    fs.mkdirSync(photos, { recursive: true });
    const names = ['Harbour.jpg', 'Market.jpg', 'Sunset.jpg'];
    names.forEach((name, i) => execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i',
      `color=c=${['navy', 'olive', 'maroon'][i]}:s=800x600`, '-frames:v', '1', path.join(photos, name)]));
    await page.locator('#btnAddPhoto').click();
    const open = page.locator('.host-form[data-kind="openDialog"]');
    await open.waitFor();
    await open.locator('[data-control="fileName"]').fill(names.map((name) => `"${path.join(photos, name)}"`).join(' '));
    await open.locator('[data-control="btnOK"]').click();
    await waitFor(async () => (await page.locator('#lbPhotoInfo').textContent())?.includes('3 photos added'), 'three photos');
    await page.locator('button.main-tab[data-tab="2"]').click();
    await page.locator('button[data-export-type="ExportType_Html"]').click();
    await page.locator('input[name="tFileName"]').fill('Fresh Book');
    const folder = await page.locator('input[name="tFilePath"]').inputValue();
    await page.locator('button[data-control="btnPublish"]').click();
    await page.getByText('Published successfully', { exact: false }).waitFor({ timeout: 120000 });
    assert.doesNotMatch(host.logText(), /Failed to publish/);
    const server = await startStaticServer(folder);
    servers.push(server);
    const book = await browser.newPage({ viewport: { width: 1100, height: 700 } });
    const errors = [];
    book.on('pageerror', (error) => errors.push(error.message));
    await book.goto(`${server.url}${encodeURIComponent('Fresh Book.html')}`);
    await waitForBook(book);
    assert.equal(await book.locator('.lw-message-box').count(), 0);
    await book.keyboard.press('ArrowRight');
    await settledAt(book, 1);
    assert.deepEqual(errors, []);
  } finally {
    const ended = await host.stop();
    assert.equal(ended.code, 0);
  }
});

test('contact sheet of the built-in templates', { skip }, async () => {
  const work = fs.mkdtempSync(path.join(buildDir, 'test-tmp', 'templates-sheet-'));
  const sample = path.join(work, 'Sample.lwr');
  execFileSync(path.join(buildDir, 'tools', 'lw_sample'), [path.join(process.cwd(), 'samples', 'photos'), sample]);
  const page = await browser.newPage({ viewport: { width: 720, height: 480 } });
  const rows = [];
  for (const name of TEMPLATES) {
    const styled = path.join(work, `${name}.lwr`);
    execFileSync(path.join(buildDir, 'tools', 'lw_style'), [programDir, path.join(programDir, 'res/Template/Default', `${name}.xml`), sample, styled]);
    const bookFolder = path.join(work, name);
    fs.mkdirSync(bookFolder);
    execFileSync(path.join(buildDir, 'tools', 'lw_pack'), [styled, path.join(bookFolder, `${name}.swf`),
      '--player', path.join(programDir, 'res/Other/Player.swf'), '--engine', path.join(programDir, 'flmres.dat')]);
    fs.writeFileSync(path.join(bookFolder, `${name}.html`), fillPlaceholders(fs.readFileSync(path.join(programDir, 'res/Other/html.res'), 'utf8'), [
      ['FlipBookTitle', name], ['VidoRada.swf', `${name}.swf`], ['900', '900'], ['600', '600'],
    ]));
    const server = await startStaticServer(bookFolder);
    servers.push(server);
    await page.goto(`${server.url}${name}.html`);
    await waitForBook(page);
    // The first spread of pages (after the thumbnail and contents pages when the style uses them).
    for (let view = 1; view <= 3; ++view) {
      await page.keyboard.press('ArrowRight');
      await settledAt(page, view);
      if (await page.locator('.lw-left .lw-face-page').count()) break;
    }
    const spread = path.join(work, `${name}-spread.png`);
    await page.screenshot({ path: spread });
    const row = path.join(work, `${name}-row.png`);
    execFileSync('convert', [
      '(', path.join(programDir, 'res/Template/Default', `${name}.jpg`), '-resize', 'x240', ')',
      '(', spread, '-resize', 'x240', ')', '-background', '#f4f5f8', '-gravity', 'West', '-splice', '12x0', '+append',
      '-gravity', 'NorthWest', '-splice', '0x28', ...(fs.existsSync(FONT) ? ['-font', FONT] : []), '-pointsize', '17',
      '-fill', '#22344f', '-annotate', '+2+4', name, row]);
    rows.push(row);
  }
  const half = Math.ceil(rows.length / 2);
  const column = (list, file) => execFileSync('convert', [...list, '-background', '#f4f5f8', '-gravity', 'North', '-splice', '0x14', '-append', file]);
  column(rows.slice(0, half), path.join(work, 'left.png'));
  column(rows.slice(half), path.join(work, 'right.png'));
  execFileSync('convert', [path.join(work, 'left.png'), path.join(work, 'right.png'), '-background', '#f4f5f8', '-gravity', 'North',
    '-splice', '24x0', '+append', '-bordercolor', '#f4f5f8', '-border', '16', '-quality', '85', path.join(screensFolder(), 'templates.jpg')]);
});

test('every installed scene effect and button set carries a description the player reads', { skip }, async () => {
  const { readMovieDescription } = await import('../../web/player/movieData.js');
  const checked = [];
  for (const [folder, format] of [['res/SceneEffect', 'leafwright-effect'], ['res/ControlBar/Button', null]]) {
    for (const entry of fs.readdirSync(path.join(programDir, folder)).filter((name) => name.endsWith('.swf'))) {
      const description = await readMovieDescription(new Uint8Array(fs.readFileSync(path.join(programDir, folder, entry))), entry);
      if (format) {
        assert.equal(description.format, format, entry);
        assert.ok(Array.isArray(description.shapes) && description.shapes.length > 0, `${entry} has shapes`);
        assert.ok(fs.existsSync(path.join(programDir, folder, entry.replace(/\.swf$/, '.jpg'))), `${entry} has its preview`);
      }
      checked.push(entry);
    }
  }
  assert.ok(checked.includes('Classic-BlackZoom.swf'));
  assert.ok(checked.length >= 10, `effects and button sets: ${checked.join(', ')}`);
});

test('every installed scene effect runs over the book in the Design preview', { skip }, async () => {
  const sampleFolder = fs.mkdtempSync(path.join(buildDir, 'test-tmp', 'effects-'));
  const project = path.join(sampleFolder, 'Sample.lwr');
  execFileSync(path.join(buildDir, 'tools', 'lw_sample'), [path.join(process.cwd(), 'samples', 'photos'), project]);
  const host = await startHost('effects', [project]);
  try {
    const page = await browser.newPage({ viewport: { width: 1300, height: 820 } });
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('console', (message) => {
      if (message.type() === 'warning' && message.text().includes('scene effect')) errors.push(message.text());
    });
    await page.goto(host.url);
    await waitFor(async () => (await page.locator('#lbPhotoInfo').textContent())?.includes('photos added'), 'the sample book');
    await page.locator('button.main-tab[data-tab="1"]').click();
    const cards = page.locator('#effectGallery .effect-card:not([data-file=""])');
    await cards.first().waitFor();
    const names = await cards.evaluateAll((all) => all.map((card) => card.dataset.effect));
    assert.ok(names.length >= 6, names.join(', '));
    for (const name of names) {
      await page.locator(`#effectGallery .effect-card[data-effect="${name}"]`).click();
      await page.locator(`#effectGallery .effect-card[data-effect="${name}"][aria-pressed="true"]`).waitFor();
      const plain = (text) => text.replace(/\s/g, '').toLowerCase();
      await page.waitForFunction((wanted) => document.querySelector('#designPreviewBook canvas.lw-effect') &&
        (document.getElementById('designPreviewBook').dataset.lwEffect || '').replace(/\s/g, '').toLowerCase() === wanted,
      plain(name), { timeout: 15000 });
    }
    await page.locator('#effectGallery .effect-card[data-file=""]').click();
    await page.waitForFunction(() => !document.querySelector('#designPreviewBook canvas.lw-effect'), null, { timeout: 15000 });
    assert.deepEqual(errors, []);
  } finally {
    const ended = await host.stop();
    assert.equal(ended.code, 0);
  }
});
