// Movies from elsewhere in a real browser: a scene effect and a control-button set that are SWF
// movies without our description (made here by the program's SWF writer) play through the SWF
// playing component, the effect over the book without taking its clicks, the set in the bar's
// place beside the book's own small row (its fscommand reaches nothing: movies get no access to
// the page's scripts); a book with our own described effect fetches nothing of the component; a
// video whose kind the component cannot decode (Screen Video 2, made by ffmpeg) shows a note on
// its page while the movie plays on for its sound; a movie the component gives up on (its LZMA
// body does not unpack) shows a note and the book goes on.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { drawPage } from '../player/book-fixtures.mjs';
import { freshFolder, launchBrowser, screenshotPath, settledAt, waitForBook } from '../player/browser-session.mjs';
import { SNOW, writeDescribedMovie } from '../player/described-movie.mjs';
import { makeShapeMovie, makeVideoMovie, photos, publishMovieBook } from '../player/movie-fixtures.mjs';
import { startStaticServer } from '../player/static-server.mjs';

const VIEWPORT = { width: 1100, height: 700 };
let browser;
let folder;
let server;

before(async () => {
  folder = await freshFolder('player-foreign-movies');
  const picture = path.join(folder, 'picture.jpg');
  await drawPage(picture, 'P', 2, { width: 400, height: 500 });
  const pages = Array.from({ length: 4 }, () => photos.image(picture));
  // The effect's stage colour (magenta) must never show: only its green rectangle, over the left half.
  const effect = await makeShapeMovie(folder, 'Own Effect', { stage: 'ff00ff', shape: '20c040', width: 900, height: 600 });
  // The button set sends the fscommand "next" as it starts.
  const buttons = await makeShapeMovie(folder, 'Own Buttons', { stage: '101010', shape: 'e0b020', width: 600, height: 40, command: 'next' });
  const snow = path.join(folder, 'Snow.swf');
  await writeDescribedMovie(snow, SNOW);
  const screen = await makeVideoMovie(folder, 'Screen', { seconds: 4, codec: 'flashsv2' });
  await publishMovieBook(path.join(folder, 'effect'), 'Effect', pages, { elements: `<SceneEffect SrcFileName="${effect}"/>` });
  await publishMovieBook(path.join(folder, 'buttons'), 'Buttons', pages,
    { elements: `<ControlButton SrcFileName="${buttons}" UseBg="False"/>` });
  await publishMovieBook(path.join(folder, 'ours'), 'Ours', pages, { elements: `<SceneEffect SrcFileName="${snow}"/>` });
  await publishMovieBook(path.join(folder, 'screen'), 'Screen', [photos.video(screen), photos.image(picture)]);
  // An LZMA movie whose packed body is noise: the header reads well, the component fails on the body.
  const noise = Buffer.from(Array.from({ length: 100 }, (_, i) => (i * 97 + 13) & 255));
  const unpackable = path.join(folder, 'unpackable.swf');
  await writeFile(unpackable, Buffer.concat([Buffer.from('ZWS\x0d\x88\x13\x00\x00\x64\x00\x00\x00\x5d\x00\x00\x10\x00', 'latin1'), noise]));
  await publishMovieBook(path.join(folder, 'unpackable'), 'Unpackable', [photos.swf(unpackable), ...pages]);
  server = await startStaticServer(folder);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

async function openBook(url) {
  const page = await browser.newPage({ viewport: VIEWPORT });
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(url);
  await waitForBook(page);
  return page;
}

// The colour of the window at (x, y) in a screenshot, as [r, g, b].
async function colourAt(page, x, y) {
  const shot = await page.screenshot({ clip: { x, y, width: 1, height: 1 } });
  return page.evaluate(async (png) => {
    const image = new Image();
    image.src = `data:image/png;base64,${png}`;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = 1;
    canvas.height = 1;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    return [...context.getImageData(0, 0, 1, 1).data.slice(0, 3)];
  }, shot.toString('base64'));
}

const near = (colour, hex) => [hex >> 16, (hex >> 8) & 255, hex & 255].every((c, i) => Math.abs(colour[i] - c) <= 24);

const fetchedComponent = (book) => server.log.filter((entry) => entry.path.startsWith(`/${book}/ruffle/`));

describe('a scene effect made elsewhere', () => {
  test('plays over the book on a transparent stage and lets clicks through to the pages', async () => {
    assert.ok(existsSync(path.join(folder, 'effect', 'ruffle', 'ruffle.js')), 'the book needs the component beside its page');
    server.log.length = 0;
    const page = await openBook(`${server.url}effect/Effect.html`);
    await page.locator('.lw-effect-movie ruffle-player[data-lw-frames="true"]').waitFor({ timeout: 60000 });
    assert.equal(await page.locator('[data-lw-effect]').getAttribute('data-lw-effect'), 'Own Effect.swf');
    // Its rectangle lies over the left half of the player; the rest of its stage shows what is beneath.
    const area = await page.locator('#lw-book').boundingBox();
    const shape = await colourAt(page, Math.round(area.x + area.width * 0.3), Math.round(area.y + area.height / 2));
    const beside = await colourAt(page, Math.round(area.x + area.width * 0.8), Math.round(area.y + area.height / 2));
    assert.ok(near(shape, 0x20c040), `the effect's shape is drawn over the book (${shape})`);
    assert.ok(!near(beside, 0xff00ff) && !near(beside, 0x20c040), `the effect's stage is transparent (${beside})`);
    await page.screenshot({ path: screenshotPath(folder, 'player-foreign-effect.png') });

    // Clicks on the outer page edges, beside the effect's shape and under it, turn the pages.
    await page.keyboard.press('ArrowRight');
    await settledAt(page, 1);
    const rightPage = await page.locator('#lw-book .lw-right').boundingBox();
    await page.mouse.click(rightPage.x + rightPage.width - 6, rightPage.y + rightPage.height / 2);
    await settledAt(page, 2);
    await page.keyboard.press('ArrowLeft');
    await settledAt(page, 1);
    const leftPage = await page.locator('#lw-book .lw-left').boundingBox();
    assert.ok(near(await colourAt(page, Math.round(leftPage.x + 6), Math.round(leftPage.y + leftPage.height / 2)), 0x20c040),
      'the left edge lies under the shape');
    await page.mouse.click(leftPage.x + 6, leftPage.y + leftPage.height / 2);
    await settledAt(page, 0);
    const component = fetchedComponent('effect');
    assert.equal(component.filter((entry) => entry.path.endsWith('ruffle.js')).length, 1);
    assert.equal(component.filter((entry) => entry.path.endsWith('.wasm')).length, 1);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('our own described effect needs nothing of the component', async () => {
    assert.ok(!existsSync(path.join(folder, 'ours', 'ruffle')), 'no copy beside the page');
    server.log.length = 0;
    const page = await openBook(`${server.url}ours/Ours.html`);
    await page.waitForSelector('[data-lw-effect="Test Snow"] canvas.lw-effect');
    await page.keyboard.press('ArrowRight');
    await settledAt(page, 1);
    assert.deepEqual(server.log.filter((entry) => /ruffle|\.wasm/.test(entry.path)), []);
    assert.equal(await page.evaluate(() => 'RufflePlayer' in window), false);
    await page.close();
  });
});

describe('a control-button set made elsewhere', () => {
  test('plays in the bar\'s place beside the book\'s own buttons, and cannot reach the page\'s scripts', async () => {
    assert.ok(existsSync(path.join(folder, 'buttons', 'ruffle', 'ruffle.js')), 'the book needs the component beside its page');
    const page = await openBook(`${server.url}buttons/Buttons.html`);
    const player = page.locator('.lw-bar .lw-bar-movie ruffle-player');
    await page.locator('.lw-bar-movie ruffle-player[data-lw-frames="true"]').waitFor({ timeout: 60000 });
    // The movie's fscommand "next" reaches nothing.
    await page.waitForTimeout(1000);
    assert.equal(await page.locator('#lw-book').getAttribute('data-lw-view'), '0');

    // Letterboxed at its own shape inside the bar.
    const bar = await page.locator('nav.lw-bar').boundingBox();
    const movie = await player.boundingBox();
    assert.ok(Math.abs(movie.width / movie.height - 15) < 0.5, `the set keeps its stage shape (${movie.width}x${movie.height})`);
    assert.ok(movie.y >= bar.y - 1 && movie.y + movie.height <= bar.y + bar.height + 1, 'the set lies in the bar');
    const shape = await colourAt(page, Math.round(movie.x + movie.width * 0.25), Math.round(movie.y + movie.height / 2));
    assert.ok(near(shape, 0xe0b020), `the set's own picture shows (${shape})`);

    // The book's own small row: turns, page number, sound and full screen.
    assert.deepEqual(await page.locator('.lw-bar-row .lw-button').evaluateAll((buttons) => buttons.map((b) => b.dataset.action)),
      ['previous', 'next', 'fullScreen', 'music']);
    await page.locator('.lw-bar-row .lw-next').click();
    await settledAt(page, 1);
    await page.locator('.lw-bar-row .lw-next').click();
    await settledAt(page, 2);
    await page.locator('.lw-bar-row .lw-previous').click();
    await settledAt(page, 1);
    assert.ok(await page.locator('.lw-bar-row .lw-page-number').isVisible());

    // The book's sound button silences the set's movie too.
    const volume = () => player.evaluate((p) => p.ruffle().volume);
    assert.equal(await volume(), 1);
    await page.locator('.lw-bar-row .lw-music').click();
    assert.equal(await volume(), 0);
    await page.screenshot({ path: screenshotPath(folder, 'player-foreign-buttons.png') });
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe('a video of a kind the playing component cannot decode', () => {
  test('shows a note on its page and plays on for its sound', async () => {
    const page = await openBook(`${server.url}screen/Screen.html`);
    await page.keyboard.press('ArrowRight');
    await settledAt(page, 1);
    await page.locator('.lw-face-note', {
      hasText: 'Screen.flv shows no picture: its video is in Screen Video 2, which this player cannot show; its sound plays.',
    }).waitFor({ timeout: 60000 });
    await page.waitForFunction(() => {
      const player = document.querySelector('.lw-movie.lw-movie-blind ruffle-player');
      return player && player.ruffle().isPlaying;
    }, null, { timeout: 60000 });
    assert.equal(await page.locator('.lw-movie-blind ruffle-player').evaluate((p) => p.ruffle().volume), 1, 'its sound is heard');
    assert.equal(await page.locator('.lw-movie-blind ruffle-player').evaluate((p) => getComputedStyle(p).opacity), '0');
    await page.screenshot({ path: screenshotPath(folder, 'player-video-no-picture.png') });

    // Turned away and back: the note stays, the movie pauses and plays on.
    await page.keyboard.press('ArrowRight');
    await settledAt(page, 2);
    assert.equal(await page.locator('.lw-movie-blind ruffle-player').evaluate((p) => p.ruffle().isPlaying), false);
    await page.keyboard.press('ArrowLeft');
    await settledAt(page, 1);
    await page.waitForFunction(() => document.querySelector('.lw-movie-blind ruffle-player')?.ruffle().isPlaying);
    assert.equal(await page.locator('.lw-face-note', { hasText: 'shows no picture' }).count(), 1);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe('a movie the playing component fails on', () => {
  test('shows a note in its place and the book goes on', async () => {
    const page = await openBook(`${server.url}unpackable/Unpackable.html`);
    await page.keyboard.press('ArrowRight');
    await settledAt(page, 1);
    await page.locator('.lw-face-note', { hasText: 'unpackable.swf cannot be played: the Flash playing component cannot play this movie.' })
      .waitFor({ timeout: 60000 });
    assert.equal(await page.locator('.lw-movie ruffle-player').count(), 0, 'the failed player is let go');
    await page.keyboard.press('ArrowRight');
    await settledAt(page, 2);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
