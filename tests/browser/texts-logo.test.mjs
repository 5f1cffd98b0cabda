// Texts and the logo from the editor to the published book, in a real Chromium against the real
// host: a text added to the front cover and one to page 2, typed in place, styled and dragged; a
// logo chosen in the "Add Logo" dialog with a link and an anchor, then dragged and resized on the
// stage; page 1 given a link in the Pages tab; the book published as HTML shows both texts at their
// places in their styles and the logo at its anchor, a click on the logo opens its link and one on
// page 1 opens the page's link in its target.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launchChromium, publishHtml, screensFolder, startHost, waitFor } from './host.mjs';
import { settledAt, waitForBook } from '../player/browser-session.mjs';
import { startStaticServer } from '../player/static-server.mjs';

const buildDir = process.env.LW_BUILD_DIR;
const screens = screensFolder();
let host;
let browser;
let server;
let page;
let sampleFolder;
let project;

before(async () => {
  sampleFolder = fs.mkdtempSync(path.join(buildDir, 'test-tmp', 'texts-logo-'));
  project = path.join(sampleFolder, 'Texts Book.lwr');
  execFileSync(path.join(buildDir, 'tools', 'lw_sample'), [path.join(process.cwd(), 'samples', 'photos'), project]);
  execFileSync('convert', ['-size', '240x120', 'gradient:#c0392b-#f39c12', '-font', '/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf',
    '-gravity', 'center', '-fill', 'white', '-pointsize', '40', '-annotate', '0', 'LOGO', path.join(sampleFolder, 'logo.png')]);
  host = await startHost('texts-logo', [project]);
  browser = await launchChromium();
  page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  page.on('pageerror', (error) => assert.fail(`editor page error: ${error.message}`));
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (!host) return;
  const ended = await host.stop();
  assert.equal(ended.code, 0, 'the host ends cleanly on SIGTERM');
});

// The attributes of the editor's copy of a text (face selector under Project, text index).
function copyOf(selector, index) {
  return page.evaluate(([s, i]) => {
    const node = window.leafwright.pagesTab.doc.querySelector(`Project > ${s} > Texts`)?.children[i];
    return node ? Object.fromEntries([...node.attributes].map((a) => [a.name, a.value])) : null;
  }, [selector, index]);
}

// Adds a text on the chosen face, types its words in place and gives it a style and a link.
async function addText(face, words, style) {
  await page.locator('#textFace').selectOption(face);
  const before = await page.locator('#textSheet .texts-item').count();
  await page.locator('#btnAddText').click();
  const item = page.locator('#textSheet .texts-item').nth(before);
  await item.waitFor();
  await item.dblclick();
  await page.keyboard.press('Control+A');
  await page.keyboard.type(words);
  await page.keyboard.press('Control+Enter');
  await page.locator('#textSheet .texts-item').filter({ hasText: words }).waitFor();
  await page.locator('select[name="textFont"]').selectOption(style.font);
  await page.locator('input[name="textSize"]').fill(String(style.size));
  await page.locator('input[name="textSize"]').press('Tab');
  await page.locator('input[name="textColor"]').evaluate((input, v) => {
    input.value = v;
    input.dispatchEvent(new Event('change', { bubbles: true }));
  }, style.color);
  for (const name of style.toggles) await page.locator(`input[name="${name}"]`).check();
  await page.locator('select[name="textAlign"]').selectOption(style.align);
  if (style.link) {
    await page.locator('input[name="textLink"]').fill(style.link);
    await page.locator('input[name="textLink"]').press('Tab');
  }
  // Drag it by (dx, dy) screen pixels.
  const moved = page.locator('#textSheet .texts-item').filter({ hasText: words });
  const box = await moved.boundingBox();
  await page.mouse.move(box.x + 4, box.y + 4);
  await page.mouse.down();
  await page.mouse.move(box.x + 4 + style.drag[0] / 2, box.y + 4 + style.drag[1] / 2, { steps: 3 });
  await page.mouse.move(box.x + 4 + style.drag[0], box.y + 4 + style.drag[1], { steps: 3 });
  await page.mouse.up();
}

