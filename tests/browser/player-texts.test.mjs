// What the player draws of a book's words and links: text elements of the cover and the pages in
// their styles (as text, never as markup; any script, any length), selectable and with their links;
// a picture where the editor placed it; a page link that opens in its target while the page's
// edge still turns; the logo at its anchor with its size, transparency and link; and a logo file
// that is no picture showing nothing. Links that are not web or mail addresses are never followed.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import path from 'node:path';
import { promisify } from 'node:util';
import { after, before, test } from 'node:test';
import { publishBook } from '../player/book-fixtures.mjs';
import { freshFolder, launchBrowser, screenshotPath, settledAt, waitForBook } from '../player/browser-session.mjs';
import { startStaticServer } from '../player/static-server.mjs';

const run = promisify(execFile);

let browser;
let folder;

before(async () => {
  folder = await freshFolder('player-texts');
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

const escape = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
const textElement = (attributes) => `<TText ${Object.entries(attributes).map(([k, v]) => `${k}="${escape(String(v))}"`).join(' ')}/>`;

const MARKUP = '<b>not bold</b> & <img src=x onerror="window.hacked=1">';
const ARABIC = 'مرحبا بالعالم';
const EMOJI = 'Books 📚✨';
const LONG = 'word '.repeat(2000).trim();

// Opens a published book with window.open recorded instead of run.
async function openBook(dir, name) {
  const server = await startStaticServer(dir);
  const page = await browser.newPage({ viewport: { width: 1100, height: 700 } });
  await page.addInitScript(() => {
    window.opened = [];
    window.open = (url, target) => { window.opened.push([url, target]); return null; };
  });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${server.url}${name}.html`);
  await waitForBook(page);
  return { page, errors, close: async () => { await page.close(); await server.close(); } };
}

// A box of an element in page pixels of the face that holds it.
function boxInFace(locator) {
  return locator.evaluate((e) => {
    const face = e.closest('.lw-face');
    const scale = face.getBoundingClientRect().width / face.offsetWidth;
    const a = e.getBoundingClientRect();
    const f = face.getBoundingClientRect();
    return { x: Math.round((a.left - f.left) / scale), y: Math.round((a.top - f.top) / scale),
      width: Math.round(a.width / scale), height: Math.round(a.height / scale) };
  });
}

test('texts of the cover and the pages, placed pictures, page links and the logo', async () => {
  const dir = path.join(folder, 'words');
  const logoFile = path.join(folder, 'logo.png');
  await run('convert', ['-size', '200x100', 'xc:#d02020', logoFile]);
  await publishBook(dir, {
    name: 'words', pageCount: 2,
    coverTexts: `<Texts>${textElement({ Text: 'Cover Heading', X: 40, Y: 60, FontName: 'Georgia', FontSize: 30,
      FontColor: 0xFFCC00, Bold: 'True', Italic: 'True', UnderLine: 'True', TextAlign: 'center', URL: 'https://example.org/cover' })}</Texts>`,
    pageBackground: `<Background Color="16119285"/><Texts>${[
      textElement({ Text: MARKUP, X: 10, Y: 20, FontName: 'Courier New', FontSize: 14, FontColor: 0x0000FF }),
      textElement({ Text: ARABIC, X: 10, Y: 60, FontSize: 18 }),
      textElement({ Text: EMOJI, X: 10, Y: 100, FontName: 'Comic Sans MS', FontSize: 16 }),
      textElement({ Text: LONG, X: 10, Y: 140 }),
      textElement({ Text: 'Script link', X: 10, Y: 180, URL: 'javascript:window.hacked=2' }),
      textElement({ Text: 'Data link', X: 10, Y: 210, URL: 'data:text/html,<b>x</b>' }),
    ].join('')}</Texts>`,
    photoAttributes: 'X="50" Y="80" Width="200" Height="150" Rotation="10" URL="https://example.org/page" URLTarget="_self"',
    elements: `<Logo UseLogo="True" FileName="${logoFile}" URL="www.example.org/logo" AnchorX="right" AnchorY="top"
      AnchorXValue="20" AnchorYValue="30" Width="100" Height="50" Alpha="5"/>`,
  });
  const { page, errors, close } = await openBook(dir, 'words');
  try {
    // The cover's heading in its style, as a link in a new window.
    const heading = page.locator('.lw-face-cover .lw-text');
    assert.equal(await heading.textContent(), 'Cover Heading');
    assert.equal(await heading.getAttribute('href'), 'https://example.org/cover');
    assert.equal(await heading.getAttribute('target'), '_blank');
    const style = await heading.evaluate((e) => {
      const s = getComputedStyle(e);
      return { color: s.color, weight: s.fontWeight, italic: s.fontStyle, underline: s.textDecorationLine,
        family: s.fontFamily, size: s.fontSize, align: s.textAlign };
    });
    assert.deepEqual(style, { color: 'rgb(255, 204, 0)', weight: '700', italic: 'italic', underline: 'underline',
      family: 'Georgia, "DejaVu Serif", serif', size: '30px', align: 'center' });
    assert.deepEqual(await boxInFace(heading).then(({ x, y }) => ({ x, y })), { x: 40, y: 60 });

    // The logo: top right, 20 and 30 pixels in, at its size, half transparent, with its link.
    const logo = page.locator('.lw-logo');
    await logo.waitFor();
    assert.equal(await logo.getAttribute('href'), 'http://www.example.org/logo');
    const placed = await logo.evaluate((e) => ({ left: e.offsetLeft, top: e.offsetTop, width: e.offsetWidth, height: e.offsetHeight,
      opacity: getComputedStyle(e).opacity, stageWidth: e.parentElement.offsetWidth }));
    assert.deepEqual(placed, { left: 900 - 100 - 20, top: 30, width: 100, height: 50, opacity: '0.5', stageWidth: 900 });
    await page.screenshot({ path: screenshotPath(folder, 'player-texts-cover.png') });

    await page.keyboard.press('ArrowRight');
    await settledAt(page, 1);
    const texts = page.locator('.lw-left .lw-text');
    assert.equal(await texts.count(), 6);
    // Markup stays text: no element made from it, no script run.
    assert.equal(await texts.nth(0).textContent(), MARKUP);
    assert.equal(await texts.nth(0).evaluate((e) => e.children.length), 0);
    assert.equal(await page.evaluate(() => window.hacked), undefined);
    assert.equal(await texts.nth(1).textContent(), ARABIC);
    assert.equal(await texts.nth(1).evaluate((e) => getComputedStyle(e).direction), 'rtl');
    assert.equal(await texts.nth(2).textContent(), EMOJI);
    assert.equal(await texts.nth(3).textContent(), LONG);
    // Links that are no web address are drawn as plain text.
    for (const i of [4, 5]) {
      assert.equal(await texts.nth(i).evaluate((e) => e.tagName), 'DIV');
      assert.equal(await texts.nth(i).getAttribute('href'), null);
    }
    // A text can be selected.
    assert.equal(await texts.nth(2).evaluate((e) => getComputedStyle(e).userSelect), 'text');

    // The picture where the editor put it (rotation about its top left corner).
    const picture = page.locator('.lw-left .lw-photo');
    assert.deepEqual(await picture.evaluate((e) => ({ left: e.offsetLeft, top: e.offsetTop, width: e.offsetWidth, height: e.offsetHeight,
      transform: e.style.transform })), { left: 50, top: 80, width: 200, height: 150, transform: 'rotate(10deg)' });
    await page.screenshot({ path: screenshotPath(folder, 'player-texts-page.png') });

    // A tap on the picture opens the page link in its target and does not turn the page.
    const link = page.locator('.lw-right .lw-photo-link');
    const box = await link.boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await page.waitForFunction(() => window.opened.length === 1);
    assert.deepEqual(await page.evaluate(() => window.opened), [['https://example.org/page', '_self']]);
    await page.waitForTimeout(300);
    assert.equal(await page.locator('#lw-book').getAttribute('data-lw-view'), '1');
    // The page's outer edge still turns it, without opening the link.
    const book = await page.locator('.lw-book').boundingBox();
    await page.mouse.click(book.x + book.width - 6, book.y + book.height / 2);
    await settledAt(page, 2);
    assert.equal(await page.evaluate(() => window.opened.length), 1);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('a logo file that is no picture, and a hidden logo, show nothing and report nothing', async () => {
  const notPicture = path.join(folder, 'logo.png.txt');
  await run('sh', ['-c', `printf 'not a picture' > '${notPicture}'`]);
  const fakePng = path.join(folder, 'fake.png');
  await run('sh', ['-c', `printf 'not a picture either' > '${fakePng}'`]);
  const cases = [
    ['not-image', `<Logo UseLogo="True" FileName="${notPicture}"/>`],
    ['broken-png', `<Logo UseLogo="True" FileName="${fakePng}" URL="https://example.org/"/>`],
    ['unused', `<Logo UseLogo="False" FileName="${fakePng}"/>`],
  ];
  for (const [name, logo] of cases) {
    const dir = path.join(folder, name);
    await publishBook(dir, { name, pageCount: 2, elements: logo });
    const { page, errors, close } = await openBook(dir, name);
    try {
      await page.waitForTimeout(300);
      assert.equal(await page.locator('.lw-logo').count(), 0, name);
      assert.equal(await page.locator('.lw-message-box, .lw-face-note').count(), 0, name);
      assert.deepEqual(errors, [], name);
    } finally {
      await close();
    }
  }
});
