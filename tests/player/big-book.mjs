// A published book of many pages for the player's big-book test and benchmark: small page
// pictures, the thumbnail and contents pages, the installed control bar (its buttons and pictures
// are published last, at the package's end), quick turns. Also: where each picture lies in the
// package, and a page script that counts the object URLs the player keeps alive and finds those
// the document still names after they were revoked.
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { buildDir, programDir, publishBook } from './book-fixtures.mjs';

const run = promisify(execFile);

// An installed button set and bar pictures, when the program folder has them.
function controlBar() {
  const file = (relative) => path.join(programDir(), relative);
  const set = file('res/ControlBar/Button/Classic-BlackZoom.swf');
  const top = file('res/ControlBar/Background/01/top.png');
  const bottom = file('res/ControlBar/Background/01/bottom.png');
  if (![set, top, bottom].every(existsSync)) return '';
  return `<ControlButton SrcFileName="${set}" UseBg="True"><TopBackground SrcFileName="${top}" UseFile="True"/>` +
    `<BottomBackground SrcFileName="${bottom}" UseFile="True"/></ControlButton>`;
}

export async function publishBigBook(folder, pageCount) {
  return publishBook(folder, {
    name: 'Yearbook',
    pageCount,
    distinctImages: 8,
    pageSize: { width: 240, height: 300 },
    projectAttributes: 'UseThumbPage="True"',
    settings: 'FlipAPageTime="200"',
    elements: controlBar(),
  });
}

// The package's layout (lw_pack --info) and the place of every picture by its file name, the
// pages' pictures in book order: { layout, cover, back, pages: [{ position, size }] } with
// positions from the package's start.
export async function picturePlaces(packageFile) {
  const layout = JSON.parse((await run(path.join(buildDir(), 'tools', 'lw_pack'), ['--info', packageFile])).stdout);
  const bytes = await readFile(packageFile);
  const project = bytes.subarray(layout.projectOffset, layout.projectOffset + layout.projectLength).toString('utf8');
  const places = { layout, cover: null, back: null, pages: [] };
  const pattern = /<Photo [^>]*ModifiedFileName="([^"]+)"[^>]*>\s*<StreamInfo Position="(\d+)" Size="(\d+)"/g;
  for (const match of project.matchAll(pattern)) {
    const place = { position: layout.resourceBlockOffset + Number(match[2]), size: Number(match[3]) };
    const name = path.basename(match[1]);
    if (name === 'cover.jpg') places.cover = place;
    else if (name === 'back.jpg') places.back = place;
    else places.pages.push(place);
  }
  return places;
}

// The byte span [from, to) a logged Range request read from a file of `size` bytes.
export function spanOf(entry, size) {
  const [first, last] = entry.range.replace('bytes=', '').split('-');
  if (first === '') return { from: size - Number(last), to: size };
  return { from: Number(first), to: last === '' ? size : Number(last) + 1 };
}

// Run in the page before its scripts: counts object URLs made and revoked, and the most alive at once.
export function countObjectUrls() {
  const alive = new Set();
  const counts = { made: 0, revoked: 0, most: 0 };
  const make = URL.createObjectURL.bind(URL);
  const revoke = URL.revokeObjectURL.bind(URL);
  URL.createObjectURL = (object) => {
    const url = make(object);
    alive.add(url);
    counts.made += 1;
    counts.most = Math.max(counts.most, alive.size);
    return url;
  };
  URL.revokeObjectURL = (url) => {
    if (alive.delete(url)) counts.revoked += 1;
    revoke(url);
  };
  window.lwObjectUrls = () => ({ ...counts, alive: alive.size });
  // The object URLs the document's pictures and backgrounds name that are no longer alive.
  window.lwDeadObjectUrls = () => {
    const named = [];
    for (const element of document.getElementsByTagName('*')) {
      if (element.src?.startsWith('blob:')) named.push(element.src);
      for (const match of (element.style?.backgroundImage || '').matchAll(/url\("?(blob:[^")]+)"?\)/g)) named.push(match[1]);
    }
    return named.filter((url) => !alive.has(url));
  };
}
