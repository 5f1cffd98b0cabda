// The book player playing as set, in a real browser: auto play turns the pages by itself and stops
// at the end with "No Loop" or starts again with "Auto Loop", a click pauses it; the book's music
// starts at the first click from the package's bytes (read by range), and a damaged track leaves
// the book silent without an error.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';
import { publishBook } from '../player/book-fixtures.mjs';
import { freshFolder, launchBrowser, waitForBook } from '../player/browser-session.mjs';
import { startStaticServer } from '../player/static-server.mjs';

const run = promisify(execFile);
const VIEWPORT = { width: 1100, height: 700 };
let browser;
let folder;
const servers = [];

before(async () => {
  folder = await freshFolder('playback');
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  for (const server of servers) await server.close();
});

async function serve(book) {
  const server = await startStaticServer(path.dirname(book.pageFile));
  servers.push(server);
  return server;
}

async function openBook(book, name) {
  const server = await serve(book);
  const page = await browser.newPage({ viewport: VIEWPORT });
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(`${server.url}${encodeURIComponent(name)}.html`);
  await waitForBook(page);
  page.server = server;
  return page;
}

const state = (page, name) => page.locator('#lw-book').getAttribute(`data-lw-${name}`);

// Views seen while auto play runs, sampled until `done` holds or the time is up.
async function watchViews(page, done, limitMs = 20000) {
  const seen = [];
  const end = Date.now() + limitMs;
  while (Date.now() < end) {
    const view = Number(await state(page, 'view'));
    if (seen.at(-1) !== view) seen.push(view);
    if (done(seen, await state(page, 'auto-play'))) break;
    await page.waitForTimeout(50);
  }
  return seen;
}

describe('auto play', () => {
  test('"No Loop" turns every page by itself and stops at the end', async () => {
    const name = 'No Loop';
    const book = await publishBook(path.join(folder, 'noloop'), {
      name, pageCount: 4, settings: 'PlayType="0" LoopType="1" FlipAPageTime="250" UseFlipSound="True"' });
    const page = await openBook(book, name);
    const seen = await watchViews(page, (views, auto) => auto === 'ended');
    assert.deepEqual(seen, [0, 1, 2, 3], 'cover, two spreads, back cover');
    assert.equal(await state(page, 'auto-play'), 'ended');
    await page.waitForTimeout(800);
    assert.equal(await state(page, 'view'), '3', 'it stays at the end');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('"Auto Loop" goes back to the cover after the end; a click pauses it', async () => {
    const name = 'Auto Loop';
    const book = await publishBook(path.join(folder, 'loop'), {
      name, pageCount: 2, settings: 'PlayType="0" LoopType="0" FlipAPageTime="250"' });
    const page = await openBook(book, name);
    const seen = await watchViews(page, (views) => views.length >= 4);
    assert.deepEqual(seen.slice(0, 4), [0, 1, 2, 0]);
    await page.mouse.click(20, 20);
    assert.equal(await state(page, 'auto-play'), 'paused');
    const pausedAt = await state(page, 'view');
    await page.waitForTimeout(1200);
    assert.equal(await state(page, 'view'), pausedAt);
    // The bar's play button starts it again.
    await page.locator('.lw-autoPlay').click();
    assert.equal(await state(page, 'auto-play'), 'playing');
    await page.close();
  });

  test('manual play (the default) never turns by itself', async () => {
    const name = 'Manual';
    const book = await publishBook(path.join(folder, 'manual'), { name, pageCount: 2, settings: 'FlipAPageTime="200"' });
    const page = await openBook(book, name);
    await page.waitForTimeout(1000);
    assert.equal(await state(page, 'view'), '0');
    assert.equal(await state(page, 'auto-play'), 'off');
    await page.close();
  });
});

describe('music and flip sound', () => {
  async function musicBook(dir, name, mp3) {
    const audios = `<Audios><TAudio SrcFileName="${mp3}" UseMusic="True"/></Audios>`;
    return publishBook(path.join(folder, dir), { name, pageCount: 2, audios, settings: 'UseFlipSound="True"' });
  }

  test('the music plays after the first click, from ranges of the package; the button mutes it', async () => {
    const mp3 = path.join(folder, 'tune.mp3');
    await run('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'sine=frequency=440:duration=3', '-ac', '1',
      '-b:a', '48k', mp3]);
    const name = 'With Music';
    const book = await musicBook('music', name, mp3);
    const page = await openBook(book, name);
    assert.equal(await state(page, 'music'), null, 'no sound before a gesture');
    await page.locator('.lw-next').click();
    await page.waitForFunction(() => document.querySelector('#lw-book').dataset.lwMusic === 'playing');
    const audio = await page.evaluate(() => {
      const element = document.querySelector('audio[data-lw-music]');
      return { paused: element.paused, loop: element.loop, duration: element.duration };
    });
    assert.equal(audio.paused, false);
    assert.equal(audio.loop, true);
    assert.ok(audio.duration > 2.5 && audio.duration < 3.5, `duration ${audio.duration}`);
    const packageReads = page.server.log.filter((entry) => entry.path.endsWith('.swf'));
    assert.ok(packageReads.length > 0 && packageReads.every((entry) => entry.range), 'the package is read by ranges');
    await page.waitForFunction(() => Number(document.querySelector('#lw-book').dataset.lwFlipSounds ?? 0) >= 1);
    await page.locator('.lw-music').click();
    assert.equal(await page.evaluate(() => document.querySelector('audio[data-lw-music]').muted), true);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a damaged track leaves the book silent and without an error', async () => {
    const mp3 = path.join(folder, 'broken.mp3');
    await writeFile(mp3, Buffer.from('ID3 this is not an mp3 stream at all '.repeat(50)));
    const name = 'Broken Music';
    const book = await musicBook('broken', name, mp3);
    const page = await openBook(book, name);
    await page.locator('.lw-next').click();
    await page.waitForFunction(() => document.querySelector('#lw-book').dataset.lwMusic === 'unplayable');
    assert.deepEqual(page.errors, []);
    assert.equal(await page.locator('.lw-message-box').count(), 0);
    await page.close();
  });
});
