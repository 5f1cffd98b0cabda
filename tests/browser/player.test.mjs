// The book player in a real browser: published books opened through their HTML page from a web
// server and from disk, turned with keys, clicks and drags, a large book read piece by piece,
// and damaged packages answered with the player's message.
import assert from 'node:assert/strict';
import { copyFile, readFile, truncate, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { buildDir, fillPlaceholders, programDir, publishBook } from '../player/book-fixtures.mjs';
import { freshFolder, launchBrowser, screenshotPath, settledAt, waitForBook } from '../player/browser-session.mjs';
import { startStaticServer } from '../player/static-server.mjs';

const run = promisify(execFile);
const VIEWPORT = { width: 1100, height: 700 };
let browser;
let folder;
let book;
let server;

before(async () => {
  folder = await freshFolder('player');
  book = await publishBook(path.join(folder, 'five'), { name: 'Five Pages', pageCount: 5 });
  server = await startStaticServer(path.dirname(book.pageFile));
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

async function openPage(url, options = {}) {
  const page = await browser.newPage({ viewport: VIEWPORT, ...options });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await page.goto(url);
  return page;
}

const view = (page) => page.locator('#lw-book').getAttribute('data-lw-view');


// The caption (file name) of the image drawn on a page slot, once decoded.
function photoOn(page, side) {
  return page.evaluate((slot) => {
    const image = document.querySelector(`.lw-${slot} .lw-photo`);
    return image && image.complete && image.naturalWidth > 0 ? image.alt : null;
  }, side);
}

describe('a five-page book from a web server', () => {
  test('shows the cover, turns to the first spread, and End goes to the back cover', async () => {
    server.log.length = 0;
    const page = await openPage(`${server.url}${encodeURIComponent('Five Pages')}.html`);
    await waitForBook(page);
    assert.equal(await page.title(), 'Five Pages');
    assert.equal(await view(page), '0');
    assert.equal(await photoOn(page, 'right'), 'cover.jpg');
    assert.equal(await page.locator('.lw-page-number').textContent(), 'Cover');
    await page.screenshot({ path: screenshotPath(folder, 'player-cover.png') });

    await page.keyboard.press('ArrowRight');
    await settledAt(page, 1);
    assert.equal(await photoOn(page, 'left'), 'page1.jpg');
    assert.equal(await photoOn(page, 'right'), 'page2.jpg');
    assert.equal(await page.locator('.lw-page-number').textContent(), '1-2 / 5');
    await page.screenshot({ path: screenshotPath(folder, 'player-first-spread.png') });

    await page.keyboard.press('End');
    await settledAt(page, 4);
    assert.equal(await photoOn(page, 'left'), 'back.jpg');
    assert.equal(await page.locator('.lw-right').getAttribute('class'), 'lw-slot lw-right lw-empty');
    await page.screenshot({ path: screenshotPath(folder, 'player-back-cover.png') });

    await page.keyboard.press('Home');
    await settledAt(page, 0);
    assert.deepEqual(page.errors, []);
    assert.ok(server.log.filter((entry) => entry.path.endsWith('.swf')).every((entry) => entry.range),
      'the package is read only by ranges');
    await page.close();
  });

  test('drags, clicks and swipes turn pages; a click in the middle of a page does not', async () => {
    const page = await openPage(`${server.url}${encodeURIComponent('Five Pages')}.html`);
    await waitForBook(page);
    const box = await page.locator('.lw-right').boundingBox();
    // A click near the outer edge turns the page.
    await page.mouse.click(box.x + box.width - 6, box.y + box.height / 2);
    await settledAt(page, 1);
    // A click in the middle of a page does nothing.
    const right = await page.locator('.lw-right').boundingBox();
    await page.mouse.click(right.x + right.width / 2, right.y + right.height / 2);
    assert.equal(await page.locator('.lw-sheet').count(), 0);
    assert.equal(await view(page), '1');
    // Dragging the bottom corner follows the pointer; letting go short of the spine falls back.
    await page.mouse.move(right.x + right.width - 4, right.y + right.height - 4);
    await page.mouse.down();
    await page.mouse.move(right.x + right.width * 0.4, right.y + right.height * 0.72, { steps: 12 });
    await page.waitForFunction(() => document.querySelector('.lw-sheet-back')?.style.clipPath.startsWith('polygon'));
    await page.screenshot({ path: screenshotPath(folder, 'player-turning.png') });
    await page.mouse.up();
    await settledAt(page, 1);
    // Dragged across the spine, the page turns.
    await page.mouse.move(right.x + right.width - 4, right.y + 4);
    await page.mouse.down();
    await page.mouse.move(right.x - right.width * 0.6, right.y + 30, { steps: 15 });
    await page.mouse.up();
    await settledAt(page, 2);
    // A swipe from the left page towards the spine turns back.
    const left = await page.locator('.lw-left').boundingBox();
    await page.mouse.move(left.x + left.width * 0.4, left.y + left.height / 2);
    await page.mouse.down();
    await page.mouse.move(left.x + left.width * 1.3, left.y + left.height / 2, { steps: 10 });
    await page.mouse.up();
    await settledAt(page, 1);
    // The navigation bar.
    await page.getByRole('button', { name: 'Last Page' }).click();
    await settledAt(page, 4);
    assert.equal(await page.getByRole('button', { name: 'Next Page' }).isDisabled(), true);
    await page.getByRole('button', { name: 'First Page' }).click();
    await settledAt(page, 0);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a corner under the mouse lifts and lies down again; a click on it turns the page', async () => {
    const page = await openPage(`${server.url}${encodeURIComponent('Five Pages')}.html`);
    await waitForBook(page);
    const box = await page.locator('.lw-right').boundingBox();
    await page.mouse.move(box.x + box.width - 10, box.y + box.height - 10);
    await page.waitForFunction(() => document.querySelector('.lw-sheet'));
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await settledAt(page, 0);
    await page.mouse.click(box.x + box.width - 10, box.y + 10);
    await settledAt(page, 1);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('does no animation work while nothing moves', async () => {
    const page = await browser.newPage({ viewport: VIEWPORT });
    await page.addInitScript(() => {
      const original = window.requestAnimationFrame.bind(window);
      window.frameRequests = 0;
      window.requestAnimationFrame = (callback) => {
        window.frameRequests += 1;
        return original(callback);
      };
    });
    await page.goto(`${server.url}${encodeURIComponent('Five Pages')}.html`);
    await waitForBook(page);
    await page.keyboard.press('ArrowRight');
    await settledAt(page, 1);
    const afterTurn = await page.evaluate(() => window.frameRequests);
    assert.ok(afterTurn > 5, `a turn is animated frame by frame (${afterTurn} frames)`);
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 400)));
    assert.equal(await page.evaluate(() => window.frameRequests), afterTurn);
    await page.close();
  });
});

describe('a book opened from disk', () => {
  test('offers to choose the package and shows its cover', async () => {
    const page = await openPage(pathToFileURL(book.pageFile).href);
    await page.getByRole('button', { name: 'Choose the book file' }).waitFor();
    assert.match(await page.locator('.lw-message-box').textContent(), /Five Pages\.swf/);
    await page.screenshot({ path: screenshotPath(folder, 'player-from-disk.png') });
    await page.locator('input[type=file]').setInputFiles(book.packageFile);
    await waitForBook(page);
    assert.equal(await photoOn(page, 'right'), 'cover.jpg');
    await page.keyboard.press('ArrowRight');
    await settledAt(page, 1);
    assert.equal(await photoOn(page, 'left'), 'page1.jpg');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe('a server that refuses ranges', () => {
  test('the book is read whole by the opening requests, and never again', async () => {
    const plain = await startStaticServer(path.dirname(book.pageFile), { ranges: false });
    try {
      const page = await openPage(`${plain.url}${encodeURIComponent('Five Pages')}.html`);
      await waitForBook(page);
      assert.equal(await photoOn(page, 'right'), 'cover.jpg');
      await page.keyboard.press('End');
      await settledAt(page, 4);
      // The end and the start of the file are asked for at once; both come back whole.
      const reads = plain.log.filter((entry) => entry.path.endsWith('.swf'));
      assert.equal(reads.length, 2);
      assert.ok(reads.every((entry) => entry.status === 200));
      await page.close();
    } finally {
      await plain.close();
    }
  });
});

describe('a 300-page book', () => {
  test('its first view needs a few requests, not one per page', async () => {
    const big = await publishBook(path.join(folder, 'large'), { name: 'Large', pageCount: 300, distinctImages: 12 });
    const large = await startStaticServer(path.dirname(big.pageFile));
    try {
      const page = await openPage(`${large.url}Large.html`);
      await waitForBook(page);
      const reads = large.log.filter((entry) => entry.path.endsWith('.swf'));
      const size = (await readFile(big.packageFile)).length;
      const layout = JSON.parse((await run(path.join(buildDir(), 'tools', 'lw_pack'), ['--info', big.packageFile])).stdout);
      // Bytes read from the resource block (the pages' images), beyond the package's head.
      const resourceBytes = reads.reduce((sum, entry) => {
        const [start, end] = entry.range.replace('bytes=', '').split('-').map(Number);
        const from = Number.isNaN(start) ? size - end : start;
        const to = Number.isNaN(start) ? size : end + 1;
        return sum + Math.max(0, Math.min(to, layout.trailerOffset) - Math.max(from, layout.resourceBlockOffset));
      }, 0);
      assert.ok(reads.every((entry) => entry.status === 206));
      assert.ok(reads.length <= 5, `first view took ${reads.length} requests`);
      assert.ok(resourceBytes < layout.resourceBlockLength / 20,
        `first view read ${resourceBytes} of ${layout.resourceBlockLength} resource bytes`);
      // Jumping to the end reads only the pages around it.
      await page.keyboard.press('End');
      await settledAt(page, 151);
      assert.equal(await photoOn(page, 'left'), 'back.jpg');
      assert.ok(large.log.filter((entry) => entry.path.endsWith('.swf')).length <= reads.length + 4);
      // Far pages give their pictures back; going home reads the cover again.
      await page.keyboard.press('Home');
      await settledAt(page, 0);
      await page.waitForFunction(() => document.querySelector('.lw-right .lw-photo')?.complete);
      assert.equal(await photoOn(page, 'right'), 'cover.jpg');
      await page.close();
    } finally {
      await large.close();
    }
  });
});

describe('a damaged or foreign package', () => {
  const cases = [
    { name: 'cut short', damage: (file) => truncate(file, 5000), message: /marker at its end is missing/ },
    {
      name: 'wrong end marker',
      damage: async (file) => {
        const bytes = await readFile(file);
        bytes[bytes.length - 1] = 0x21;
        await writeFile(file, bytes);
      },
      message: /marker at its end is missing/,
    },
    {
      name: 'wrong length in the trailer',
      damage: async (file) => {
        const bytes = await readFile(file);
        bytes.writeUInt32BE(bytes.length, bytes.length - 14);
        await writeFile(file, bytes);
      },
      message: /is damaged/,
    },
    { name: 'a picture instead of a book', damage: (file, dir) => copyFile(path.join(dir, 'page1.jpg'), file), message: /not a book made by Leafwright/ },
    { name: 'missing', damage: async () => {}, missing: true, message: /HTTP 404/ },
  ];
  for (const { name, damage, message, missing } of cases) {
    test(`${name}: the player says so`, async () => {
      const dir = path.dirname(book.pageFile);
      const base = `Damaged ${name}`;
      if (!missing) {
        await copyFile(book.packageFile, path.join(dir, `${base}.swf`));
        await damage(path.join(dir, `${base}.swf`), dir);
      }
      const template = await readFile(path.join(programDir(), 'res', 'Other', 'html.res'), 'utf8');
      await writeFile(path.join(dir, `${base}.html`), fillPlaceholders(template,
        [['FlipBookTitle', base], ['VidoRada.swf', `${base}.swf`], ['900', '900'], ['600', '600']]));
      const page = await openPage(`${server.url}${encodeURIComponent(base)}.html`);
      const box = page.locator('.lw-message-box');
      await box.waitFor({ timeout: 30000 });
      assert.match(await box.textContent(), /This book cannot be opened/);
      assert.match(await box.textContent(), message);
      if (name === 'cut short') await page.screenshot({ path: screenshotPath(folder, 'player-damaged.png') });
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});
