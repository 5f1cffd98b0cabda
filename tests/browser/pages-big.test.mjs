// A 2,000-page book in the Pages tab, in a real Chromium against the real host: only the pages on
// screen are in the document, scrolling to the end shows the last page, page 1,999 reached by the
// page-number jump goes to the front by keyboard, ten pages selected with Shift are deleted
// together, and the host's own project holds the same pages in the same order.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { makeBigBook } from './big-book.mjs';
import { launchChromium, makeProgramFolder, nextSentPages, startHost, waitFor } from './host.mjs';

const PAGES = 2000;
const VIEWPORT = { width: 1280, height: 900 };

let browser;

before(async () => {
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
});

const rendered = (page) => page.locator('#pageList .page-item').count();
const captionAt = (page, index) => page.locator(`#pageList .page-item[data-index="${index}"] .page-caption-box`).inputValue();

test('2,000 pages: on screen only, to the end, page 1,999 to the front by keyboard, ten deleted, the host agrees', async () => {
  const base = makeProgramFolder('pages-big-book');
  const book = makeBigBook(base, PAGES);
  const host = await startHost('pages-big', [book]);
  try {
    const page = await browser.newPage({ viewport: VIEWPORT });
    page.on('pageerror', (error) => assert.fail(`page error: ${error.message}`));
    await page.goto(host.url, { timeout: 60_000 });
    await page.locator('#pageCount', { hasText: `${PAGES} pages` }).waitFor({ timeout: 180_000 });
    await waitFor(async () => (await rendered(page)) > 0, 'the first pages on screen');
    const onScreen = await rendered(page);
    assert.ok(onScreen < 150, `only the pages on screen are in the document, not ${onScreen}`);
    assert.equal(await captionAt(page, 0), 'p1');

    // Scroll to the end: the last page shows, and still only a screenful is in the document.
    const scroller = page.locator('#pageScroller');
    await scroller.evaluate((box) => { box.scrollTop = box.scrollHeight; });
    await page.locator(`#pageList .page-item[data-index="${PAGES - 1}"]`).waitFor({ timeout: 10_000 });
    assert.equal(await captionAt(page, PAGES - 1), `p${PAGES}`);
    assert.ok((await rendered(page)) < 150);
    assert.equal(await page.locator('#pageList .page-item[data-index="0"]').count(), 0, 'the first pages have left the document');

    // Page 1,999 by its number, then to the front by keyboard.
    await scroller.evaluate((box) => { box.scrollTop = 0; });
    await page.locator('#pageJump').fill('1999');
    await page.locator('#pageJump').press('Enter');
    await page.locator('#pageList .page-item[data-index="1998"][aria-selected="true"]').waitFor({ timeout: 10_000 });
    assert.equal(await captionAt(page, 1998), 'p1999');
    await page.keyboard.press('Alt+Home');
    await page.locator('#pageList .page-item[data-index="0"][aria-selected="true"]').waitFor({ timeout: 10_000 });
    assert.equal(await captionAt(page, 0), 'p1999');
    assert.equal(await captionAt(page, 1), 'p1');

    // Pages 6 to 15 selected with a click and a Shift+click, then deleted together.
    await page.locator('#pageList .page-item[data-index="5"] .page-thumb').click();
    await page.locator('#pageList .page-item[data-index="14"] .page-thumb').click({ modifiers: ['Shift'] });
    assert.equal(await page.locator('#pageList .page-item[aria-selected="true"]').count(), 10);
    assert.equal(await page.locator('#btnDeletePage').textContent(), 'Delete 10 pages');
    await page.locator('#btnDeletePage').click();
    await page.locator('#pageCount', { hasText: `${PAGES - 10} pages` }).waitFor({ timeout: 10_000 });

    const expected = Array.from({ length: PAGES }, (_, i) => `p${i + 1}`);
    expected.splice(1998, 1);
    expected.unshift('p1999');
    expected.splice(5, 10);

    // The host's own project, sent back after a blank page: the same pages in the same order.
    const sent = nextSentPages(page, 'd2f_BtnAddPhotoFileClick', ['Caption']);
    await page.locator('#btnBlankPhoto').click();
    assert.deepEqual((await sent).map((photo) => photo.Caption), [...expected, 'Blank']);
    await page.close();
  } finally {
    const ended = await host.stop();
    assert.equal(ended?.code, 0, 'the host ends cleanly on SIGTERM');
  }
});
