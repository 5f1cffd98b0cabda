// The player with a published 2,000-page book in Chromium: the requests to the first view, the
// requests of far turns (the page-number jump, End, the thumbnail page), and the page's JS heap,
// document size and object URLs alive while flipping through the whole book page by page (the
// browser's own figures: CDP Performance.getMetrics after a garbage collection).
//
//   LW_PROGRAM_DIR=build/program LW_BUILD_DIR=build node bench/player_pages.mjs [pages] [every]
import path from 'node:path';
import { stat } from 'node:fs/promises';
import os from 'node:os';
import { countObjectUrls, publishBigBook } from '../tests/player/big-book.mjs';
import { freshFolder, launchBrowser, settledAt, waitForBook } from '../tests/player/browser-session.mjs';
import { startStaticServer } from '../tests/player/static-server.mjs';

const pages = Number(process.argv[2] || 2000);
const every = Number(process.argv[3] || 100); // views between two samples
const folder = await freshFolder('bench-player-pages');
const book = await publishBigBook(folder, pages);
const size = (await stat(book.packageFile)).size;
const server = await startStaticServer(path.dirname(book.pageFile));
const browser = await launchBrowser();
const page = await browser.newPage({ viewport: { width: 1100, height: 700 } });
await page.addInitScript(countObjectUrls);
const cdp = await page.context().newCDPSession(page);
await cdp.send('Performance.enable');

const reads = () => server.log.filter((entry) => entry.path.endsWith('.swf'));
const bytesOf = (list) => list.reduce((sum, entry) => sum + entry.bytes, 0);
const kB = (bytes) => `${(bytes / 1e3).toFixed(0)} kB`;

async function sample() {
  await cdp.send('HeapProfiler.collectGarbage');
  const { metrics } = await cdp.send('Performance.getMetrics');
  const metric = (name) => metrics.find((m) => m.name === name)?.value ?? NaN;
  const urls = await page.evaluate(() => window.lwObjectUrls());
  return {
    heapMB: metric('JSHeapUsedSize') / 1e6,
    nodes: metric('Nodes'),
    elements: await page.evaluate(() => document.getElementsByTagName('*').length),
    urls,
  };
}

// Runs a far turn and tells what it read.
async function farTurn(name, act, target) {
  const before = reads().length;
  await act();
  await settledAt(page, target);
  await page.evaluate(() => document.activeElement?.blur()); // keys pressed on the bar do not turn
  const done = reads().slice(before);
  console.log(`${name}: ${done.length} requests, ${kB(bytesOf(done))}`);
}

console.log(`book: ${pages} pages of 240 x 300, package ${(size / 1e6).toFixed(1)} MB; load average ${os.loadavg().map((v) => v.toFixed(2)).join(' ')}`);
await page.goto(`${server.url}Yearbook.html`);
await waitForBook(page);
console.log(`first view: ${reads().length} requests, ${kB(bytesOf(reads()))}, drawn after ` +
  `${await page.locator('#lw-book').getAttribute('data-lw-first-page-ms')} ms`);
const lastView = Math.floor((pages + 3) / 2) + 1;
await farTurn('page-number jump to the middle', async () => {
  await page.locator('.lw-page-number').click();
  await page.locator('.lw-goto').fill(String(pages / 2));
  await page.locator('.lw-goto').press('Enter');
}, Math.floor((pages / 2 + 3) / 2));
await farTurn('End', () => page.keyboard.press('End'), lastView);
await farTurn('thumbnail page', () => page.getByRole('button', { name: 'Thumbnail' }).click(), 1);
await farTurn('Home', () => page.keyboard.press('Home'), 0);

console.log('\nflipping through, page by page:');
console.log('view   JS heap   DOM nodes  elements  URLs alive (most)  requests');
const started = Date.now();
const first = await sample();
const line = (view, s) => console.log(`${String(view).padStart(4)}  ${s.heapMB.toFixed(1).padStart(5)} MB` +
  `  ${String(s.nodes).padStart(9)}  ${String(s.elements).padStart(8)}  ${String(s.urls.alive).padStart(10)} (${s.urls.most})` +
  `  ${String(reads().length).padStart(8)}`);
line(0, first);
let last = first;
for (let view = 1; view <= lastView; ++view) {
  await page.keyboard.press('ArrowRight');
  await settledAt(page, view);
  if (view % every === 0 || view === lastView) {
    last = await sample();
    line(view, last);
  }
}
const seconds = (Date.now() - started) / 1000;
console.log(`\n${lastView} turns in ${seconds.toFixed(0)} s; heap ${first.heapMB.toFixed(1)} -> ${last.heapMB.toFixed(1)} MB, ` +
  `${last.urls.made} object URLs made, ${last.urls.revoked} revoked, at most ${last.urls.most} alive; ` +
  `${reads().length} package requests, ${kB(bytesOf(reads()))} read in all; ` +
  `load average ${os.loadavg().map((v) => v.toFixed(2)).join(' ')}`);
await browser.close();
await server.close();
