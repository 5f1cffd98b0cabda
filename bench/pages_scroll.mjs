// The Pages tab with a 2,000-page book in Chromium against the real host: the time from start to
// the tab showing every page (first open: every working copy made; reopen: kept copies), the
// frame rate while the page list scrolls through the whole book, and the page's JavaScript heap and
// page elements before and after (the browser's own metrics, after a garbage collection).
//
//   LW_PROGRAM_DIR=build/program LW_BUILD_DIR=build node bench/pages_scroll.mjs
import fs from 'node:fs';
import os from 'node:os';
import { makeBigBook } from '../tests/browser/big-book.mjs';
import { launchChromium, makeProgramFolder, startHost } from '../tests/browser/host.mjs';

const PAGES = 2000;
const base = makeProgramFolder('bench-pages-scroll-book');
const book = makeBigBook(base, PAGES);
const browser = await launchChromium();
const load = () => os.loadavg().map((value) => value.toFixed(1)).join(' ');
console.log(`load before: ${load()}, ${os.cpus().length} cores`);

// One start of the host with the book; `home` is kept between starts so that the second start
// finds the copies the first one kept.
async function openBook(home) {
  const started = Date.now();
  const host = await startHost('bench-pages-scroll', [book], { prepare: (folder) => { if (home) fs.cpSync(home, `${folder}/home`, { recursive: true }); } });
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  await page.goto(host.url, { timeout: 60_000 });
  await page.locator('#pageCount', { hasText: `${PAGES} pages` }).waitFor({ timeout: 600_000 });
  return { host, context, page, seconds: (Date.now() - started) / 1000 };
}

async function metrics(page, cdp) {
  await cdp.send('HeapProfiler.collectGarbage');
  const { metrics: list } = await cdp.send('Performance.getMetrics');
  const value = (name) => list.find((metric) => metric.name === name)?.value ?? 0;
  return { heapMB: value('JSHeapUsedSize') / 1e6, nodes: value('Nodes'), items: await page.locator('#pageList .page-item').count() };
}

const first = await openBook(null);
console.log(`first open (every copy made): editor shows ${PAGES} pages after ${first.seconds.toFixed(1)} s`);
const home = `${first.host.folder}/home`;
const keptHome = fs.mkdtempSync(`${os.tmpdir()}/lw-pages-home-`);
fs.cpSync(home, keptHome, { recursive: true });
await first.context.close();
await first.host.stop();

const second = await openBook(keptHome);
console.log(`reopen (copies kept): editor shows ${PAGES} pages after ${second.seconds.toFixed(1)} s`);
const { page } = second;
const cdp = await second.context.newCDPSession(page);
await cdp.send('Performance.enable');
await page.waitForTimeout(2000); // the first screen's thumbnails
const before = await metrics(page, cdp);

// Scrolls the list from top to bottom in steps of 60 px, one per frame, and records frame times.
const frames = await page.evaluate(() => new Promise((resolve) => {
  const box = document.querySelector('#pageScroller');
  const times = [];
  const step = (time) => {
    times.push(time);
    if (box.scrollTop + box.clientHeight >= box.scrollHeight - 1) return resolve(times);
    box.scrollTop += 60;
    requestAnimationFrame(step);
  };
  requestAnimationFrame(step);
}));
const gaps = frames.slice(1).map((time, i) => time - frames[i]).sort((a, b) => a - b);
const seconds = (frames[frames.length - 1] - frames[0]) / 1000;
const after = await metrics(page, cdp);
console.log(`scrolling through ${PAGES} pages: ${frames.length} frames in ${seconds.toFixed(1)} s = ${(frames.length / seconds).toFixed(1)} fps; ` +
  `frame time median ${gaps[Math.floor(gaps.length / 2)].toFixed(1)} ms, 95th ${gaps[Math.floor(gaps.length * 0.95)].toFixed(1)} ms`);
console.log(`heap ${before.heapMB.toFixed(1)} MB -> ${after.heapMB.toFixed(1)} MB; nodes ${before.nodes} -> ${after.nodes}; ` +
  `page items in the document ${before.items} -> ${after.items}`);
console.log(`load after: ${load()}`);
await second.context.close();
await second.host.stop();
await browser.close();
fs.rmSync(keptHome, { recursive: true, force: true });
