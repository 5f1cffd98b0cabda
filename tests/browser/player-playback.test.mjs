// The book player playing as set, in a real browser: auto play turns the pages by itself and stops
// at the end with "No Loop" or starts again with "Auto Loop", a click pauses it; the book's music
// starts at the first click from the package's bytes (read by range), a page's own music takes its
// place while that page shows, and a damaged track leaves the book (or the page) silent without an
// error.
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

  test('a page with its own music plays it while it shows; the book\'s music goes on after', async () => {
    const bookTune = path.join(folder, 'book-tune.mp3');
    const pageTune = path.join(folder, 'page-tune.mp3');
    const brokenTune = path.join(folder, 'page-broken.mp3');
    await run('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'sine=frequency=440:duration=10', '-ac', '1', '-b:a', '48k', bookTune]);
    await run('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'sine=frequency=660:duration=5', '-ac', '1', '-b:a', '48k', pageTune]);
    await writeFile(brokenTune, Buffer.from('ID3 not a stream '.repeat(40)));
    const name = 'Page Music';
    // Views: cover, pages 1-2, pages 3-4, pages 5-6, back cover.
    const book = await publishBook(path.join(folder, 'page-music'), {
      name, pageCount: 6, settings: 'UseFlipSound="False"',
      audios: `<Audios><TAudio SrcFileName="${bookTune}" UseMusic="True"/></Audios>`,
      pagePhotoAttributes: {
        3: `UseMusic="True" MusicFile="${pageTune}"`,
        4: `UseMusic="False" MusicFile="${bookTune}"`,
        5: `UseMusic="True" MusicFile="${brokenTune}"`,
      },
    });
    const page = await openBook(book, name);
    const sound = () => page.evaluate(() => {
      const of = (kind) => {
        const element = document.querySelector(`audio[data-lw-music="${kind}"]`);
        return element && { track: element.dataset.lwTrack, paused: element.paused, muted: element.muted,
          time: element.currentTime, duration: element.duration, blob: element.src.startsWith('blob:') };
      };
      return { book: of('book'), page: of('page'), pageState: document.querySelector('#lw-book').dataset.lwPageMusic };
    });
    const waitSound = (what, check) => page.waitForFunction(check, null, { timeout: 15000 }).catch(async () => {
      throw new Error(`${what}: ${JSON.stringify(await sound())}`);
    });
    const turn = async (view) => {
      await page.locator('.lw-next').click();
      await page.waitForFunction((v) => document.querySelector('#lw-book').dataset.lwView === String(v), view);
    };

    await turn(1);
    await waitSound('the book\'s music plays', () => document.querySelector('#lw-book').dataset.lwMusic === 'playing');
    assert.equal((await sound()).page, null, 'pages 1-2 have no music of their own');
    await page.waitForTimeout(400);

    await turn(2);
    await waitSound('page 3\'s music plays', () => document.querySelector('#lw-book').dataset.lwPageMusic === 'playing');
    let now = await sound();
    assert.equal(now.page.track, 'page-tune.mp3');
    assert.equal(now.page.paused, false);
    assert.equal(now.page.blob, true, 'read from the package');
    assert.ok(now.page.duration > 4.5 && now.page.duration < 5.5, `page track duration ${now.page.duration}`);
    assert.equal(now.book.paused, true, 'the book\'s music waits');
    const bookTime = now.book.time;
    assert.ok(bookTime > 0.1, `the book's music had played ${bookTime} s`);
    // The music button mutes both.
    await page.locator('.lw-music').click();
    now = await sound();
    assert.deepEqual([now.book.muted, now.page.muted], [true, true]);
    await page.locator('.lw-music').click();

    // Page 5's track cannot be played: that page is silent, and nothing is said.
    await turn(3);
    await waitSound('page 5 is silent', () => document.querySelector('#lw-book').dataset.lwPageMusic === 'unplayable');
    now = await sound();
    assert.equal(now.page.track, 'page-broken.mp3');
    assert.equal(now.book.paused, true);

    await turn(4);
    await waitSound('the book\'s music goes on', () => document.querySelector('audio[data-lw-music="book"]')?.paused === false);
    now = await sound();
    assert.equal(now.page, null);
    assert.equal(now.pageState, 'off');
    assert.ok(now.book.time >= bookTime, `the book's music goes on from ${bookTime} s, not from the start (${now.book.time} s)`);
    assert.equal(now.book.muted, false);
    assert.deepEqual(page.errors, []);
    assert.equal(await page.locator('.lw-message-box').count(), 0);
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
