// A book of many pages for the big-book tests and benchmarks: one small picture made with ffmpeg
// under one name per page, and a project naming them in order, captioned p1, p2, ...
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

// Writes the pictures into `folder`/photos and the project `folder`/Yearbook.lwr; returns its path.
export function makeBigBook(folder, pages) {
  const photos = path.join(folder, 'photos');
  fs.mkdirSync(photos, { recursive: true });
  const first = path.join(photos, 'p1.jpg');
  execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc=s=160x120', '-frames:v', '1', first]);
  const items = [];
  for (let i = 1; i <= pages; i += 1) {
    const file = path.join(photos, `p${i}.jpg`);
    if (i > 1) fs.copyFileSync(first, file);
    const guid = `{${String(i).padStart(8, '0')}-0000-0000-0000-000000000000}`;
    items.push(`<TBookPage><Photo SrcFileName="${file}" Caption="p${i}" GUID="${guid}" FileType="photo"/></TBookPage>`);
  }
  const book = path.join(folder, 'Yearbook.lwr');
  fs.writeFileSync(book, '<?xml version="1.0" encoding="utf-8"?>\n<Project Version="1.0.0.1"><ControlButton SrcFileName="" '
    + `UseBg="False"/><BookPages>${items.join('')}</BookPages></Project>\n`);
  return book;
}
