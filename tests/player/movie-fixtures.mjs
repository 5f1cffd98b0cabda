// Makes books with movie pages for the player tests and benchmark: a video made by ffmpeg (Sorenson
// H.263, or another video kind, with MP3 sound) and converted by the program's own FLV conversion,
// a one-colour movie and a one-shape movie (a look made elsewhere) made by its SWF writer, the
// package built by the package tool and the HTML page (with the SWF playing component beside it
// when the book needs it) written as publishing as HTML does.
import { execFile } from 'node:child_process';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { buildDir, drawPage } from './book-fixtures.mjs';

const run = promisify(execFile);
const tool = (name) => path.join(buildDir(), 'tools', name);

// An FLV of `seconds` at `size` and 15 frames per second in the video kind ffmpeg calls `codec`,
// converted into `swf`.
export async function makeVideoMovie(folder, name, { seconds = 8, size = '320x240', codec = 'flv1' } = {}) {
  const flv = path.join(folder, `${name}.flv`);
  const swf = path.join(folder, `${name}.swf`);
  await mkdir(folder, { recursive: true });
  await run('ffmpeg', ['-nostdin', '-v', 'error', '-y', '-f', 'lavfi', '-i', `testsrc2=size=${size}:rate=15`,
    '-f', 'lavfi', '-i', 'sine=frequency=440:sample_rate=22050', '-t', String(seconds),
    '-c:v', codec, ...(codec === 'flv1' ? ['-q:v', '4'] : []), '-c:a', 'libmp3lame', '-ar', '22050', '-b:a', '64k', '-f', 'flv', flv]);
  await run(tool('lw_movie'), ['video', flv, swf]);
  return { flv, swf };
}

// A movie of one colour (RRGGBB) with its own stage size.
export async function makeColourMovie(folder, name, colour, width, height) {
  const swf = path.join(folder, `${name}.swf`);
  await mkdir(folder, { recursive: true });
  await run(tool('lw_movie'), ['colour', colour, String(width), String(height), '24', swf]);
  return swf;
}

// A movie of one shape, as a scene effect or button set made elsewhere would be: a WIDTH x HEIGHT
// stage of colour `stage` whose left half is a rectangle of colour `shape`; with `command` its
// first frame sends that fscommand.
export async function makeShapeMovie(folder, name, { stage, shape, width, height, command = '' }) {
  const swf = path.join(folder, `${name}.swf`);
  await mkdir(folder, { recursive: true });
  await run(tool('lw_movie'), ['shape', stage, shape, String(width), String(height), swf, ...(command ? [command] : [])]);
  return swf;
}

// Photo elements as the importer leaves them.
export const photos = {
  image: (file) => `<Photo SrcFileName="${file}" ModifiedFileName="${file}" FileType="photo" Caption="${path.basename(file)}"/>`,
  video: ({ flv, swf }) => `<Photo SrcFileName="${flv}" ModifiedFileName="${swf}" FileType="flv" Caption="${path.basename(flv)}"/>`,
  swf: (file) => `<Photo SrcFileName="${file}" ModifiedFileName="" FileType="swf" Caption="${path.basename(file)}"/>`,
};

// Publishes a book whose pages are the given Photo elements, with `elements` (project elements such
// as its scene effect and control bar) added; returns the package and page files.
export async function publishMovieBook(folder, name, pagePhotos, { elements = '' } = {}) {
  await mkdir(folder, { recursive: true });
  const cover = path.join(folder, 'cover.jpg');
  await drawPage(cover, 'Cover', 0, { width: 400, height: 500 });
  const pages = pagePhotos.map((photo) => `<TBookPage><Background Color="16777215"/>${photo}</TBookPage>`).join('\n    ');
  const projectFile = path.join(folder, `${name}.lwr`);
  await writeFile(projectFile, `<?xml version="1.0" encoding="UTF-8"?>
<Project UseThumbPage="False">
  <Background Color="2763306" Alpha="10"/>
  <Cover><Background Color="1981066"/>${photos.image(cover)}</Cover>
  <BackCover><Background Color="1981066"/><Photo/></BackCover>
  <BookPages>
    ${pages}
  </BookPages>
  <Audios/>
  <TitleText Text="${name}" FontSize="20" FontColor="15658734"/>
  <BookSetting SwfWd="900" SwfHt="600" PageWd="400" PageHt="500"/>
  ${elements}
</Project>
`);
  const packageFile = path.join(folder, `${name}.swf`);
  await run(tool('lw_pack'), [projectFile, packageFile, '--html']);
  return { packageFile, pageFile: path.join(folder, `${name}.html`) };
}
