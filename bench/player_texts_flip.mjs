// Benchmark: frames per second while the book player turns pages, for a book of 100 pages without
// texts and the same book with 200 texts (two on every page), in Chromium on a 1280 x 800 window.
// The frames are counted with the browser's own requestAnimationFrame timing during each turn.
// Prints, per book, the median and the lowest frame rate over the turns (the books take turns in
// rounds).
//   LW_PROGRAM_DIR=build/program LW_BUILD_DIR=build node bench/player_texts_flip.mjs
import path from 'node:path';
import { publishBook } from '../tests/player/book-fixtures.mjs';
import { freshFolder, launchBrowser, settledAt, waitForBook } from '../tests/player/browser-session.mjs';
import { startStaticServer } from '../tests/player/static-server.mjs';

const TURNS = 12;
const folder = await freshFolder('bench-texts');
const texts = '<Texts>'
  + '<TText Text="A heading on every page" X="30" Y="40" FontName="Georgia" FontSize="26" FontColor="16777215" Bold="True"/>'
  + '<TText Text="Two lines of caption text&#10;that the reader may select" X="40" Y="420" FontName="Verdana" FontSize="14" '
  + 'FontColor="3355443" Italic="True" URL="https://example.org/"/>'
  + '</Texts>';
const books = [
  ['without texts', 'plain', ''],
  ['200 texts', 'texts', `<Background Color="16119285"/>${texts}`],
];
// The books take turns, a round at a time, so that a busy machine weighs on both alike.
const ROUNDS = 3;
const servers = [];
for (const [, name, pageBackground] of books) {
  const dir = path.join(folder, name);
  await publishBook(dir, { name, pageCount: 100, distinctImages: 6, pageBackground });
  servers.push(await startStaticServer(dir));
}
const browser = await launchBrowser();
const rates = books.map(() => []);
const drawn = books.map(() => 0);
for (let round = 0; round < ROUNDS; ++round) {
  for (const [i, [, name]] of books.entries()) {
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    await page.addInitScript(() => {
      window.frameTimes = [];
      const tick = (time) => {
        window.frameTimes.push(time);
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
    await page.goto(`${servers[i].url}${name}.html`);
    await waitForBook(page);
    for (let view = 1; view <= TURNS; ++view) {
      const start = await page.evaluate(() => performance.now());
      await page.keyboard.press('ArrowRight');
      await settledAt(page, view);
      rates[i].push(await page.evaluate((from) => {
        const frames = window.frameTimes.filter((t) => t >= from);
        const span = frames[frames.length - 1] - frames[0];
        return span > 0 ? ((frames.length - 1) * 1000) / span : 0;
      }, start));
    }
    drawn[i] = await page.locator('.lw-text').count();
    await page.close();
  }
}
for (const [i, [label]] of books.entries()) {
  const sorted = rates[i].sort((a, b) => a - b);
  console.log(`${label}: median ${sorted[Math.floor(sorted.length / 2)].toFixed(1)} fps, lowest ${sorted[0].toFixed(1)} fps `
    + `over ${sorted.length} turns (${drawn[i]} texts on the pages shown at the end)`);
}
for (const server of servers) await server.close();
await browser.close();
