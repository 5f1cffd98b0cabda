// Movie pages in the Pages tab, in a real Chromium against the real host: a SWF movie (made by the
// program's SWF writer) and an FLV video (made by ffmpeg, converted by the host's import) added
// through the open dialog show stills as thumbnails, play while the pointer is over them, and play
// in the page preview; a video whose kind the SWF playing component cannot decode (Screen Video 2)
// says it shows no picture, on its thumbnail and in the preview.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { buildDir } from '../player/book-fixtures.mjs';
import { addPagesThroughDialog, launchChromium, screensFolder, startHost, waitFor } from './host.mjs';

let host;
let browser;
let movies;

before(async () => {
  host = await startHost('pages-movies');
  movies = path.join(host.folder, 'movies');
  fs.mkdirSync(movies, { recursive: true });
  execFileSync(path.join(buildDir(), 'tools', 'lw_movie'), ['colour', '2060c0', '320', '240', '12', path.join(movies, 'Blue Movie.swf')]);
  execFileSync('ffmpeg', ['-nostdin', '-v', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc2=size=320x240:rate=15',
    '-f', 'lavfi', '-i', 'sine=frequency=440:sample_rate=22050', '-t', '6', '-c:v', 'flv1', '-c:a', 'libmp3lame',
    '-ar', '22050', '-f', 'flv', path.join(movies, 'Clip.flv')]);
  execFileSync('ffmpeg', ['-nostdin', '-v', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc2=size=320x240:rate=15',
    '-f', 'lavfi', '-i', 'sine=frequency=440:sample_rate=22050', '-t', '3', '-c:v', 'flashsv2', '-c:a', 'libmp3lame',
    '-ar', '22050', '-f', 'flv', path.join(movies, 'Screen.flv')]);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  const ended = await host?.stop();
  assert.equal(ended?.code, 0, 'the host ends cleanly on SIGTERM');
});

test('movie pages show stills, play under the pointer and play in the preview', async () => {
  const page = await addPagesThroughDialog(browser, host, ['Blue Movie.swf', 'Clip.flv'].map((name) => path.join(movies, name)));

  const items = page.locator('#pageList .page-item');
  await waitFor(async () => (await items.count()) === 2, 'two pages', 60_000);
  assert.deepEqual(await items.evaluateAll((list) => list.map((item) => item.dataset.type)), ['swf', 'flv']);
  await waitFor(async () => (await page.locator('.page-thumb.has-still').count()) === 2, 'both stills', 60_000);
  assert.equal(await page.locator('#pageList ruffle-player').count(), 0, 'no movie plays without the pointer');
  const stillColour = await items.nth(0).locator('canvas.page-movie-still').evaluate((canvas) =>
    [...canvas.getContext('2d').getImageData(canvas.width >> 1, canvas.height >> 1, 1, 1).data.slice(0, 3)]);
  assert.deepEqual(stillColour.map((c) => Math.round(c / 8)), [0x20, 0x60, 0xc0].map((c) => Math.round(c / 8)), 'the still shows the movie');

  // Under the pointer the video plays; away from it, it stops and leaves a still.
  const thumb = items.nth(1).locator('.page-thumb');
  await thumb.hover();
  await thumb.locator('ruffle-player[data-lw-frames="true"]').waitFor({ timeout: 60_000 });
  const first = await thumb.screenshot();
  await page.waitForTimeout(700);
  assert.ok(!first.equals(await thumb.screenshot()), 'the thumbnail plays');
  await page.mouse.move(0, 0);
  await waitFor(async () => (await page.locator('#pageList ruffle-player').count()) === 0, 'the thumbnail to stop');

  // The preview of the video page plays it.
  await thumb.click();
  const preview = page.locator('#previewMovie');
  await preview.locator('ruffle-player[data-lw-frames="true"]').waitFor({ timeout: 60_000 });
  const before = await preview.screenshot();
  await page.waitForTimeout(700);
  assert.ok(!before.equals(await preview.screenshot()), 'the preview plays');
  if (process.env.LW_PAGES_SCREENSHOT) await page.screenshot({ path: process.env.LW_PAGES_SCREENSHOT, fullPage: true });
  await page.close();
});

test('a video the playing component cannot decode says it shows no picture', async () => {
  const page = await addPagesThroughDialog(browser, host, [path.join(movies, 'Screen.flv')]);
  const item = page.locator('#pageList .page-item[data-type="flv"]').last();
  await item.locator('.page-thumb.movie-no-picture .movie-note').waitFor({ timeout: 60_000 });
  assert.equal(await item.locator('.page-thumb').getAttribute('title'),
    'No picture: its video is in Screen Video 2, which this player cannot show.');
  await item.locator('.page-thumb').click();
  await page.locator('#previewMovie.movie-no-picture .movie-note').waitFor({ timeout: 60_000 });
  await page.locator('#pageList').screenshot({ path: path.join(screensFolder(), 'pages-movie-no-picture.png') });
  await page.close();
});
