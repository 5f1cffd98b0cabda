// Zooming into a published book: a double click, Ctrl with the wheel and the keys enlarge it about
// the pointer, and the book's ZoomMove setting decides how the enlarged book moves (dragged,
// following the pointer, or scrolling by itself near an edge); zoomed presses never turn a page,
// Esc brings the book back. The page slope sets how dark the shading of the pages is.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { publishBook } from '../player/book-fixtures.mjs';
import { freshFolder, launchBrowser, screenshotPath, settledAt, waitForBook } from '../player/browser-session.mjs';
import { startStaticServer } from '../player/static-server.mjs';

let browser;
let folder;
let server;

before(async () => {
  folder = await freshFolder('player-zoom');
  for (const [name, settings] of [['drag', 'ZoomMove="3"'], ['follow', 'ZoomMove="2"'], ['auto', 'ZoomMove="1"'],
    ['flat', 'ZoomMove="0" PageSlope="0"']]) {
    await publishBook(path.join(folder, name), { name, pageCount: 4, settings });
  }
  server = await startStaticServer(folder);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

async function openBook(name) {
  const page = await browser.newPage({ viewport: { width: 1100, height: 760 } });
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(`${server.url}${name}/${name}.html`);
  await waitForBook(page);
  await page.keyboard.press('ArrowRight');
  await settledAt(page, 1);
  return page;
}

// Where the enlarged layer stands: its offset in area pixels and its scale.
const placement = (page) => page.evaluate(() => {
  const area = document.querySelector('.lw-book-area');
  const m = new DOMMatrix(getComputedStyle(document.querySelector('.lw-zoom')).transform);
  return { scale: Number(area.dataset.lwZoom), x: m.e, y: m.f, width: area.offsetWidth, height: area.offsetHeight };
});

async function areaBox(page) {
  return page.locator('.lw-book-area').boundingBox();
}

test('dragged when zoomed, and presses on the enlarged book never turn a page', async () => {
  const page = await openBook('drag');
  const box = await areaBox(page);
  const centre = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  await page.mouse.dblclick(centre.x + 40, centre.y);
  const zoomed = await placement(page);
  assert.equal(zoomed.scale, 2);
  await page.screenshot({ path: screenshotPath(folder, 'zoom-drag.png') });

  // A drag from near the page's outer edge moves the book instead of turning the page.
  const from = { x: box.x + box.width * 0.9, y: centre.y };
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x - 60, from.y - 30, { steps: 6 });
  await page.mouse.up();
  const dragged = await placement(page);
  const ratio = box.width / zoomed.width; // screen pixels per area pixel
  assert.ok(Math.abs(dragged.x - zoomed.x + 60 / ratio) < 2, `moved left with the pointer (${zoomed.x} -> ${dragged.x})`);
  assert.ok(Math.abs(dragged.y - zoomed.y + 30 / ratio) < 2, `moved up with the pointer (${zoomed.y} -> ${dragged.y})`);
  await page.waitForTimeout(400);
  assert.equal(await page.locator('#lw-book').getAttribute('data-lw-view'), '1', 'the swipe turned no page');

  // The enlarged book always covers its area: a long drag stops at the edge.
  await page.mouse.move(centre.x, centre.y);
  await page.mouse.down();
  await page.mouse.move(centre.x + 2000, centre.y + 2000, { steps: 4 });
  await page.mouse.up();
  assert.deepEqual(await placement(page).then(({ x, y }) => ({ x, y })), { x: 0, y: 0 });

  await page.keyboard.press('Escape');
  assert.equal((await placement(page)).scale, 1);
  // Back at its size, a click near the outer edge turns the page again.
  const right = await page.locator('.lw-slot.lw-right').boundingBox();
  await page.mouse.click(right.x + right.width * 0.95, right.y + right.height / 2);
  await settledAt(page, 2);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('follows the pointer when the book says so, zoomed by Ctrl with the wheel about the pointer', async () => {
  const page = await openBook('follow');
  const box = await areaBox(page);
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.keyboard.down('Control');
  await page.mouse.wheel(0, -300);
  await page.keyboard.up('Control');
  await page.waitForFunction(() => Number(document.querySelector('.lw-book-area').dataset.lwZoom) > 2.5);
  // The pointer at the area's top left corner shows the book's top left; at the bottom right its bottom right.
  await page.mouse.move(box.x + 1, box.y + 1);
  let at = await placement(page);
  assert.ok(at.x > -at.width * 0.01 && at.y > -at.height * 0.01, `top left shown (${at.x}, ${at.y})`);
  await page.mouse.move(box.x + box.width - 1, box.y + box.height - 1, { steps: 3 });
  at = await placement(page);
  assert.ok(Math.abs(at.x - (at.width - at.width * at.scale)) < at.width * 0.01, `right edge shown (${at.x})`);
  assert.ok(Math.abs(at.y - (at.height - at.height * at.scale)) < at.height * 0.01, `bottom edge shown (${at.y})`);
  await page.screenshot({ path: screenshotPath(folder, 'zoom-follow.png') });
  await page.keyboard.press('-');
  await page.keyboard.press('-');
  assert.equal((await placement(page)).scale, 1);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('scrolls by itself toward the edge the pointer is near, and stands still in the middle', async () => {
  const page = await openBook('auto');
  const box = await areaBox(page);
  await page.keyboard.press('+');
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  const still = await placement(page);
  await page.waitForTimeout(300);
  assert.deepEqual(await placement(page), still, 'nothing moves with the pointer in the middle');
  await page.mouse.move(box.x + box.width - 3, box.y + box.height / 2);
  await page.waitForFunction(() => {
    const area = document.querySelector('.lw-book-area');
    const m = new DOMMatrix(getComputedStyle(document.querySelector('.lw-zoom')).transform);
    return Math.abs(m.e - (area.offsetWidth - area.offsetWidth * Number(area.dataset.lwZoom))) < 1;
  }, null, { timeout: 5000 });
  await page.screenshot({ path: screenshotPath(folder, 'zoom-auto.png') });
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('an unknown zoom setting drags; a page slope of 0 draws the pages without shading', async () => {
  const flat = await openBook('flat');
  assert.equal(await flat.locator('.lw-book-area').getAttribute('data-lw-move'), '3');
  const gutter = (page) => page.evaluate(() => getComputedStyle(document.querySelector('.lw-slot.lw-right'), '::after').backgroundImage);
  assert.match(await gutter(flat), /rgba\(0, 0, 0, 0\)/);
  assert.doesNotMatch(await gutter(flat), /rgba\(0, 0, 0, 0\.\d+\)/);
  const shaded = await openBook('drag');
  assert.match(await gutter(shaded), /rgba\(0, 0, 0, 0\.22\)/);
  await flat.close();
  await shaded.close();
});
