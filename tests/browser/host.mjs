// Starts the real host for browser tests: a private program folder (the executable hard-linked or
// copied, the installation folders linked) so each test has its own Log/ and Temp/, the process
// `leafwright --no-browser --port 0`, its "Editor:" line, and Chromium.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { chromium } from 'playwright-core';

const START_TIMEOUT_MS = 60_000;

export const chromiumOptions = {
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
};

function programDir() {
  const dir = process.env.LW_PROGRAM_DIR;
  if (!dir || !fs.existsSync(path.join(dir, 'leafwright'))) {
    throw new Error(`LW_PROGRAM_DIR must name the program folder with the leafwright executable (got '${dir}')`);
  }
  return dir;
}

function tempRoot() {
  const build = process.env.LW_BUILD_DIR;
  const root = build ? path.join(build, 'test-tmp') : os.tmpdir();
  fs.mkdirSync(root, { recursive: true });
  return root;
}

// A program folder of its own: leafwright beside links to the shared installation files; the
// folders named in `copied` are copied instead (a test that writes into them, such as res/).
export function makeProgramFolder(name, { copied = [] } = {}) {
  const source = programDir();
  const folder = fs.mkdtempSync(path.join(tempRoot(), `browser-${name}-`));
  const exe = path.join(folder, 'leafwright');
  try {
    fs.linkSync(path.join(source, 'leafwright'), exe);
  } catch {
    fs.copyFileSync(path.join(source, 'leafwright'), exe);
    fs.chmodSync(exe, 0o755);
  }
  for (const entry of fs.readdirSync(source)) {
    if (entry === 'leafwright' || entry === 'Log' || entry === 'Temp') continue;
    if (copied.includes(entry)) fs.cpSync(path.join(source, entry), path.join(folder, entry), { recursive: true, dereference: true });
    else fs.symlinkSync(path.join(source, entry), path.join(folder, entry));
  }
  return folder;
}

// The environment of one host: its own runtime folder (so its single-instance lock is its own),
// data folder and home, all inside its program folder.
export function hostEnvironment(folder) {
  const runtime = path.join(folder, 'run');
  fs.mkdirSync(runtime, { recursive: true, mode: 0o700 });
  for (const sub of ['data', 'home']) fs.mkdirSync(path.join(folder, sub), { recursive: true });
  return {
    ...process.env,
    XDG_RUNTIME_DIR: runtime,
    XDG_DATA_HOME: path.join(folder, 'data'),
    XDG_CONFIG_HOME: path.join(folder, 'home', '.config'),
    HOME: path.join(folder, 'home'),
  };
}

