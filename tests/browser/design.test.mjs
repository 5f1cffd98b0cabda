// The Design tab in a real Chromium against the real host: a template applied from the gallery, a
// page colour and the title changed, the book published and the published book showing them; then
// the look saved as a template, offered in the gallery, and applied to another book with the same
// result. The test's program folder has its own copy of res/ (templates are written there).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launchChromium, pickColour, publishHtml, screensFolder, startHost, waitFor } from './host.mjs';
import { settledAt, waitForBook } from '../player/browser-session.mjs';
import { startStaticServer } from '../player/static-server.mjs';

const buildDir = process.env.LW_BUILD_DIR;
const screens = screensFolder();
let host;
let browser;
let server;
let page;

// The template the test applies: a style file of its own under a built-in name (the copy of res/
// is the test's), with a drawn thumbnail when the installation has none.
const STYLE = `<?xml version="1.0" encoding="UTF-8"?>
<Project UseThumbPage="True" UseTitle="True" UsePageText="True">
  <Background UseFile="False" Color="1780289" Alpha="10" FillType="tile"/>
  <Cover><Background UseFile="False" Color="8003371" Alpha="10" FillType="stretch"/></Cover>
  <BackCover><Background UseFile="False" Color="8003371" Alpha="10" FillType="stretch"/></BackCover>
  <ThumbPage LabelColor="5913122"><Background UseFile="False" Color="16117468" FillType="stretch"/></ThumbPage>
  <TableContentPage LabelColor="5913122"><Background UseFile="False" Color="16117468" FillType="stretch"/></TableContentPage>
  <BookPages>
    <TBookPage><Background UseFile="False" Color="16117468" Alpha="10" FillType="stretch"/></TBookPage>
    <TBookPage><Background UseFile="False" Color="15590344" Alpha="10" FillType="stretch"/></TBookPage>
  </BookPages>
  <ControlButton UseBg="True" SrcFileName="">
    <TopBackground SrcFileName="" Color="2236962"/><BottomBackground SrcFileName="" Color="2236962"/>
  </ControlButton>
  <TitleText Text="Title of the template"/>
  <BookSetting PageWd="500" PageHt="600"/>
</Project>
`;

function prepareTemplates(folder) {
  const templates = path.join(folder, 'res', 'Template', 'Default');
  fs.mkdirSync(templates, { recursive: true });
  fs.writeFileSync(path.join(templates, 'Black.xml'), STYLE);
  const thumbnail = path.join(templates, 'Black.jpg');
  if (!fs.existsSync(thumbnail)) {
    execFileSync('convert', ['-size', '160x120', 'gradient:#1b2a41-#7a1f2b', thumbnail]);
  }
  const custom = path.join(folder, 'res', 'Other', 'Custom.jpg');
  if (!fs.existsSync(custom)) execFileSync('convert', ['-size', '160x120', 'gradient:#3d74c4-#e4edfa', custom]);
}

before(async () => {
  const sampleFolder = fs.mkdtempSync(path.join(buildDir, 'test-tmp', 'design-'));
  const project = path.join(sampleFolder, 'Trip Book.lwr');
  execFileSync(path.join(buildDir, 'tools', 'lw_sample'), [path.join(process.cwd(), 'samples', 'photos'), project]);
  host = await startHost('design', [project], { copied: ['res'], prepare: prepareTemplates });
  browser = await launchChromium();
  page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  page.on('pageerror', (error) => assert.fail(`editor page error: ${error.message}`));
});

after(async () => {
  await browser?.close();
  await server?.close();
  const ended = await host?.stop();
  assert.equal(ended?.code, 0, 'the host ends cleanly on SIGTERM');
});

async function previewRenders() {
  return Number(await page.locator('#designTab').getAttribute('data-renders'));
}

// The look the preview draws: stage, cover, second page, label colour, title.
async function previewLook() {
  return page.evaluate(() => {
    const doc = window.leafwright.pagesTab.doc;
    const get = (selector, name) => doc.querySelector(selector)?.getAttribute(name);
    return {
      stage: get('Project > Background', 'Color'),
      cover: get('Project > Cover > Background', 'Color'),
      page1: get('Project > BookPages > *:nth-child(1) > Background', 'Color'),
      page2: get('Project > BookPages > *:nth-child(2) > Background', 'Color'),
      page3: get('Project > BookPages > *:nth-child(3) > Background', 'Color'),
      label: get('Project > ThumbPage', 'LabelColor'),
      useThumb: doc.documentElement.getAttribute('UseThumbPage'),
    };
  });
}

let firstLook;

