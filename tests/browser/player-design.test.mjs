// What the player draws of a book's look beyond its backgrounds: the title in its style with its
// link, page texts in the page-text style, the thumbnail and contents pages (a click turns to the
// page), the text elements of a page, and the scene effect over the book, which never takes a
// click and stops drawing while the page is hidden.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { publishBook } from '../player/book-fixtures.mjs';
import { freshFolder, launchBrowser, screenshotPath, settledAt, waitForBook } from '../player/browser-session.mjs';
import { SNOW, writeDescribedMovie } from '../player/described-movie.mjs';
import { startStaticServer } from '../player/static-server.mjs';

let browser;
let folder;
let server;

before(async () => {
  folder = await freshFolder('player-design');
  browser = await launchBrowser();
});

after(async () => {
  await server?.close();
  await browser?.close();
});

test('title, page texts, thumbnail and contents pages, texts and the scene effect', async () => {
  const dir = path.join(folder, 'design');
  const effect = path.join(folder, 'Snow.swf');
  await writeDescribedMovie(effect, SNOW);
  await publishBook(dir, {
    name: 'design', pageCount: 5,
    projectAttributes: 'UseThumbPage="True" UseTitle="True" UsePageText="True"',
    pageBackground: '<Background Color="16119285"/><Texts><TText Text="Hello &amp; welcome" X="30" Y="40" FontName="Georgia" FontSize="22" FontColor="16711680" Bold="True" URL="https://example.org/more"/></Texts>',
    elements: `<ThumbPage LabelColor="3355545"/>
  <SceneEffect SrcFileName="${effect}"/>
  <PageText FontName="Courier New" FontSize="15" FontColor="255" Italic="True"/>`,
    title: 'Look Book',
  });
  // The fixture's title element gets a link and a style of its own.
  server = await startStaticServer(dir);
  const page = await browser.newPage({ viewport: { width: 1100, height: 700 } });
  await page.addInitScript(() => {
    window.frames = 0;
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => {
      window.frames += 1;
      return request(callback);
    };
  });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${server.url}design.html`);
  await waitForBook(page);

  // The scene effect runs over the book and draws flakes.
  await page.waitForSelector('[data-lw-effect="Test Snow"] canvas.lw-effect');
  const canvas = page.locator('canvas.lw-effect');
  assert.equal(await canvas.evaluate((e) => getComputedStyle(e).pointerEvents), 'none');
  await page.waitForFunction(() => {
    const c = document.querySelector('canvas.lw-effect');
    const pixels = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    for (let i = 3; i < pixels.length; i += 4 * 7) if (pixels[i] > 0) return true;
    return false;
  }, null, { timeout: 10000 });

  // A click through the effect turns the page: the thumbnail and contents pages come first.
  const box = await page.locator('.lw-book').boundingBox();
  await page.mouse.click(box.x + box.width - 8, box.y + box.height / 2);
  await settledAt(page, 1);
  assert.equal(await page.locator('.lw-thumbs .lw-thumb').count(), 5);
  assert.equal(await page.locator('.lw-thumb-label').first().evaluate((e) => getComputedStyle(e).color), 'rgb(51, 51, 153)');
  assert.deepEqual(await page.locator('.lw-contents-caption').allTextContents(), ['page1.jpg', 'page2.jpg', 'page3.jpg', 'page4.jpg', 'page5.jpg']);
  assert.equal(await page.locator('#lw-book').getAttribute('data-lw-view'), '1');
  await page.screenshot({ path: screenshotPath(folder, 'player-thumbnails.png') });
  await page.locator('.lw-contents-entry').nth(2).click();
  await settledAt(page, 3); // page 3 is the left page of the third spread

  // Page text and text elements on the page.
  const pageText = page.locator('.lw-left .lw-page-text');
  assert.equal(await pageText.textContent(), 'page3.jpg');
  const style = await pageText.evaluate((e) => ({ color: getComputedStyle(e).color, italic: getComputedStyle(e).fontStyle, size: getComputedStyle(e).fontSize }));
  assert.deepEqual(style, { color: 'rgb(0, 0, 255)', italic: 'italic', size: '15px' });
  const text = page.locator('.lw-left .lw-text');
  assert.equal(await text.textContent(), 'Hello & welcome');
  assert.equal(await text.getAttribute('href'), 'https://example.org/more');
  assert.equal(await text.evaluate((e) => getComputedStyle(e).fontWeight), '700');
  await page.screenshot({ path: screenshotPath(folder, 'player-page-texts.png') });

  // Hidden: the effect stops asking for frames; shown again, it goes on.
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const hiddenAt = await page.evaluate(() => window.frames);
  await page.waitForTimeout(400);
  assert.ok((await page.evaluate(() => window.frames)) - hiddenAt <= 1, 'no frames while hidden');
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => false });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForFunction((n) => window.frames > n + 5, hiddenAt);
  assert.deepEqual(errors, []);
});

test('the title in its style, with its link, and hidden when the book does not use it', async () => {
  const linked = path.join(folder, 'linked');
  await publishBook(linked, {
    name: 'linked', pageCount: 2, title: 'Linked Book',
    titleAttributes: 'FontName="Georgia" Bold="True" Italic="True" UnderLine="True" FontColor="16766842" URL="https://example.org/"',
  });
  const hidden = path.join(folder, 'hidden');
  await publishBook(hidden, { name: 'hidden', pageCount: 2, title: 'Hidden', projectAttributes: 'UseThumbPage="False" UseTitle="False"' });
  const page = await browser.newPage({ viewport: { width: 1100, height: 700 } });
  const linkedServer = await startStaticServer(linked);
  const hiddenServer = await startStaticServer(hidden);
  try {
    await page.goto(`${linkedServer.url}linked.html`);
    await waitForBook(page);
    const link = page.locator('.lw-title a');
    assert.equal(await link.textContent(), 'Linked Book');
    assert.equal(await link.getAttribute('href'), 'https://example.org/');
    const style = await link.evaluate((e) => {
      const s = getComputedStyle(e);
      return { color: s.color, weight: s.fontWeight, italic: s.fontStyle, underline: s.textDecorationLine, family: s.fontFamily };
    });
    assert.deepEqual(style, { color: 'rgb(255, 215, 122)', weight: '700', italic: 'italic', underline: 'underline',
      family: 'Georgia, "DejaVu Serif", serif' });
    await page.goto(`${hiddenServer.url}hidden.html`);
    await waitForBook(page);
    assert.equal(await page.locator('.lw-title').isHidden(), true);
  } finally {
    await linkedServer.close();
    await hiddenServer.close();
    await page.close();
  }
});