// Runs the host; resolves with { url, port, token, folder, env, process, logText(), stop() }.
// `options.copied`: installation folders the host gets a copy of (see makeProgramFolder);
// `options.prepare(folder)` runs before the host starts.
export async function startHost(name, extraArgs = [], options = {}) {
  const folder = makeProgramFolder(name, options);
  await options.prepare?.(folder);
  const env = hostEnvironment(folder);
  const child = spawn(path.join(folder, 'leafwright'), ['--no-browser', '--port', '0', ...extraArgs], {
    stdio: ['ignore', 'pipe', 'pipe'],
    env,
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const lines = readline.createInterface({ input: child.stdout });
  const stdoutLines = [];
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no Editor line within ${START_TIMEOUT_MS} ms; stderr: ${stderr}`)),
      START_TIMEOUT_MS);
    lines.on('line', (line) => {
      stdoutLines.push(line);
      const match = /^Editor: (http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]{32})$/.exec(line);
      if (match) {
        clearTimeout(timer);
        resolve(match[1]);
      }
    });
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`leafwright ended with ${code} before its Editor line; stderr: ${stderr}`));
    });
  });
  const parsed = new URL(url);
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  return {
    url,
    port: Number(parsed.port),
    token: parsed.searchParams.get('token'),
    folder,
    env,
    process: child,
    stdoutLines,
    exited,
    logText: () => fs.readFileSync(path.join(folder, 'Log', 'log1.txt'), 'utf8'),
    async stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      return exited;
    },
  };
}

// Waits until `predicate()` holds, checking every 50 ms (a poll, not a timed sleep).
export async function waitFor(predicate, what, timeoutMs = 30_000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    if (await predicate()) return;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Opens the editor of a host in a new page of `browser` and waits for the splash to close; the
// page's script errors collect in `page.errors`.
export async function openEditor(browser, host, viewport) {
  const page = await browser.newPage({ viewport });
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(host.url, { timeout: 60_000 });
  await page.waitForFunction(() => document.body.dataset.splash === 'closed', null, { timeout: 30_000 });
  return page;
}

// Opens the editor of a host in a new page and adds files as pages through the host's open
// dialog (their full paths typed into its file-name box).
export async function addPagesThroughDialog(browser, host, files) {
  const page = await browser.newPage();
  await page.goto(host.url, { timeout: 60_000 });
  await page.locator('#mainWindow[data-editor-ready="true"]').waitFor({ timeout: 30_000 });
  await page.locator('#btnAddPhoto').click();
  const dialog = page.locator('.host-form[data-kind="openDialog"]');
  await dialog.waitFor({ timeout: 30_000 });
  await dialog.locator('[data-control="fileName"]').fill(files.map((file) => `"${file}"`).join(' '));
  await dialog.locator('[data-control="btnOK"]').click();
  return page;
}

export async function launchChromium() {
  return chromium.launch(chromiumOptions);
}

// Where the tests put the screenshots shown in docs/screens: $LW_SCREENS_DIR when set (run with
// LW_SCREENS_DIR=$PWD/docs/screens to refresh them), else a folder of the build, so that a test
// run leaves the checkout as it was.
export function screensFolder() {
  const folder = process.env.LW_SCREENS_DIR || path.join(process.env.LW_BUILD_DIR || os.tmpdir(), 'screens');
  fs.mkdirSync(folder, { recursive: true });
  return folder;
}

// Saves a screenshot as NAME.png in $LW_SCREENS_DIR when that is set (to refresh docs/screens).
export async function snapScreen(page, name) {
  const screens = process.env.LW_SCREENS_DIR;
  if (!screens) return;
  fs.mkdirSync(screens, { recursive: true });
  await page.screenshot({ path: path.join(screens, `${name}.png`) });
}

// Publishes the editor's book as an HTML page from the Publish tab with the dialog's own folder
// and name; returns the folder and the page's file name.
export async function publishHtml(page) {
  await page.locator('button.main-tab[data-tab="2"]').click();
  await page.locator('button[data-export-type="ExportType_Html"]').click();
  await page.locator('input[name="tFileName"]').waitFor({ state: 'visible' });
  const folder = await page.locator('input[name="tFilePath"]').inputValue();
  await page.locator('button[data-control="btnPublish"]').click();
  await page.getByText('Published successfully', { exact: false }).waitFor({ timeout: 120000 });
  await page.locator('.host-form[data-kind="messageBox"] button[data-control="cancel"]').click();
  const written = fs.readdirSync(folder).find((entry) => entry.endsWith('.html'));
  if (!written) throw new Error(`no HTML page in ${folder}`);
  return { folder, written };
}

// Answers the host's message box: checks its text, presses `button` ("ok", "yes", "no", "cancel").
export async function answerBox(page, expected, button) {
  const box = page.locator('.host-form[data-kind="messageBox"]');
  await box.waitFor({ timeout: 30_000 });
  assert.equal(await box.locator('.message-text').textContent(), expected);
  await box.locator(`button[data-control="${button}"]`).click();
  await box.waitFor({ state: 'detached', timeout: 30_000 });
}

// Marks the project modified and waits until the host has taken it: the change and a log marker
// go over the same socket and are run in order.
let markers = 0;
export async function markModified(page, host) {
  const marker = `[test]: modified ${++markers}`;
  await page.evaluate((m) => {
    window.leafwright.bridge.call('f2d_projectChange');
    window.leafwright.bridge.call('flashLog2Host', m);
  }, marker);
  await waitFor(() => host.logText().includes(marker), 'the host to take the change');
}

// Starts the program a second time with `args` (as a double-click would); resolves with its exit
// code and everything it printed.
export function runSecondStart(host, args, cwd = undefined) {
  const child = spawn(path.join(host.folder, 'leafwright'), args, { env: host.env, cwd, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout.on('data', (chunk) => { output += chunk; });
  child.stderr.on('data', (chunk) => { output += chunk; });
  return new Promise((resolve) => child.on('exit', (code) => resolve({ code, output })));
}

// Small single-colour photos made with ffmpeg in `folder`: [name, colour, size] each; their paths.
export function makePhotos(folder, photos) {
  fs.mkdirSync(folder, { recursive: true });
  return photos.map(([name, color, size]) => {
    const file = path.join(folder, name);
    execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', `color=c=${color}:s=${size}`, '-frames:v', '1', file]);
    return file;
  });
}

// Drags the page at `from` in the Pages tab onto the front of the page at `to`.
export async function dragPage(page, from, to) {
  const items = page.locator('#pageList .page-item');
  const start = await items.nth(from).locator('.page-thumb').boundingBox();
  const end = await items.nth(to).locator('.page-thumb').boundingBox();
  await page.mouse.move(start.x + start.width / 2, start.y + start.height / 2);
  await page.mouse.down();
  await page.mouse.move(start.x + start.width / 2 - 20, start.y + start.height / 2, { steps: 4 });
  await page.mouse.move(end.x + 5, end.y + end.height / 2, { steps: 8 });
  await page.mouse.up();
}

// Resolves with the pages of the next project the host sends with the request `request`: for each
// page its Photo's attributes named in `names`. Ask before the action that makes the host send it.
export function nextSentPages(page, request, names) {
  return page.evaluate(([name, attributes]) => new Promise((resolve) => {
    const bridge = window.leafwright.bridge;
    const previous = bridge.handlers.get(name);
    bridge.on(name, (xml) => {
      previous?.(xml);
      bridge.on(name, previous);
      const doc = new DOMParser().parseFromString(xml, 'application/xml');
      resolve([...doc.querySelectorAll('Project > BookPages > * > Photo')]
        .map((photo) => Object.fromEntries(attributes.map((attribute) => [attribute, photo.getAttribute(attribute)]))));
    });
  }), [request, names]);
}

// Sets a colour input as a user's pick does (the input, then its change).
export async function pickColour(locator, value) {
  await locator.evaluate((input, v) => {
    input.value = v;
    input.dispatchEvent(new Event('input', { bubbles: true }));
    input.dispatchEvent(new Event('change', { bubbles: true }));
  }, value);
}