test('a template, a page colour and the title reach the published book', async () => {
  await page.goto(host.url);
  await waitFor(async () => (await page.locator('#lbPhotoInfo').textContent())?.includes('6 photos added'),
    'the sample book in the status strip');
  await page.locator('button.main-tab[data-tab="1"]').click();
  const card = page.locator('#templateGallery .template-card[data-template="Black"]');
  await card.waitFor({ state: 'visible' });
  assert.equal(await page.locator('#templateGallery .template-card').count(), 17);

  const before = await previewRenders();
  await card.click();
  await page.locator('#templateGallery .template-card[data-template="Black"][aria-pressed="true"]').waitFor();
  await waitFor(async () => (await previewRenders()) > before, 'the preview drawn with the template');
  const stage = page.locator('#designPreviewBook .lw-stage-background');
  assert.equal(await stage.evaluate((e) => getComputedStyle(e).backgroundColor), 'rgb(27, 42, 65)');

  await pickColour(page.locator('input[name="PageBgColor"]'), '#2e8b57');
  await page.locator('input[name="titleText"]').fill('Lisbon in Spring');
  await page.locator('input[name="titleText"]').press('Tab');
  await pickColour(page.locator('input[name="titleColor"]'), '#ffd37a');
  await page.locator('#designPreviewBook .lw-title').filter({ hasText: 'Lisbon in Spring' }).waitFor();
  await waitFor(async () => (await page.locator('#designPreviewBook .lw-title span').evaluate((e) => getComputedStyle(e).color)) ===
    'rgb(255, 211, 122)', 'the title colour in the preview');
  firstLook = await previewLook();
  assert.equal(firstLook.page2, String(0x2e8b57), 'the page colour reaches the second page');
  assert.equal(firstLook.page1, String(16117468));
  assert.equal(firstLook.page3, String(15590344), 'later pages keep the template colour');
  // The preview turns like the book: its first spread of pages.
  for (const view of [1, 2]) {
    await page.locator('#designPreviewBook .lw-next').click();
    await page.waitForFunction((v) => document.getElementById('designPreviewBook').dataset.lwView === v &&
      !document.querySelector('#designPreviewBook .lw-sheet'), String(view));
  }

  // Publish as HTML from the Publish tab.
  const { folder, written } = await publishHtml(page);

  server = await startStaticServer(folder);
  const book = await browser.newPage({ viewport: { width: 1200, height: 760 } });
  const errors = [];
  book.on('pageerror', (error) => errors.push(error.message));
  await book.goto(`${server.url}${encodeURIComponent(written)}`);
  await waitForBook(book);
  assert.equal(await book.locator('.lw-title').textContent(), 'Lisbon in Spring');
  assert.equal(await book.locator('.lw-title span').evaluate((e) => getComputedStyle(e).color), 'rgb(255, 211, 122)');
  assert.equal(await book.locator('.lw-stage-background').evaluate((e) => getComputedStyle(e).backgroundColor), 'rgb(27, 42, 65)');
  assert.equal(await book.locator('.lw-right .lw-face').evaluate((e) => getComputedStyle(e).backgroundColor), 'rgb(122, 31, 43)',
    'the cover in the template colour');
  await book.keyboard.press('ArrowRight');
  await settledAt(book, 1);
  assert.equal(await book.locator('.lw-thumbs .lw-thumb').count(), 6, 'the thumbnail page lists the pages');
  assert.equal(await book.locator('.lw-contents .lw-contents-entry').count(), 6, 'the contents page lists the pages');
  await book.keyboard.press('ArrowRight');
  await settledAt(book, 2);
  assert.equal(await book.locator('.lw-right .lw-face').evaluate((e) => getComputedStyle(e).backgroundColor), 'rgb(46, 139, 87)',
    'the second page in the chosen colour');
  await book.screenshot({ path: path.join(screens, 'design-published.jpg'), quality: 85 });
  // A click on a thumbnail turns to its page.
  await book.keyboard.press('ArrowLeft');
  await settledAt(book, 1);
  await book.locator('.lw-thumbs .lw-thumb').nth(4).click();
  await settledAt(book, 4); // page 5 is the left page of the fourth spread
  assert.equal(await book.locator('.lw-left .lw-face').getAttribute('class'), 'lw-face lw-face-page');
  assert.deepEqual(errors, []);
  await book.close();
});

