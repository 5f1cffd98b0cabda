// Starts the real host for browser tests: a private program folder (the executable hard-linked or
// copied, the installation folders linked) so each test has its own Log/ and Temp/, the process
// `leafwright --no-browser --port 0`, its "Editor:" line, and Chromium.
import { spawn } from 'node:child_process';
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

// A program folder of its own: leafwright beside links to the shared installation files.
export function makeProgramFolder(name) {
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
    fs.symlinkSync(path.join(source, entry), path.join(folder, entry));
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
export async function startHost(name, extraArgs = []) {
  const folder = makeProgramFolder(name);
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

export async function launchChromium() {
  return chromium.launch(chromiumOptions);
}
