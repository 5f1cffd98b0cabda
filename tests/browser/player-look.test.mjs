// What the player draws from a book's settings: page and stage backgrounds (colour, opacity, a
// file tiled or stretched), blank pages, one page at a time, hard pages, full screen and a book
// that opens full screen.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { drawTile, publishBook } from '../player/book-fixtures.mjs';
import { freshFolder, launchBrowser, screenshotPath, settledAt, waitForBook } from '../player/browser-session.mjs';
import { startStaticServer } from '../player/static-server.mjs';

let browser;
let folder;

before(async () => {
  folder = await freshFolder('player-look');
  browser = await launchBrowser();
});

after(() => browser?.close());

async function openBook(options) {
  const dir = path.join(folder, options.name);
  if (options.tile) {
    await mkdir(dir, { recursive: true });
    await drawTile(path.join(dir, 'tile.png'));
  }
  const book = await publishBook(dir, options);
  const server = await startStaticServer(dir);
  const page = await browser.newPage({ viewport: { width: 1100, height: 700 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${server.url}${options.name}.html`);
  await waitForBook(page);
  return { page, server, errors, book, dir };
}


describe('backgrounds and blank pages', () => {
  test('files tiled and stretched, colours with opacity, a blank page shows its background', async () => {
    const tile = (name) => path.join(folder, 'look', name);
    const { page, server, errors } = await openBook({
      name: 'look', tile: true, pageCount: 4, blankPages: [2],
      stageBackground: `<Background UseFile="True" SrcFileName="${tile('tile.png')}" FillType="stretch" Color="255" Alpha="5"/>`,
      pageBackground: `<Background UseFile="True" SrcFileName="${tile('tile.png')}" FillType="tile" Color="16777215"/>`,
    });
    try {
      const stage = await page.locator('.lw-stage-background').evaluate((e) => {
        const style = getComputedStyle(e);
        return { image: style.backgroundImage, size: style.backgroundSize, colour: style.backgroundColor };
      });
      assert.match(stage.image, /^url\("blob:/);
      assert.equal(stage.size, '100% 100%');
      assert.equal(stage.colour, 'rgba(0, 0, 255, 0.5)');
      await page.keyboard.press('ArrowRight');
      await settledAt(page, 1);
      const right = await page.locator('.lw-right .lw-face').evaluate((e) => ({
        photos: e.querySelectorAll('.lw-photo').length,
        repeat: getComputedStyle(e.querySelector('.lw-face-background')).backgroundRepeat,
        image: getComputedStyle(e.querySelector('.lw-face-background')).backgroundImage,
      }));
      assert.equal(right.photos, 0, 'page 2 is blank');
      assert.equal(right.repeat, 'repeat');
      assert.match(right.image, /^url\("blob:/);
      await page.screenshot({ path: screenshotPath(folder, 'player-backgrounds.png') });
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
      await server.close();
    }
  });
});

describe('book settings', () => {
  test('one page at a time ("page"), with hard pages', async () => {
    const { page, server, errors } = await openBook({
      name: 'single', pageCount: 3, settings: 'PageType="page" HardPage="True"',
    });
    try {
      assert.equal(await page.locator('.lw-left').isVisible(), false);
      await page.keyboard.press('ArrowRight');
      await page.waitForSelector('.lw-sheet.lw-hard');
      await settledAt(page, 1);
      assert.equal(await page.locator('.lw-right .lw-photo').getAttribute('alt'), 'page1.jpg');
      assert.equal(await page.locator('.lw-page-number').textContent(), '1 / 3');
      await page.keyboard.press('End');
      await settledAt(page, 4);
      assert.equal(await page.locator('.lw-right .lw-photo').getAttribute('alt'), 'back.jpg');
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
      await server.close();
    }
  });

  test('soft covers turn as soft paper', async () => {
    const { page, server } = await openBook({ name: 'softcover', pageCount: 2, settings: 'HardCover="False"' });
    try {
      await page.keyboard.press('ArrowRight');
      await page.waitForSelector('.lw-sheet');
      assert.equal(await page.locator('.lw-sheet.lw-hard').count(), 0);
      await settledAt(page, 1);
    } finally {
      await page.close();
      await server.close();
    }
  });

  test('a book that opens full screen (at once, or where the browser wants a gesture, at the first click), and the full screen button', async () => {
    const { page, server } = await openBook({ name: 'full', pageCount: 2, settings: 'IsOpenFullScreen="True"' });
    try {
      await page.mouse.click(20, 20);
      await page.waitForFunction(() => document.fullscreenElement?.id === 'lw-book');
      await page.getByRole('button', { name: 'Exit FullScreen' }).click();
      await page.waitForFunction(() => document.fullscreenElement === null);
      await page.getByRole('button', { name: 'FullScreen' }).click();
      await page.waitForFunction(() => document.fullscreenElement?.id === 'lw-book');
    } finally {
      await page.close();
      await server.close();
    }
  });
});
