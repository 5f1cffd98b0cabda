// Makes published books for the player tests and benchmark: page images drawn with ImageMagick,
// a project file naming them, the package built by the real package tool (lw_pack) and the
// book's HTML page filled in from the installed page template, as publishing does.
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);
const FONT = '/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf';

export function programDir() {
  const dir = process.env.LW_PROGRAM_DIR;
  if (!dir) throw new Error('LW_PROGRAM_DIR is not set');
  return dir;
}

export function buildDir() {
  return process.env.LW_BUILD_DIR || path.dirname(programDir());
}

const COLOURS = [
  ['#1d4e89', '#7fb7e6'], ['#8a2d3b', '#f0a3a3'], ['#2f6b3a', '#a6dcae'], ['#6b4f1d', '#f2d49b'],
  ['#4b2d73', '#c9b3ef'], ['#1f5f5b', '#9fe0d9'], ['#7a3b12', '#f5b98a'], ['#333333', '#bbbbbb'],
];

// Draws one page image: a coloured gradient with a large label.
export async function drawPage(file, label, index, { width = 800, height = 1000 } = {}) {
  const [from, to] = COLOURS[index % COLOURS.length];
  const args = ['-size', `${width}x${height}`, `gradient:${from}-${to}`];
  if (existsSync(FONT)) {
    args.push('-font', FONT, '-gravity', 'center', '-fill', 'white', '-pointsize', String(Math.round(height / (label.length > 3 ? 7 : 4))),
      '-annotate', '0', label);
  }
  args.push('-quality', '82', file);
  await run('convert', args);
}

// The project text of a book with the given page image files.
// `pageBackground` and `stageBackground` are Background elements; a page file of null is a blank page.
// `look` holds more of the project's attributes and elements (the thumbnail and contents pages are
// left out unless it asks for them); `audios` is the Audios element (music tracks); `photoAttributes`
// go on every page's Photo and `pagePhotoAttributes[N]` on page N's only, `coverTexts` is the front
// cover's Texts element.
export function projectText({ pageFiles, coverFile, backFile, title = 'Test Book', settings = '',
  pageBackground = '', stageBackground = '<Background Color="2763306" Alpha="10"/>',
  projectAttributes = 'UseThumbPage="False"', titleAttributes = '', elements = '', audios = '<Audios/>',
  photoAttributes = '', pagePhotoAttributes = {}, coverTexts = '' }) {
  const photo = (file, more = '') => (file
    ? `<Photo SrcFileName="${file}" ModifiedFileName="${file}" FileType="photo" Caption="${path.basename(file)}" ${more}/>`
    : '<Photo/>');
  const attributesOf = (number) => [photoAttributes, pagePhotoAttributes[number]].filter(Boolean).join(' ');
  const pages = pageFiles.map((file, i) => `<TBookPage>${pageBackground}${photo(file, attributesOf(i + 1))}</TBookPage>`).join('\n    ');
  return `<?xml version="1.0" encoding="UTF-8"?>
<Project ${projectAttributes}>
  ${stageBackground}
  <Cover><Background Color="1981066"/>${photo(coverFile)}${coverTexts}</Cover>
  <BackCover><Background Color="1981066"/>${photo(backFile)}</BackCover>
  <BookPages>
    ${pages}
  </BookPages>
  ${audios}
  <TitleText Text="${title}" FontSize="20" FontColor="15658734" ${titleAttributes}/>
  <BookSetting SwfWd="900" SwfHt="600" PageWd="400" PageHt="500" ${settings}/>
  ${elements}
</Project>
`;
}

// Publishes a book into `folder`: images, project, package NAME.swf and page NAME.html.
// `pageSize` ({ width, height }) draws the page images smaller than the 800 x 1000 default.
export async function publishBook(folder, {
  name = 'Book', pageCount = 5, distinctImages = pageCount, settings = '', blankPages = [], pageSize, ...look
} = {}) {
  await mkdir(folder, { recursive: true });
  const images = [];
  for (let i = 0; i < Math.min(distinctImages, pageCount); ++i) {
    const file = path.join(folder, `page${i + 1}.jpg`);
    await drawPage(file, String(i + 1), i, pageSize);
    images.push(file);
  }
  const pageFiles = Array.from({ length: pageCount }, (_, i) => (blankPages.includes(i + 1) ? null : images[i % images.length]));
  const coverFile = path.join(folder, 'cover.jpg');
  await drawPage(coverFile, 'Cover', 0);
  const backFile = path.join(folder, 'back.jpg');
  await drawPage(backFile, 'End', 7);
  const projectFile = path.join(folder, `${name}.lwr`);
  await writeFile(projectFile, projectText({ pageFiles, coverFile, backFile, settings, ...look }));
  const packageFile = path.join(folder, `${name}.swf`);
  await run(path.join(buildDir(), 'tools', 'lw_pack'), [projectFile, packageFile,
    '--player', path.join(programDir(), 'res', 'Other', 'Player.swf'),
    '--engine', path.join(programDir(), 'flmres.dat')]);
  const pageFile = path.join(folder, `${name}.html`);
  await writeFile(pageFile, fillPlaceholders(await readFile(path.join(programDir(), 'res', 'Other', 'html.res'), 'utf8'), [
    ['FlipBookTitle', name], ['VidoRada.swf', `${name}.swf`], ['900', '900'], ['600', '600'],
  ]));
  return { packageFile, pageFile, projectFile };
}

// Draws a small two-colour tile for background tests.
export async function drawTile(file) {
  await run('convert', ['-size', '48x48', 'pattern:checkerboard', '-fill', '#c9a86a', '-opaque', 'black', file]);
}

// Replaces the placeholders of the page template from left to right, as publishing does.
export function fillPlaceholders(text, pairs) {
  let out = '';
  for (let i = 0; i < text.length;) {
    const hit = pairs.find(([key]) => text.startsWith(key, i));
    if (hit) {
      out += hit[1];
      i += hit[0].length;
    } else {
      out += text[i++];
    }
  }
  return out;
}
