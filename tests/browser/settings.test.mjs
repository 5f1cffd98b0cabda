// The book settings and music dialogs in a real Chromium against the real host: the Design tab's
// buttons open them, Apply is enabled by a change and tells the editor at once, OK writes the
// output settings, a size that is not a whole number is refused with the dialog left open, and the
// music dialog's OK reports the track to the editor.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchChromium, startHost } from './host.mjs';

const VIEWPORT = { width: 1000, height: 720 };
let browser;
let host;
let page;

before(async () => {
  browser = await launchChromium();
  host = await startHost('settings');
  page = await browser.newPage({ viewport: VIEWPORT });
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(host.url, { timeout: 60_000 });
  await page.waitForFunction(() => document.body.dataset.splash === 'closed', null, { timeout: 30_000 });
  await page.locator('#btnBookSettings').waitFor({ state: 'attached' });
});

after(async () => {
  await browser?.close();
  await host?.stop();
});

// The Design tab's buttons (the tab itself opens only on a book with pages).
const press = (id) => page.evaluate((button) => document.getElementById(button).click(), id);
const dialog = (kind) => page.locator(`.host-form[data-kind="${kind}"]`);

test('advanced settings: Apply starts disabled, a change enables it, Apply tells the editor', async () => {
  await press('btnBookAdvSettings');
  const form = dialog('advSetting');
  await form.waitFor();
  assert.equal(await form.locator('.chrome-caption').textContent(), 'Book Advanced Settings');
  const apply = form.locator('[data-control="btnApply"]');
  assert.equal(await apply.isDisabled(), true, 'filling the controls is not a change');
  assert.equal(await form.locator('[data-control="rbMouseDrag"]').isChecked(), true);
  await form.locator('input[name="tbPageSlope"]').fill('4');
  assert.equal(await form.locator('.settings-slider-value').textContent(), '4');
  assert.equal(await apply.isDisabled(), false);
  await form.locator('[data-control="cbxUseFlipSound"]').uncheck();
  assert.equal(await form.locator('.settings-panel').evaluate((panel) => panel.disabled), true,
    'the inner panel follows "Use Flip Sound"');
  await apply.click();
  await page.waitForFunction(() => /PageSlope="4"/.test(document.querySelector('#bookSettings').dataset.settings ?? ''));
  assert.match(await page.locator('#bookSettings').getAttribute('data-settings'), /UseFlipSound="False"/);
  // The editor's copy of the project, which the Design preview draws, has the new settings.
  assert.deepEqual(await page.evaluate(() => {
    const setting = window.leafwright.designTab.doc.querySelector('BookSetting');
    return [setting.getAttribute('PageSlope'), setting.getAttribute('UseFlipSound')];
  }), ['4', 'False']);
  await page.waitForFunction(() => document.querySelector('[data-control="btnApply"]')?.disabled === true);
  await form.locator('[data-control="cancel"]').click();
  await form.waitFor({ state: 'detached' });
});

test('output settings: a height that is not a whole number is refused and the dialog stays; OK writes', async () => {
  await press('btnBookSettings');
  const form = dialog('outputSetting');
  await form.waitFor();
  assert.equal(await form.locator('select[name="cbPhotoQuality"]').inputValue(), '900 pixels');
  assert.equal(await form.locator('input[name="seWidth"]').getAttribute('title'), 'Output Swf Width');
  await form.locator('select[name="cbPhotoQuality"]').selectOption('600 pixels');
  await form.locator('[data-control="rbAutoPlay"]').check();
  await form.locator('input[name="seHeight"]').evaluate((input) => { input.type = 'text'; input.value = '6o0'; });
  await form.locator('[data-control="ok"]').click();
  const box = page.locator('.host-form[data-kind="messageBox"]');
  await box.waitFor();
  assert.equal(await box.locator('.message-text').textContent(), 'Height: "6o0" is not a whole number');
  await box.locator('button').first().click();
  await box.waitFor({ state: 'detached' });
  assert.equal(await form.count(), 1, 'the dialog stays open');
  await form.locator('input[name="seHeight"]').fill('640');
  await form.locator('[data-control="ok"]').click();
  await form.waitFor({ state: 'detached' });
  // Opened again, it shows what OK wrote.
  await press('btnBookSettings');
  await form.waitFor();
  assert.equal(await form.locator('select[name="cbPhotoQuality"]').inputValue(), '600 pixels');
  assert.equal(await form.locator('[data-control="rbAutoPlay"]').isChecked(), true);
  assert.equal(await form.locator('input[name="seHeight"]').inputValue(), '640');
  await form.locator('.chrome-close').click();
  await form.waitFor({ state: 'detached' });
});

test('music: unchecking empties the track, OK reports it to the editor', async () => {
  await press('btnMusicEdit');
  const form = dialog('musicEdit');
  await form.waitFor();
  assert.equal(await form.locator('.chrome-caption').textContent(), 'Add Music');
  assert.equal(await form.locator('[data-control="BtnPlay"]').isDisabled(), true);
  assert.equal(await form.locator('[data-control="btnStop"]').isDisabled(), true);
  await form.locator('[data-control="cbxUseMusic"]').uncheck();
  await page.waitForFunction(() => document.querySelector('input[name="btnFileName"]')?.disabled === true);
  await form.locator('[data-control="ok"]').click();
  await form.waitFor({ state: 'detached' });
  await page.waitForFunction(() => document.querySelector('#bookSettings').dataset.music === '');
  assert.equal(await page.locator('#bookMusicSummary').textContent(), 'No music');
  assert.deepEqual(page.errors, []);
});
