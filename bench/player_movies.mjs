// Movie pages in Chromium: the time from turning to a video page (an ffmpeg FLV of 640x480 at
// 15 fps with MP3 sound, converted by the program) until its first frame, with the SWF playing
// component not yet loaded (cold) and already loaded (warm); and the frames per second drawn while
// flipping past the playing video, against the same flips in a book of pictures only.
//
//   LW_PROGRAM_DIR=build/program LW_BUILD_DIR=build node bench/player_movies.mjs [runs]
import path from 'node:path';
import { drawPage } from '../tests/player/book-fixtures.mjs';
import { freshFolder, launchBrowser, settledAt } from '../tests/player/browser-session.mjs';
import { makeVideoMovie, photos, publishMovieBook } from '../tests/player/movie-fixtures.mjs';
import { startStaticServer } from '../tests/player/static-server.mjs';

const runs = Number(process.argv[2] || 5);
const folder = await freshFolder('bench-movies');
const video = await makeVideoMovie(folder, 'clip', { seconds: 30, size: '640x480' });
const picture = path.join(folder, 'picture.jpg');
await drawPage(picture, 'P', 3, { width: 400, height: 500 });
const pictures = Array.from({ length: 8 }, () => photos.image(picture));
await publishMovieBook(path.join(folder, 'movies'), 'Movies', [photos.video(video), ...pictures]);
await publishMovieBook(path.join(folder, 'plain'), 'Plain', [photos.image(picture), ...pictures]);
const server = await startStaticServer(folder);
const browser = await launchBrowser();

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function turn(page, key, view) {
  await page.keyboard.press(key);
  await settledAt(page, view);
}

// Milliseconds from a key press that turns to view 1 (the video on its left) until its first frame
// is seen (the turn itself takes the book's page-turn time, 1000 ms here).
async function timeToFirstFrame(page) {
  const start = await page.evaluate(() => performance.now());
  await page.keyboard.press('ArrowRight');
  const player = page.locator('.lw-movie[data-side="left"] ruffle-player[data-lw-shown-ms]');
  await player.waitFor({ timeout: 60000 });
  return Number(await player.getAttribute('data-lw-shown-ms')) - start;
}

// Frames drawn per second while turning forward four views and back again (the video page on
// view 1 plays between the turns).
async function flipRate(page) {
  await page.evaluate(() => {
    window.lwFrameCount = 0;
    const count = () => {
      window.lwFrameCount += 1;
      window.counting = requestAnimationFrame(count);
    };
    window.counting = requestAnimationFrame(count);
  });
  const started = Date.now();
  for (let v = 2; v <= 5; ++v) await turn(page, 'ArrowRight', v);
  for (let v = 4; v >= 1; --v) await turn(page, 'ArrowLeft', v);
  return page.evaluate((ms) => {
    cancelAnimationFrame(window.counting);
    return window.lwFrameCount / (ms / 1000);
  }, Date.now() - started);
}

const cold = [];
const warm = [];
const rates = { Movies: [], Plain: [] };
for (let i = 0; i < runs; ++i) {
  for (const name of ['Movies', 'Plain']) {
    const context = await browser.newContext({ viewport: { width: 1100, height: 700 } });
    const page = await context.newPage();
    await page.goto(`${server.url}${name.toLowerCase()}/${name}.html`);
    await page.waitForSelector('[data-lw-ready="true"]', { timeout: 60000 });
    if (name === 'Movies') {
      cold.push(await timeToFirstFrame(page));
      await settledAt(page, 1);
      for (let v = 2; v <= 3; ++v) await turn(page, 'ArrowRight', v); // far enough: the movie is let go
      await turn(page, 'Home', 0);
      warm.push(await timeToFirstFrame(page));
      await settledAt(page, 1);
    } else {
      await turn(page, 'ArrowRight', 1);
    }
    rates[name].push(await flipRate(page));
    await context.close();
  }
}
await browser.close();
await server.close();
const ms = (values) => `${Math.round(median(values))} ms median (min ${Math.round(Math.min(...values))}, max ${Math.round(Math.max(...values))})`;
console.log(`video page 640x480, 15 fps, 30 s; ${runs} runs`);
console.log(`first frame after turning to it, component not loaded yet: ${ms(cold)}`);
console.log(`first frame after turning to it, component loaded: ${ms(warm)}`);
console.log(`frames per second while flipping past the playing video: ${median(rates.Movies).toFixed(1)} ` +
  `(pictures only: ${median(rates.Plain).toFixed(1)})`);