test('a saved template is offered in the gallery and gives another book the same look', async () => {
  // File > Save As Template..., first with a name the dialog refuses.
  await page.locator('#btnFile').click();
  await page.locator('#pmFile [data-item="miSaveStyleAs"]').click();
  const dialog = page.locator('.host-form[data-kind="saveTemplate"]');
  await dialog.waitFor();
  assert.equal(await dialog.locator('.host-form-title').textContent(), 'Save Template');
  assert.equal(await dialog.locator('input[name="edtFileName"]').inputValue(), 'Lisbon in Spring');
  await dialog.locator('input[name="edtFileName"]').fill('Lisbon: spring');
  await dialog.locator('[data-control="btnOK"]').click();
  const box = page.locator('.host-form[data-kind="messageBox"]');
  await box.waitFor();
  assert.match(await box.textContent(), /A file name can not contain any of following characters:/);
  await box.locator('button').first().click();
  await dialog.locator('input[name="edtFileName"]').fill('Lisbon Look');
  await dialog.locator('[data-control="btnOK"]').click();
  await dialog.waitFor({ state: 'detached' });
  const saved = path.join(host.folder, 'res', 'Template', 'Custom', 'Lisbon Look.xml');
  assert.ok(fs.existsSync(saved));
  assert.ok(fs.existsSync(saved.replace(/\.xml$/, '.jpg')));
  const custom = page.locator('#customTemplates .template-card[data-template="Lisbon Look"]');
  await page.locator('button.main-tab[data-tab="1"]').click();
  await custom.waitFor({ state: 'visible' });

  // Another book: File > New (publishing cleared the modified mark: no question), three photos
  // through the host's dialog.
  await page.locator('#btnFile').click();
  await page.locator('#pmFile [data-item="miNew"]').click();
  await waitFor(async () => (await page.locator('#lbPhotoInfo').textContent())?.includes('0 photos added'), 'a new book');
  const photos = path.join(host.folder, 'pics');
  fs.mkdirSync(photos, { recursive: true });
  for (const [file, colour] of [['One.jpg', 'orange'], ['Two.jpg', 'purple'], ['Three.jpg', 'teal']]) {
    execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', `color=c=${colour}:s=400x300`, '-frames:v', '1', path.join(photos, file)]);
  }
  await page.locator('button.main-tab[data-tab="0"]').click();
  await page.locator('#btnAddPhoto').click();
  const open = page.locator('.host-form[data-kind="openDialog"]');
  await open.waitFor();
  await open.locator('[data-control="fileName"]').fill(['One.jpg', 'Two.jpg', 'Three.jpg'].map((f) => `"${path.join(photos, f)}"`).join(' '));
  await open.locator('[data-control="btnOK"]').click();
  await waitFor(async () => (await page.locator('#lbPhotoInfo').textContent())?.includes('3 photos added'), 'three photos');
  const plain = await previewLook();
  assert.notEqual(plain.stage, firstLook.stage);

  await page.locator('button.main-tab[data-tab="1"]').click();
  await custom.click();
  await page.locator('#customTemplates .template-card[data-template="Lisbon Look"][aria-pressed="true"]').waitFor();
  // The saved template's second page serves every later page.
  const second = await previewLook();
  assert.deepEqual(second, { ...firstLook, page3: firstLook.page2 });
  assert.equal(await page.locator('input[name="titleText"]').inputValue(), 'Ro Vura Dudo', 'a template never changes the title');
  await waitFor(async () => (await page.locator('#designPreviewBook .lw-stage-background').count()) === 1 &&
    (await page.locator('#designPreviewBook .lw-stage-background').evaluate((e) => getComputedStyle(e).backgroundColor)) === 'rgb(27, 42, 65)',
  'the preview in the saved look');
  await page.screenshot({ path: path.join(screens, 'design-saved-template.jpg'), quality: 85 });

  // A stage picture of the user's own, chosen through the host's dialog, shows in the preview.
  const sky = path.join(photos, 'Sky.png');
  execFileSync('convert', ['-size', '300x200', 'gradient:#87ceeb-#f0f8ff', sky]);
  await page.locator('.design-background[data-target="SWFBg"] button[name="SWFBgFile"]').click();
  await open.waitFor();
  await open.locator('[data-control="fileName"]').fill(sky);
  await open.locator('[data-control="btnOK"]').click();
  await waitFor(async () => (await page.locator('#designPreviewBook .lw-stage-background').evaluate((e) => e.style.backgroundImage)).includes('Sky.png'),
    'the stage picture in the preview');
  const status = await page.locator('#designPreviewBook .lw-stage-background').evaluate(async (e) => {
    const address = /url\("(.*)"\)/.exec(e.style.backgroundImage)[1];
    return (await fetch(address)).status;
  });
  assert.equal(status, 200, 'the host serves the chosen picture');
  assert.equal(await page.locator('select[name="SWFBgMode"]').inputValue(), 'stretch');
});
