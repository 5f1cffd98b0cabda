// Time to the first drawn page of a published 300-page book in Chromium, and the requests it
// took, over a local server and over a throttled link (20 Mbit/s, 40 ms round trip).
//
//   LW_PROGRAM_DIR=build/program LW_BUILD_DIR=build node bench/player_first_page.mjs [runs]
import path from 'node:path';
import { readFile } from 'node:fs/promises';
import { publishBook } from '../tests/player/book-fixtures.mjs';
import { freshFolder, launchBrowser } from '../tests/player/browser-session.mjs';
import { startStaticServer } from '../tests/player/static-server.mjs';

const runs = Number(process.argv[2] || 9);
const folder = await freshFolder('bench-player');
const book = await publishBook(path.join(folder, 'large'), { name: 'Large', pageCount: 300, distinctImages: 12 });
const size = (await readFile(book.packageFile)).length;
const browser = await launchBrowser();

const links = [
  { name: 'local', conditions: null },
  { name: '20 Mbit/s, 40 ms', conditions: { offline: false, latency: 40, downloadThroughput: 20e6 / 8, uploadThroughput: 5e6 / 8 } },
];

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

console.log(`book: 300 pages, package ${(size / 1e6).toFixed(1)} MB; ${runs} runs each`);
for (const ranges of [true, false]) {
  for (const link of links) {
    const server = await startStaticServer(path.dirname(book.pageFile), { ranges });
    const times = [];
    const requests = [];
    const bytes = [];
    for (let i = 0; i < runs; ++i) {
      const context = await browser.newContext({ viewport: { width: 1100, height: 700 } });
      const page = await context.newPage();
      if (link.conditions) {
        const cdp = await context.newCDPSession(page);
        await cdp.send('Network.enable');
        await cdp.send('Network.emulateNetworkConditions', link.conditions);
      }
      server.log.length = 0;
      await page.goto(`${server.url}Large.html`);
      await page.waitForSelector('[data-lw-ready="true"]', { timeout: 120000 });
      times.push(Number(await page.locator('#lw-book').getAttribute('data-lw-first-page-ms')));
      const reads = server.log.filter((entry) => entry.path.endsWith('.swf'));
      requests.push(reads.length);
      bytes.push(reads.reduce((sum, entry) => sum + entry.bytes, 0));
      await context.close();
    }
    await server.close();
    console.log(`${ranges ? 'ranges' : 'no ranges (whole file)'}, ${link.name}: first page drawn after ` +
      `${median(times)} ms median (min ${Math.min(...times)}, max ${Math.max(...times)}), ` +
      `${median(requests)} package requests, ${(median(bytes) / 1e3).toFixed(0)} kB read`);
  }
}
await browser.close();
