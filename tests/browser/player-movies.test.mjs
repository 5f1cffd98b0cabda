// Movie pages in a real browser: a book with a video page (an ffmpeg FLV converted by the program)
// and a SWF page, published as HTML and opened over HTTP and from disk. The video plays while its
// page is in view, pauses when turned away and resumes when back; presses and keys inside a movie
// stay with it; a damaged movie and a video that could not be converted show a note; a book without
// movies fetches nothing of the SWF playing component.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { drawPage } from '../player/book-fixtures.mjs';
import { freshFolder, launchBrowser, settledAt, waitForBook } from '../player/browser-session.mjs';
import { makeColourMovie, makeVideoMovie, photos, publishMovieBook } from '../player/movie-fixtures.mjs';
import { startStaticServer } from '../player/static-server.mjs';

const VIEWPORT = { width: 1100, height: 700 };
let browser;
let folder;
let movieBook;
let plainBook;
let manyBook;
let server;

before(async () => {
  folder = await freshFolder('player-movies');
  const video = await makeVideoMovie(folder, 'clip');
  const orange = await makeColourMovie(folder, 'orange', 'e07b20', 320, 160);
  const broken = path.join(folder, 'broken.swf');
  await writeFile(broken, Buffer.from('CWS\x0a\x00\x10\x00\x00this is no zlib stream at all', 'latin1'));
  const picture = path.join(folder, 'picture.jpg');
  await drawPage(picture, 'P', 2, { width: 400, height: 500 });
  movieBook = await publishMovieBook(path.join(folder, 'movies'), 'Movies', [
    photos.video(video), photos.swf(orange), photos.image(picture), photos.image(picture),
    photos.swf(broken), photos.video({ flv: path.join(folder, 'h264.flv'), swf: '' }),
  ]);
  plainBook = await publishMovieBook(path.join(folder, 'plain'), 'Plain', [photos.image(picture), photos.image(picture)]);
  manyBook = await publishMovieBook(path.join(folder, 'many'), 'Many', Array.from({ length: 16 }, () => photos.swf(orange)));
  server = await startStaticServer(folder);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

async function openPage(url) {
  const page = await browser.newPage({ viewport: VIEWPORT });
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(url);
  return page;
}

// The movie shown on a side of the open book, once it plays.
async function movieOn(page, side) {
  const box = page.locator(`.lw-movie[data-side="${side}"]:not([hidden])`);
  await box.locator('ruffle-player').waitFor({ timeout: 60000 });
  await page.waitForFunction((s) => {
    const player = document.querySelector(`.lw-movie[data-side="${s}"] ruffle-player`);
    return player && player.ruffle().isPlaying && player.dataset.lwFrames === 'true';
  }, side, { timeout: 60000 });
  return box;
}

const playing = (page, side) => page.evaluate((s) =>
  document.querySelector(`.lw-movie[data-side="${s}"] ruffle-player`).ruffle().isPlaying, side);

async function framesAdvance(page, box) {
  const first = await box.screenshot();
  await page.waitForTimeout(700);
  const second = await box.screenshot();
  return !first.equals(second);
}

async function turnTo(page, view) {
  await page.keyboard.press(view > Number(await page.locator('#lw-book').getAttribute('data-lw-view')) ? 'ArrowRight' : 'ArrowLeft');
  await settledAt(page, view);
}

describe('a book with movie pages', () => {
  test('is published with the playing component beside its page', () => {
    assert.ok(existsSync(path.join(folder, 'movies', 'ruffle', 'ruffle.js')));
    assert.ok(existsSync(path.join(folder, 'movies', 'ruffle', 'LICENSE_MIT')));
    assert.ok(existsSync(path.join(folder, 'movies', 'ruffle', 'LICENSE_APACHE')));
    assert.ok(!existsSync(path.join(folder, 'plain', 'ruffle')), 'a book without movies gets no copy');
  });

  for (const way of ['http', 'file']) {
    test(`plays, pauses and resumes its movies (opened ${way === 'http' ? 'over HTTP' : 'from disk'})`, async () => {
      server.log.length = 0;
      let page;
      if (way === 'http') {
        page = await openPage(`${server.url}movies/Movies.html`);
      } else {
        page = await openPage(pathToFileURL(movieBook.pageFile).href);
        await page.locator('input[type=file]').setInputFiles(movieBook.packageFile);
      }
      await waitForBook(page);
      assert.equal(await page.locator('ruffle-player').count(), 0, 'the cover view holds no movie');
      await turnTo(page, 1);
      const video = await movieOn(page, 'left');
      assert.ok(await framesAdvance(page, video), 'the video\'s frames advance');

      // The SWF page shows its movie: its stage colour, letterboxed into the page.
      const swf = await movieOn(page, 'right');
      const shot = await swf.locator('ruffle-player').screenshot();
      const size = await swf.locator('ruffle-player').boundingBox();
      assert.ok(Math.abs(size.width / size.height - 2) < 0.05, `the movie keeps its own stage shape (${size.width}x${size.height})`);
      const colour = await page.evaluate(async (png) => {
        const image = new Image();
        image.src = `data:image/png;base64,${png}`;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.width;
        canvas.height = image.height;
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        return [...context.getImageData(image.width >> 1, image.height >> 1, 1, 1).data.slice(0, 3)];
      }, shot.toString('base64'));
      assert.deepEqual(colour.map((c) => Math.round(c / 8)), [0xe0, 0x7b, 0x20].map((c) => Math.round(c / 8)));

      // A press and a key inside the movie stay with it.
      const box = await video.boundingBox();
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
      await page.keyboard.press('ArrowRight');
      await page.waitForTimeout(600);
      assert.equal(await page.locator('#lw-book').getAttribute('data-lw-view'), '1');

      // Turned away: paused, its page keeps a still; back: it plays on.
      await page.locator('#lw-book').click({ position: { x: 5, y: 5 } });
      await turnTo(page, 2);
      assert.equal(await playing(page, 'left'), false);
      assert.equal(await page.locator('.lw-movie:not([hidden])').count(), 0);
      await turnTo(page, 1);
      await movieOn(page, 'left');
      assert.equal(await playing(page, 'left'), true);
      assert.ok(await framesAdvance(page, video), 'the video plays on');

      // The book's sound button silences the movie in view, and gives its sound back.
      const volume = () => page.evaluate(() => document.querySelector('.lw-movie[data-side="left"] ruffle-player').ruffle().volume);
      assert.equal(await volume(), 1);
      await page.locator('.lw-music').click();
      assert.equal(await volume(), 0);
      await page.locator('.lw-music').click();
      assert.equal(await volume(), 1);
      await page.locator('#lw-book').click({ position: { x: 5, y: 5 } });

      // The damaged movie: a note in its place, the book goes on.
      await turnTo(page, 2);
      await turnTo(page, 3);
      await page.locator('.lw-face-note', { hasText: 'broken.swf cannot be played: the movie is damaged' }).waitFor({ timeout: 30000 });
      await page.locator('.lw-face-note', { hasText: 'h264.flv cannot be played: the video could not be made' }).waitFor();
      await turnTo(page, 4);
      assert.equal(await page.locator('ruffle-player').count(), 0, 'movies far from the reader are let go');
      assert.deepEqual(page.errors, []);
      if (way === 'http') {
        const component = server.log.filter((entry) => entry.path.startsWith('/movies/ruffle/'));
        assert.equal(component.filter((entry) => entry.path.endsWith('ruffle.js')).length, 1);
        assert.equal(component.filter((entry) => entry.path.endsWith('.wasm')).length, 1, 'the module is fetched once');
      }
      await page.close();
    });
  }
});

describe('a book of many movies', () => {
  test('holds players only near the reader and plays only those in view', async () => {
    const page = await openPage(`${server.url}many/Many.html`);
    await waitForBook(page);
    const counts = [];
    for (let view = 1; view <= 8; ++view) {
      await turnTo(page, view);
      await page.waitForFunction(() => document.querySelectorAll('.lw-movie:not([hidden]) ruffle-player[data-lw-frames]').length === 2,
        null, { timeout: 60000 });
      counts.push(await page.evaluate(() => {
        const players = [...document.querySelectorAll('ruffle-player')];
        return { held: players.length, playing: players.filter((p) => p.ruffle().isPlaying).length };
      }));
    }
    for (const [i, { held, playing }] of counts.entries()) {
      assert.ok(held <= 6, `view ${i + 1}: ${held} players held (the view and its neighbours at most)`);
      assert.equal(playing, 2, `view ${i + 1}: the two movies in view play`);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe('a book without movie pages', () => {
  test('fetches nothing of the playing component', async () => {
    server.log.length = 0;
    const page = await openPage(`${server.url}plain/Plain.html`);
    await waitForBook(page);
    await turnTo(page, 1);
    await turnTo(page, 2);
    assert.deepEqual(server.log.filter((entry) => /ruffle|\.wasm/.test(entry.path)), []);
    assert.equal(await page.evaluate(() => 'RufflePlayer' in window), false);
    await page.close();
  });
});
