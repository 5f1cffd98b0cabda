// A published 2,000-page book in the player, in a real Chromium: the first view comes after at most
// four requests; the page-number jump, End and the thumbnail page read only the pictures of the
// pages they land on; flipping through a stretch keeps the object URLs alive and the document's
// size bounded, whatever the number of pages visited; no picture shown names a revoked URL.
import assert from 'node:assert/strict';
import { stat } from 'node:fs/promises';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { countObjectUrls, picturePlaces, publishBigBook, spanOf } from '../player/big-book.mjs';
import { freshFolder, launchBrowser, settledAt, waitForBook } from '../player/browser-session.mjs';
import { startStaticServer } from '../player/static-server.mjs';

const PAGES = 2000;
const VIEWPORT = { width: 1100, height: 700 };
// Pages near the reader keep their pictures: nine views of two pages, the thumbnail page's twenty,
// the cover and the bar's two pictures, and the two pages of a view being turned to.
const MOST_ALIVE = 18 + 20 + 3 + 2;

let browser;
let server;
let book;
let places;
let packageSize;

before(async () => {
  const folder = await freshFolder('player-big');
  book = await publishBigBook(folder, PAGES);
  places = await picturePlaces(book.packageFile);
  packageSize = (await stat(book.packageFile)).size;
  server = await startStaticServer(path.dirname(book.pageFile));
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

const packageReads = () => server.log.filter((entry) => entry.path.endsWith('.swf'));
const pageEnd = (number) => places.pages[number - 1].position + places.pages[number - 1].size;

// Every package read since `from` lies inside one of the byte spans allowed.
function assertReadsWithin(from, allowed, what) {
  const reads = packageReads().slice(from);
  assert.ok(reads.length > 0, `${what}: something was read`);
  for (const entry of reads) {
    const { from: start, to } = spanOf(entry, packageSize);
    assert.ok(allowed.some(([low, high]) => start >= low && to <= high),
      `${what}: read ${entry.range}, outside the pages it shows`);
  }
}

test('2,000 pages: four requests to the first view, far turns read only what they show, flipping keeps memory flat', async () => {
  const page = await browser.newPage({ viewport: VIEWPORT });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.addInitScript(countObjectUrls);
  await page.goto(`${server.url}Yearbook.html`);
  await waitForBook(page);
  const first = packageReads();
  assert.ok(first.every((entry) => entry.status === 206), 'read by ranges');
  assert.ok(first.length <= 4, `the first view took ${first.length} requests`);
  assert.equal(await page.locator('.lw-page-number').textContent(), 'Cover');

  // The page-number jump to page 1,000 reads only the pages around it.
  let mark = packageReads().length;
  await page.locator('.lw-page-number').click();
  await page.locator('.lw-goto').fill('1000');
  await page.locator('.lw-goto').press('Enter');
  const middle = 501; // the cover, the thumbnail and contents pages, then spreads
  await settledAt(page, middle);
  assert.match(await page.locator('.lw-page-number').textContent(), /^999-1000 \/ 2000$/);
  assertReadsWithin(mark, [[places.pages[990].position, pageEnd(1010)]], 'the page-number jump');

  // Flipping through a stretch page by page: the pictures of pages left behind are let go.
  const elementsBefore = await page.evaluate(() => document.getElementsByTagName('*').length);
  for (let i = 1; i <= 40; ++i) {
    await page.keyboard.press('ArrowRight');
    await settledAt(page, middle + i);
  }
  const flipped = await page.evaluate(() => window.lwObjectUrls());
  assert.ok(flipped.made >= 80, `pictures of the pages flipped through were made (${flipped.made})`);
  assert.ok(flipped.most <= MOST_ALIVE, `at most ${MOST_ALIVE} object URLs alive at once, not ${flipped.most}`);
  assert.ok(flipped.alive <= 18 + 3, `${flipped.alive} object URLs alive after flipping`);
  const elementsAfter = await page.evaluate(() => document.getElementsByTagName('*').length);
  assert.ok(elementsAfter <= elementsBefore + 10, `the document grew from ${elementsBefore} to ${elementsAfter} elements`);

  // End: the back cover and the last pages only.
  mark = packageReads().length;
  await page.keyboard.press('End');
  const last = Math.floor((PAGES + 3) / 2) + 1;
  await settledAt(page, last);
  assert.equal(await page.locator('.lw-left .lw-photo').getAttribute('alt'), 'back.jpg');
  assertReadsWithin(mark, [[places.back.position, places.back.position + places.back.size],
    [places.pages[PAGES - 12].position, pageEnd(PAGES)]], 'End');

  // The thumbnail page: the cover and the first pages only (its twenty small pictures among them).
  mark = packageReads().length;
  await page.getByRole('button', { name: 'Thumbnail' }).click();
  await settledAt(page, 1);
  await page.waitForFunction(() => document.querySelectorAll('.lw-thumb-picture[style*="blob:"]').length === 20);
  assertReadsWithin(mark, [[places.layout.resourceBlockOffset, pageEnd(24)]], 'the thumbnail page');

  // Pages listed on the thumbnail page share its pictures: when it falls behind, the pages still
  // near the reader keep theirs.
  await page.evaluate(() => document.activeElement.blur());
  for (let to = 2; to <= 9; ++to) {
    await page.keyboard.press('ArrowRight');
    await settledAt(page, to);
    await page.waitForFunction(() => document.querySelector('.lw-right .lw-photo')?.complete);
    assert.deepEqual(await page.evaluate(() => window.lwDeadObjectUrls()), [], `pictures revoked while shown at view ${to}`);
  }

  const end = await page.evaluate(() => window.lwObjectUrls());
  assert.ok(end.most <= MOST_ALIVE, `at most ${MOST_ALIVE} object URLs alive at once, not ${end.most}`);
  assert.equal(end.made - end.revoked, end.alive);
  assert.deepEqual(errors, []);
  await page.close();
});
