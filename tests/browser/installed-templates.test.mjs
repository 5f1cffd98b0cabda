// Save As Template with an installed program folder (marked by installed.txt): the template is
// written to the user's data folder, never into the program folder; the gallery shows it with its
// thumbnail (read through /media, which opens nothing else of that folder) and applies it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launchChromium, openEditor, pickColour, startHost, waitFor } from './host.mjs';

const buildDir = process.env.LW_BUILD_DIR;
let host;
let browser;
let page;

before(async () => {
  const sampleFolder = fs.mkdtempSync(path.join(buildDir, 'test-tmp', 'installed-templates-'));
  const project = path.join(sampleFolder, 'Harbour.lwr');
  execFileSync(path.join(buildDir, 'tools', 'lw_sample'), [path.join(process.cwd(), 'samples', 'photos'), project]);
  host = await startHost('installed-templates', [project], {
    prepare: (folder) => fs.writeFileSync(path.join(folder, 'installed.txt'), 'installed by a package\n'),
  });
  browser = await launchChromium();
  page = await openEditor(browser, host, { width: 1400, height: 900 });
});

after(async () => {
  await browser?.close();
  const ended = await host?.stop();
  assert.equal(ended?.code, 0, 'the host ends cleanly on SIGTERM');
});

function stageColour() {
  return page.evaluate(() => window.leafwright.pagesTab.doc.querySelector('Project > Background')?.getAttribute('Color'));
}

function mediaStatus(file) {
  return page.evaluate(async (p) => (await fetch(`/media?path=${encodeURIComponent(p)}`)).status, file);
}

test('a template saved by an installed program lands in the data folder and is offered and applied from there', async () => {
  const data = path.join(host.env.XDG_DATA_HOME, 'leafwright');
  const userTemplates = path.join(data, 'res', 'Template', 'Custom');
  // The program folder's res/ is the build's own, shared by every test: it must stay as it was.
  const programTemplates = path.join(host.folder, 'res', 'Template', 'Custom');
  const before = fs.existsSync(programTemplates) ? fs.readdirSync(programTemplates) : [];

  await page.locator('button.main-tab[data-tab="1"]').click();
  await page.locator('#customTemplates').waitFor({ state: 'attached' });
  await pickColour(page.locator('input[name="SWFBgColor"]'), '#1f4e79');
  await waitFor(async () => (await stageColour()) === String(0x1f4e79), 'the stage colour in the project');

  await page.locator('#btnFile').click();
  await page.locator('#pmFile [data-item="miSaveStyleAs"]').click();
  const dialog = page.locator('.host-form[data-kind="saveTemplate"]');
  await dialog.waitFor();
  await dialog.locator('input[name="edtFileName"]').fill('Harbour Blue');
  await dialog.locator('[data-control="btnOK"]').click();
  await dialog.waitFor({ state: 'detached' });
  assert.ok(fs.existsSync(path.join(userTemplates, 'Harbour Blue.xml')), 'the style file in the data folder');
  assert.ok(fs.existsSync(path.join(userTemplates, 'Harbour Blue.jpg')), 'its thumbnail beside it');
  assert.deepEqual(fs.existsSync(programTemplates) ? fs.readdirSync(programTemplates) : [], before,
    'nothing written into the program folder');

  const card = page.locator('#customTemplates .template-card[data-template="Harbour Blue"]');
  await card.waitFor({ state: 'visible' });
  const thumbnail = card.locator('img');
  assert.match(await thumbnail.getAttribute('src'), /^\/media\?path=/);
  await card.scrollIntoViewIfNeeded();
  await waitFor(async () => (await thumbnail.evaluate((img) => img.complete && img.naturalWidth)) > 0, 'the thumbnail shown');
  assert.equal(await card.locator('.template-frame.missing').count(), 0);
  // Only the thumbnails are opened: the style file and the rest of the data folder are not served.
  assert.equal(await mediaStatus(path.join(userTemplates, 'Harbour Blue.jpg')), 200);
  for (const file of [path.join(userTemplates, 'Harbour Blue.xml'), path.join(data, 'Templates.xml')]) {
    assert.ok(fs.existsSync(file), file);
    assert.equal(await mediaStatus(file), 403, file);
  }

  // Another stage colour, then the saved template brings its own back.
  await pickColour(page.locator('input[name="SWFBgColor"]'), '#aa3322');
  await waitFor(async () => (await stageColour()) === String(0xaa3322), 'the other stage colour');
  await card.click();
  await page.locator('#customTemplates .template-card[data-template="Harbour Blue"][aria-pressed="true"]').waitFor();
  await waitFor(async () => (await stageColour()) === String(0x1f4e79), 'the template\'s stage colour again');
  assert.deepEqual(page.errors, []);
});
