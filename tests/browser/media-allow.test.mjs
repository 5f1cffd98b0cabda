// GET /media serves a user's file only while the project names it: a page whose background is a
// file of the user's is added, the file is served by byte range, and once that page is removed
// the same request is refused (403, logged). A path the project never named is refused too,
// until the user chooses it in the host's file dialog (for a target that names nothing).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launchChromium, startHost, waitFor } from './host.mjs';

const buildDir = process.env.LW_BUILD_DIR;
let host;
let browser;
let page;
let own;
let other;

before(async () => {
  const folder = fs.mkdtempSync(path.join(buildDir, 'test-tmp', 'media-allow-'));
  const project = path.join(folder, 'Own.lwr');
  execFileSync(path.join(buildDir, 'tools', 'lw_sample'), [path.join(process.cwd(), 'samples', 'photos'), project]);
  own = path.join(folder, 'My Paper.png');
  other = path.join(folder, 'Not Named.png');
  for (const [file, colour] of [[own, 'wheat'], [other, 'navy']]) {
    execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', `color=c=${colour}:s=64x64`, '-frames:v', '1', file]);
  }
  host = await startHost('media-allow', [project]);
  browser = await launchChromium();
  page = await browser.newPage();
  page.on('pageerror', (error) => assert.fail(`editor page error: ${error.message}`));
  await page.goto(host.url);
  await waitFor(async () => (await page.locator('#lbPhotoInfo').textContent())?.includes('6 photos added'), 'the sample book');
});

after(async () => {
  await browser?.close();
  const ended = await host?.stop();
  assert.equal(ended?.code, 0, 'the host ends cleanly on SIGTERM');
});

// The status, length and first bytes of GET /media for a file, asked by range from the editor page.
function fetchRange(file) {
  return page.evaluate(async (path) => {
    const response = await fetch(`/media?path=${encodeURIComponent(path)}`, { headers: { Range: 'bytes=0-7' } });
    const bytes = new Uint8Array(await response.arrayBuffer());
    return { status: response.status, range: response.headers.get('Content-Range'), first: [...bytes.slice(0, 4)] };
  }, file);
}

// Sends one page-list change as the Pages tab does, then waits until the host has run it.
async function pageListChange(action, index, data, count) {
  await page.evaluate(([a, i, d]) => window.leafwright.bridge.call('f2d_PhotoListChange', a, i, d), [action, index, data]);
  await waitFor(async () => (await page.locator('#lbPhotoInfo').textContent())?.includes(`${count} photos added`), `${count} pages`);
}

test('a file the project names is served by range, and refused once its page is removed', async () => {
  assert.equal((await fetchRange(own)).status, 403, 'not named yet');
  // A seventh page, a copy of the last one with the user's own picture as its background.
  const fragment = await page.evaluate((file) => {
    const doc = window.leafwright.pagesTab.doc;
    const pages = doc.querySelectorAll('Project > BookPages > TBookPage');
    const copy = pages[pages.length - 1].cloneNode(true);
    const background = [...copy.children].find((node) => node.nodeName === 'Background');
    background.setAttribute('SrcFileName', file);
    background.setAttribute('UseFile', 'True');
    return new XMLSerializer().serializeToString(copy);
  }, own);
  await pageListChange('add', 6, fragment, 7);
  const served = await fetchRange(own);
  assert.equal(served.status, 206);
  assert.equal(served.range, `bytes 0-7/${fs.statSync(own).size}`);
  assert.deepEqual(served.first, [0x89, 0x50, 0x4e, 0x47], 'the PNG itself');

  await pageListChange('remove', 6, '', 6);
  assert.equal((await fetchRange(own)).status, 403, 'refused once no page names it');
  assert.equal((await fetchRange(other)).status, 403, 'a file the project never named');
  const log = host.logText();
  assert.match(log, /refused GET \/media .*My Paper\.png: not a file of the project or the temp folder/);
});

test('a file the user chose in the host\'s dialog may be read for the rest of the run', async () => {
  assert.equal((await fetchRange(other)).status, 403);
  await page.evaluate(() => window.leafwright.bridge.call('f2d_FileDialogClick', 'd2f_SendFilePath2Flash', 'BackCoverBg'));
  const dialog = page.locator('.host-form[data-kind="openDialog"]');
  await dialog.waitFor();
  await dialog.locator('[data-control="fileName"]').fill(other);
  await dialog.locator('[data-control="btnOK"]').click();
  await dialog.waitFor({ state: 'detached' });
  await waitFor(async () => (await fetchRange(other)).status === 206, 'the chosen file served');
  const copy = await page.evaluate(() => window.leafwright.pagesTab.doc.querySelector('Project > BackCover > Background')?.getAttribute('SrcFileName') ?? '');
  assert.notEqual(copy, other, 'the back-cover choice names nothing in the project');
});
