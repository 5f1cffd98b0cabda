// Adding a PDF document through the editor in a real Chromium against the real host, on the
// sample book: the Pages tab's "Add Document…" opens the host's open dialog with a PDF filter,
// the document's three pages follow the six photos in the Pages tab with their captions, and the
// published book shows them, rendered at the book's PhotoQuality.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launchChromium, startHost, waitFor } from './host.mjs';
import { settledAt, waitForBook } from '../player/browser-session.mjs';
import { startStaticServer } from '../player/static-server.mjs';

const buildDir = process.env.LW_BUILD_DIR;
let host;
let browser;
let server;

// A small PDF written here: one page of 300 x 400 points per colour, a coloured rectangle on
// white, and on the first page a link to a web address.
function writePdf(file, colours) {
  const objects = [];
  const add = (text) => objects.push(text) && objects.length;
  const catalog = add('');
  const pages = add('');
  const kids = [];
  colours.forEach(([r, g, b], index) => {
    const content = `1 1 1 rg 0 0 300 400 re f ${r} ${g} ${b} rg 30 40 240 320 re f`;
    const stream = add(`<< /Length ${content.length} >>\nstream\n${content}\nendstream`);
    const annots = index === 0
      ? ` /Annots [<< /Type /Annot /Subtype /Link /Rect [0 0 100 50] /A << /S /URI /URI (https://example.com/first) >> >>]`
      : '';
    kids.push(add(`<< /Type /Page /Parent ${pages} 0 R /MediaBox [0 0 300 400] /Contents ${stream} 0 R${annots} >>`));
  });
  objects[catalog - 1] = `<< /Type /Catalog /Pages ${pages} 0 R >>`;
  objects[pages - 1] = `<< /Type /Pages /Kids [${kids.map((k) => `${k} 0 R`).join(' ')}] /Count ${kids.length} >>`;
  let text = '%PDF-1.4\n';
  const offsets = [];
  objects.forEach((body, i) => {
    offsets.push(text.length);
    text += `${i + 1} 0 obj\n${body}\nendobj\n`;
  });
  const xref = text.length;
  text += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const offset of offsets) text += `${String(offset).padStart(10, '0')} 00000 n \n`;
  text += `trailer\n<< /Size ${objects.length + 1} /Root ${catalog} 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  fs.writeFileSync(file, text, 'latin1');
}

before(async () => {
  const sampleFolder = fs.mkdtempSync(path.join(buildDir, 'test-tmp', 'document-'));
  const project = path.join(sampleFolder, 'Trip Book.lwr');
  execFileSync(path.join(buildDir, 'tools', 'lw_sample'), [path.join(process.cwd(), 'samples', 'photos'), project]);
  host = await startHost('document', [project]);
  fs.mkdirSync(path.join(host.folder, 'pics'), { recursive: true });
  writePdf(path.join(host.folder, 'pics', 'Price List.pdf'), [[0.8, 0.1, 0.1], [0.1, 0.6, 0.2], [0.1, 0.2, 0.8]]);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.close();
  const ended = await host?.stop();
  assert.equal(ended?.code, 0, 'the host ends cleanly on SIGTERM');
});

test('a document added from the Pages tab becomes three pages, in the editor and the published book', async () => {
  const page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
  await page.goto(host.url, { timeout: 60_000 });
  await page.locator('#mainWindow[data-editor-ready="true"]').waitFor({ timeout: 30_000 });
  await waitFor(async () => (await page.locator('#lbPhotoInfo').textContent())?.includes('6 photos added'),
    'the sample book in the status strip');
  await page.locator('#btnAddDocument').click();

  const dialog = page.locator('.host-form[data-kind="openDialog"]');
  await dialog.waitFor({ timeout: 30_000 });
  assert.match(await dialog.textContent(), /PDF document\(\*\.pdf\)/);
  await dialog.locator('[data-control="fileName"]').fill(path.join(host.folder, 'pics', 'Price List.pdf'));
  await dialog.locator('[data-control="btnOK"]').click();

  const expected = [1, 2, 3].map((n) => `Price List – page ${n}`);
  await waitFor(async () => (await page.locator('#pageList .page-item').count()) === 9, 'nine pages in the list');
  const captions = await page.locator('#pageList .page-item .page-caption-box').evaluateAll((boxes) => boxes.map((b) => b.value));
  assert.deepEqual(captions.slice(6), expected);
  await waitFor(async () => (await page.locator('#lbPhotoInfo').textContent())?.includes('9 photos added'), 'the page count');
  // The list shows the pages' thumbnails made beside their working copies (300 x 400 points
  // fitted into 800 x 600, then into the 200 x 150 thumbnail box).
  await waitFor(async () => (await page.locator('#pageList .page-item img').evaluateAll(
    (images) => images.slice(6).filter((image) => image.complete && image.naturalHeight === 150 &&
      image.src.includes('.thumb.jpg')).length)) === 3,
  'three thumbnails 150 high');

  // Published as an HTML book: the pages are in it, rendered at PhotoQuality 900.
  await page.locator('button.main-tab[data-tab="2"]').click();
  await page.locator('button[data-export-type="ExportType_Html"]').waitFor({ state: 'visible' });
  await page.locator('button[data-export-type="ExportType_Html"]').click();
  const fileName = page.locator('input[name="tFileName"]');
  await fileName.waitFor({ state: 'visible' });
  await fileName.fill('Price Book');
  const folder = await page.locator('input[name="tFilePath"]').inputValue();
  await page.locator('button[data-control="btnPublish"]').click();
  await page.getByText('Published successfully', { exact: false }).waitFor({ timeout: 120_000 });

  server = await startStaticServer(folder);
  const book = await browser.newPage({ viewport: { width: 1100, height: 700 } });
  const errors = [];
  book.on('pageerror', (error) => errors.push(error.message));
  await book.goto(`${server.url}${encodeURIComponent('Price Book.html')}`);
  await waitForBook(book);
  // The document's pages follow the sample's six photos (and the thumbnail and contents pages
  // when the book's look has them): turn until its first page is shown.
  const first = book.locator(`img.lw-photo[alt="${expected[0]}"]`);
  for (let view = 1; view <= 8 && (await first.count()) === 0; view += 1) {
    await book.keyboard.press('ArrowRight');
    await settledAt(book, view);
  }
  await first.waitFor({ state: 'attached', timeout: 30_000 });
  const size = await first.evaluate((image) => [image.naturalWidth, image.naturalHeight]);
  assert.deepEqual(size, [675, 900]);
  assert.deepEqual(errors, []);
});
