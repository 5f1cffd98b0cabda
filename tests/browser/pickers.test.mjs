// The resource pickers in a real Chromium against the real host: each click is applied at once
// (the editor's copy and preview follow while the picker is open), OK keeps, Cancel puts back the
// file the picker remembered: page 1's for the page backgrounds, so three picks and Cancel set
// every page, the thumbnail page and the contents page to it. The covers go together; the stage
// picker's close button keeps the last pick, the page picker's close button restores. The saved
// project shows what the host holds. A folder with nothing to offer gives an empty picker whose
// buttons work.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launchChromium, startHost, waitFor } from './host.mjs';

const buildDir = process.env.LW_BUILD_DIR;
let host;
let browser;
let page;
let projectFile;

before(async () => {
  const sampleFolder = fs.mkdtempSync(path.join(buildDir, 'test-tmp', 'pickers-'));
  projectFile = path.join(sampleFolder, 'Picked.lwr');
  execFileSync(path.join(buildDir, 'tools', 'lw_sample'), [path.join(process.cwd(), 'samples', 'photos'), projectFile]);
  host = await startHost('pickers', [projectFile], { copied: ['res'] });
  browser = await launchChromium();
  page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  page.on('pageerror', (error) => assert.fail(`editor page error: ${error.message}`));
  await page.goto(host.url);
  await waitFor(async () => (await page.locator('#lbPhotoInfo').textContent())?.includes('6 photos added'), 'the sample book');
  await page.locator('button.main-tab[data-tab="1"]').click();
});

after(async () => {
  await browser?.close();
  const ended = await host?.stop();
  assert.equal(ended?.code, 0, 'the host ends cleanly on SIGTERM');
});

const pageBg = (name) => path.join(host.folder, 'res', 'PageBg', `${name}.jpg`);
const stageBg = (name) => path.join(host.folder, 'res', 'SwfBg', 'Static', `${name}.jpg`);

// The background files of the editor's copy (which takes every pick the host reports).
async function copyFiles() {
  return page.evaluate(() => {
    const doc = window.leafwright.pagesTab.doc;
    const file = (selector) => doc.querySelector(selector)?.getAttribute('SrcFileName') ?? '';
    return {
      stage: file('Project > Background'),
      cover: file('Project > Cover > Background'),
      back: file('Project > BackCover > Background'),
      thumb: file('Project > ThumbPage > Background'),
      contents: file('Project > TableContentPage > Background'),
      pages: [...doc.querySelectorAll('Project > BookPages > TBookPage > Background')].map((e) => e.getAttribute('SrcFileName') ?? ''),
    };
  });
}

// The same files as the host holds them: File > Save, then the saved project.
async function savedFiles() {
  const before = fs.statSync(projectFile).mtimeMs;
  await page.locator('#btnFile').click();
  await page.locator('#pmFile [data-item="miSave"]').click();
  await waitFor(() => fs.statSync(projectFile).mtimeMs !== before, 'the project saved');
  const doc = fs.readFileSync(projectFile, 'utf8');
  const file = (re) => (re.exec(doc)?.[1] ?? '');
  return {
    stage: file(/<Background [^>]*?SrcFileName="([^"]*)"/),
    cover: file(/<Cover[^>]*>\s*<Background [^>]*?SrcFileName="([^"]*)"/),
    back: file(/<BackCover[^>]*>\s*<Background [^>]*?SrcFileName="([^"]*)"/),
    thumb: file(/<ThumbPage[^>]*>\s*<Background [^>]*?SrcFileName="([^"]*)"/),
    contents: file(/<TableContentPage[^>]*>\s*<Background [^>]*?SrcFileName="([^"]*)"/),
    pages: [...doc.matchAll(/<TBookPage[^>]*>\s*<Background [^>]*?SrcFileName="([^"]*)"/g)].map((m) => m[1]),
  };
}

// Opens the picker of a key: from its Design row when it has one, else as the editor's request.
async function openPicker(key) {
  const button = page.locator(`button[name="${key}Gallery"]`);
  if (await button.count()) await button.click();
  else await page.evaluate((k) => window.leafwright.bridge.call('f2d_ShowThumbForm', k), key);
  const picker = page.locator('.host-form[data-kind="picker"]');
  await picker.waitFor();
  const frame = page.frameLocator('.picker-page');
  return { picker, frame };
}

async function pick(frame, file) {
  await frame.locator(`.picker-card[data-file="${file}"]`).click();
}