test('texts on the cover and page 2 and a linked logo reach the published book', async () => {
  await page.goto(host.url);
  await waitFor(async () => (await page.locator('#lbPhotoInfo').textContent())?.includes('6 photos added'),
    'the sample book in the status strip');
  await page.locator('button.main-tab[data-tab="1"]').click();
  await page.locator('#textsSection').scrollIntoViewIfNeeded();

  await addText('cover', 'Lisbon <in> Spring', { font: 'Georgia', size: 32, color: '#ffd37a', toggles: ['textBold', 'textUnderline'],
    align: 'center', link: 'https://example.org/lisbon', drag: [34, 51] });
  await waitFor(async () => (await copyOf('Cover', 0))?.X !== '20', 'the cover text moved');
  const cover = await copyOf('Cover', 0);
  assert.equal(cover.Text, 'Lisbon <in> Spring');
  assert.equal(cover.FontName, 'Georgia');
  assert.equal(cover.URL, 'https://example.org/lisbon');

  await addText('page1', 'Tram 28 🚋', { font: 'Courier New', size: 22, color: '#1a5fb4', toggles: ['textItalic'],
    align: 'left', drag: [-8, 68] });
  await waitFor(async () => (await copyOf('BookPages > TBookPage:nth-child(2)', 0))?.Y !== '20', 'the page text moved');
  const second = await copyOf('BookPages > TBookPage:nth-child(2)', 0);
  assert.equal(second.Text, 'Tram 28 🚋');
  assert.equal(second.Italic, 'True');

  // The logo dialog: its texts and rules, then a file typed in, a link, top right.
  await page.locator('#btnAddLogo').click();
  const dialog = page.locator('.host-form[data-kind="logo"]');
  await dialog.waitFor();
  assert.equal(await dialog.locator('.host-form-title').textContent(), 'Add Logo');
  assert.equal(await dialog.locator('input[name="edtURL"]').inputValue(), 'http://');
  assert.equal(await dialog.locator('fieldset[data-control="gbLogo"]').evaluate((e) => e.disabled), true);
  await dialog.locator('[data-control="cbxUseLogo"]').check();
  assert.equal(await dialog.locator('fieldset[data-control="gbLogo"]').evaluate((e) => e.disabled), false);
  await dialog.locator('input[name="edtFileName"]').fill(path.join(sampleFolder, 'logo.png'));
  await dialog.locator('input[name="edtURL"]').fill('http://www.example.org/logo');
  await dialog.locator('[data-control="rbRight"]').check();
  await dialog.locator('[data-control="rbTop"]').check();
  await dialog.locator('input[name="tbAlpha"]').fill('8');
  await dialog.locator('[data-control="btnOK"]').click();
  await dialog.waitFor({ state: 'detached' });
  const frame = page.locator('#logoFrame[data-ready="true"]');
  await frame.waitFor();
  await page.locator('#logoStage').scrollIntoViewIfNeeded();
  // Drag the logo 30 stage pixels left and 20 down, then its corner to make it 100 x 50.
  const scale = await page.locator('#logoStage').evaluate((e) => e.getBoundingClientRect().width / e.offsetWidth);
  let box = await frame.boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width / 2 - 30 * scale, box.y + box.height / 2 + 20 * scale, { steps: 4 });
  await page.mouse.up();
  box = await frame.boundingBox();
  const handle = page.locator('#logoFrame .logo-handle');
  const handleBox = await handle.boundingBox();
  const natural = await frame.evaluate((e) => ({ width: e.offsetWidth, height: e.offsetHeight }));
  await page.mouse.move(handleBox.x + handleBox.width / 2, handleBox.y + handleBox.height / 2);
  await page.mouse.down();
  await page.mouse.move(handleBox.x + handleBox.width / 2 + (100 - natural.width) * scale,
    handleBox.y + handleBox.height / 2 + (50 - natural.height) * scale, { steps: 4 });
  await page.mouse.up();
  const logo = await page.evaluate(() => Object.fromEntries([...window.leafwright.pagesTab.doc.querySelector('Project > Logo').attributes]
    .map((a) => [a.name, a.value])));
  assert.equal(logo.UseLogo, 'True');
  assert.equal(logo.URL, 'http://www.example.org/logo');
  assert.equal(logo.AnchorX, 'right');
  assert.equal(logo.AnchorY, 'top');
  assert.equal(logo.Alpha, '8');
  assert.ok(Math.abs(Number(logo.Width) - 100) <= 1 && Math.abs(Number(logo.Height) - 50) <= 1, JSON.stringify(logo));
  await page.locator('#textsSection').screenshot({ path: path.join(screens, 'texts-logo-editor.jpg'), quality: 85 });

  // Page 1 gets a link that opens in the same window (Pages tab, under the page preview).
  await page.locator('button.main-tab[data-tab="0"]').click();
  await page.locator('#pageList .page-item').first().click();
  await page.locator('input[name="pageLink"]').fill('https://example.org/page-one');
  await page.locator('select[name="pageLinkTarget"]').selectOption('_self');
  await waitFor(async () => (await page.evaluate(() => window.leafwright.pagesTab.doc
    .querySelector('Project > BookPages > TBookPage > Photo').getAttribute('URLTarget'))) === '_self', 'the page link in the copy');

  // Publish as HTML from the Publish tab.
  const { folder, written } = await publishHtml(page);

  server = await startStaticServer(folder);
  const context = await browser.newContext({ viewport: { width: 1200, height: 760 } });
  await context.route('http://www.example.org/**', (route) => route.fulfill({ contentType: 'text/html', body: '<title>Logo link</title>' }));
  await context.addInitScript(() => {
    window.opened = [];
    window.open = (url, target) => { window.opened.push([url, target]); return null; };
  });
  const book = await context.newPage();
  const errors = [];
  book.on('pageerror', (error) => errors.push(error.message));
  await book.goto(`${server.url}${encodeURIComponent(written)}`);
  await waitForBook(book);

  // The cover's text at its place, in its style, as text.
  const coverText = book.locator('.lw-face-cover .lw-text');
  assert.equal(await coverText.textContent(), 'Lisbon <in> Spring');
  const coverLook = await coverText.evaluate((e) => {
    const s = getComputedStyle(e);
    return { left: e.style.left, top: e.style.top, family: s.fontFamily, size: s.fontSize, color: s.color, weight: s.fontWeight,
      underline: s.textDecorationLine, align: s.textAlign, href: e.getAttribute('href') };
  });
  assert.deepEqual(coverLook, { left: `${cover.X}px`, top: `${cover.Y}px`, family: 'Georgia, "DejaVu Serif", serif', size: '32px',
    color: 'rgb(255, 211, 122)', weight: '700', underline: 'underline', align: 'center', href: 'https://example.org/lisbon' });

  // The logo at its anchor: top right, offsets and size as placed.
  const logoBox = await book.locator('.lw-logo').evaluate((e) => ({ left: e.offsetLeft, top: e.offsetTop, width: e.offsetWidth,
    height: e.offsetHeight, opacity: getComputedStyle(e).opacity, stage: e.parentElement.offsetWidth }));
  assert.deepEqual(logoBox, { left: logoBox.stage - Number(logo.Width) - Number(logo.AnchorXValue), top: Number(logo.AnchorYValue),
    width: Number(logo.Width), height: Number(logo.Height), opacity: '0.8', stage: logoBox.stage });
  await book.screenshot({ path: path.join(screens, 'texts-logo-published.jpg'), quality: 85 });

  // Page 2 (the right page of the first spread when the book has no thumbnail pages, else later).
  let pageText = book.locator('.lw-text').filter({ hasText: 'Tram 28' });
  for (let view = 1; view <= 3 && !(await pageText.count()); ++view) {
    await book.keyboard.press('ArrowRight');
    await settledAt(book, view);
    pageText = book.locator('.lw-text').filter({ hasText: 'Tram 28' });
  }
  const pageLook = await pageText.evaluate((e) => {
    const s = getComputedStyle(e);
    return { left: e.style.left, top: e.style.top, family: s.fontFamily, size: s.fontSize, color: s.color, italic: s.fontStyle };
  });
  assert.deepEqual(pageLook, { left: `${second.X}px`, top: `${second.Y}px`, family: '"Courier New", "Liberation Mono", "DejaVu Sans Mono", monospace',
    size: '22px', color: 'rgb(26, 95, 180)', italic: 'italic' });
  await book.screenshot({ path: path.join(sampleFolder, 'published-page2.png') });

  // A click on page 1's picture opens its link in its target; the page does not turn.
  const pictureLink = await book.locator('.lw-left .lw-photo-link').boundingBox();
  await book.mouse.click(pictureLink.x + pictureLink.width / 2, pictureLink.y + pictureLink.height / 2);
  await book.waitForFunction(() => window.opened.length === 1);
  assert.deepEqual(await book.evaluate(() => window.opened), [['https://example.org/page-one', '_self']]);

  // A click on the logo opens its link in a new window; the book stays where it is.
  const view = await book.locator('#lw-book').getAttribute('data-lw-view');
  const [opened] = await Promise.all([context.waitForEvent('page'), book.locator('.lw-logo').click()]);
  await opened.waitForLoadState();
  assert.equal(opened.url(), 'http://www.example.org/logo');
  assert.equal(await book.locator('#lw-book').getAttribute('data-lw-view'), view);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the Pages tab shows a page\'s texts and its "Texts…" button opens them on the Design tab', async () => {
  await page.locator('button.main-tab[data-tab="0"]').click();
  await page.locator('#pageList .page-item').nth(1).click();
  // Page 2's text from the test above, drawn read-only over the preview in its style.
  const shown = page.locator('#previewTexts .lw-text').filter({ hasText: 'Tram 28' });
  assert.equal(await shown.evaluate((e) => getComputedStyle(e).fontStyle), 'italic');
  await page.locator('#btnPageTexts').click();
  await page.locator('button.main-tab[data-tab="1"][aria-selected="true"]').waitFor();
  assert.equal(await page.locator('#textFace').inputValue(), 'page1');
  await waitFor(() => page.locator('#textsSection').evaluate((e) => {
    const box = e.getBoundingClientRect();
    return box.top >= 0 && box.top < window.innerHeight / 2;
  }), 'the texts section scrolled into view');
  assert.equal(await page.locator('#textSheet .texts-item').filter({ hasText: 'Tram 28' }).count(), 1);

  await addText('page1', 'Harbour at dusk', { font: 'Tahoma', size: 18, color: '#203040', toggles: [], align: 'right', drag: [10, 120] });
  // The host holds it on page 2: File > Save, then the saved project.
  const before = fs.statSync(project).mtimeMs;
  await page.locator('#btnFile').click();
  await page.locator('#pmFile [data-item="miSave"]').click();
  await waitFor(() => fs.statSync(project).mtimeMs !== before, 'the project saved');
  const pages = fs.readFileSync(project, 'utf8').split('<TBookPage').slice(1);
  assert.ok(pages[1].includes('Harbour at dusk') && pages[1].includes('Tram 28'), 'both texts on page 2');
  assert.ok(!pages[0].includes('Harbour at dusk') && !pages[2].includes('Harbour at dusk'), 'on no other page');

  // Back on the Pages tab the new text shows over the preview too.
  await page.locator('button.main-tab[data-tab="0"]').click();
  await page.locator('#previewTexts .lw-text').filter({ hasText: 'Harbour at dusk' }).waitFor();
  await page.locator('#pagePreview').screenshot({ path: path.join(screens, 'pages-preview-texts.jpg'), quality: 85 });
});
