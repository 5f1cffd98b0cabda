// Starts Debian's Chromium for the player tests and benchmark, and gives each test a fresh
// folder of its own.
import { mkdtemp, mkdir } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

export function launchBrowser() {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
}

export async function freshFolder(prefix) {
  const base = process.env.LW_BUILD_DIR ? path.join(process.env.LW_BUILD_DIR, 'test-tmp') : os.tmpdir();
  await mkdir(base, { recursive: true });
  return mkdtemp(path.join(base, `${prefix}-`));
}

// Where screenshots go: the folder named by LW_PLAYER_SCREENS (to refresh docs/screens), else
// the test's own folder.
export function screenshotPath(folder, name) {
  return path.join(process.env.LW_PLAYER_SCREENS || folder, name);
}

// Waits until the book is drawn (its first view's pages are decoded) or a message is shown.
export async function waitForBook(page) {
  await page.waitForSelector('[data-lw-ready="true"], .lw-message-box', { timeout: 60000 });
}

// Waits until the book shows a view and no leaf is moving.
export async function settledAt(page, expected) {
  await page.waitForFunction((v) => document.getElementById('lw-book').dataset.lwView === v &&
    !document.querySelector('.lw-sheet'), String(expected), { timeout: 30000 });
}