test('three page backgrounds, then Cancel: every page and both labelled pages take page 1\'s old file', async () => {
  // Page 1 (the second page) gets Paper through the picker and OK; the labelled pages another file.
  let { picker, frame } = await openPicker('PageBg');
  assert.equal(await picker.locator('.chrome-caption').textContent(), 'Page Background');
  await frame.locator('.picker-card').first().waitFor();
  const offered = await frame.locator('.picker-card').evaluateAll((cards) => cards.map((c) => c.dataset.file));
  assert.ok(offered.includes(pageBg('Paper')) && offered.every((file) => /\.(jpe?g|png|gif)$/i.test(file)));
  await pick(frame, pageBg('Paper'));
  await waitFor(async () => (await copyFiles()).pages.every((file) => file === pageBg('Paper')), 'Paper on every page');
  await picker.locator('[data-control="btnOK"]').click();
  await picker.waitFor({ state: 'detached' });
  for (const [key, file] of [['ThumbBg', 'Mint'], ['TableContentBg', 'Sand']]) {
    ({ picker, frame } = await openPicker(key));
    await pick(frame, pageBg(file));
    await picker.locator('[data-control="btnOK"]').click();
    await picker.waitFor({ state: 'detached' });
  }
  assert.equal((await copyFiles()).thumb, pageBg('Mint'));

  ({ picker, frame } = await openPicker('PageBg'));
  const renders = Number(await page.locator('#designTab').getAttribute('data-renders'));
  for (const name of ['Linen', 'Wood', 'Kraft']) await pick(frame, pageBg(name));
  await waitFor(async () => (await copyFiles()).pages.every((file) => file === pageBg('Kraft')), 'the last pick on every page');
  await waitFor(async () => Number(await page.locator('#designTab').getAttribute('data-renders')) > renders, 'the preview redrawn while the picker is open');
  await picker.locator('[data-control="cancel"]').click();
  await picker.waitFor({ state: 'detached' });
  const expected = { thumb: pageBg('Paper'), contents: pageBg('Paper'), pages: Array(6).fill(pageBg('Paper')) };
  const copy = await copyFiles();
  assert.deepEqual({ thumb: copy.thumb, contents: copy.contents, pages: copy.pages }, expected);
  const saved = await savedFiles();
  assert.deepEqual({ thumb: saved.thumb, contents: saved.contents, pages: saved.pages }, expected);
});

test('both cover pickers change both covers; the page picker\'s close button restores', async () => {
  for (const [key, name] of [['CoverBg', 'Leather'], ['BackCoverBg', 'Wood']]) {
    const { picker, frame } = await openPicker(key);
    assert.equal(await picker.locator('.chrome-caption').textContent(), key === 'CoverBg' ? 'Cover Background' : 'BackCover Background');
    await pick(frame, pageBg(name));
    await picker.locator('[data-control="btnOK"]').click();
    await picker.waitFor({ state: 'detached' });
    const copy = await copyFiles();
    assert.deepEqual([copy.cover, copy.back], [pageBg(name), pageBg(name)], key);
  }
  // The thumbnail picker: the close button and a click on the title strip both put the old file back.
  for (const close of ['button', 'title']) {
    const { picker, frame } = await openPicker('CoverBg');
    await pick(frame, pageBg('Blush'));
    await waitFor(async () => (await copyFiles()).cover === pageBg('Blush'), 'the pick applied');
    if (close === 'button') await picker.locator('.chrome-close').click();
    else await picker.locator('.chrome-caption').click();
    await picker.waitFor({ state: 'detached' });
    const copy = await copyFiles();
    assert.deepEqual([copy.cover, copy.back], [pageBg('Wood'), pageBg('Wood')], close);
  }
  const saved = await savedFiles();
  assert.deepEqual([saved.cover, saved.back], [pageBg('Wood'), pageBg('Wood')]);
});

test('the stage picker\'s close button keeps the last pick', async () => {
  const { picker, frame } = await openPicker('SWFBg');
  assert.equal(await picker.locator('.chrome-caption').textContent(), 'Swf Background');
  await pick(frame, stageBg('Sunset'));
  await pick(frame, stageBg('Meadow'));
  // A click on its title strip is no Cancel.
  await picker.locator('.chrome-caption').click();
  await picker.locator('.chrome-close').click();
  await picker.waitFor({ state: 'detached' });
  assert.equal((await copyFiles()).stage, stageBg('Meadow'));
  assert.equal((await savedFiles()).stage, stageBg('Meadow'));
  await waitFor(async () => (await page.locator('#designPreviewBook .lw-stage-background').evaluate((e) => e.style.backgroundImage)).includes('Meadow'),
    'the stage picture in the preview');
});

test('a folder with nothing to offer: an empty picker whose buttons still work', async () => {
  const folder = path.join(host.folder, 'res', 'SwfBg', 'Static');
  const aside = `${folder}-aside`;
  fs.renameSync(folder, aside);
  fs.mkdirSync(folder);
  fs.writeFileSync(path.join(folder, 'notes.txt'), 'not a picture');
  try {
    for (const button of ['btnOK', 'cancel']) {
      const { picker, frame } = await openPicker('SWFBg');
      await frame.locator('#pickerEmpty').waitFor({ state: 'visible' });
      assert.equal(await frame.locator('.picker-card').count(), 0);
      await picker.locator(`[data-control="${button}"]`).click();
      await picker.waitFor({ state: 'detached' });
    }
    assert.equal((await copyFiles()).stage, stageBg('Meadow'));
  } finally {
    fs.rmSync(folder, { recursive: true });
    fs.renameSync(aside, folder);
  }
});
