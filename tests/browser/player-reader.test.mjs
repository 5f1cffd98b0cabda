// The player's package reader run under node against packages made by the real package tool:
// the layout it finds agrees with the host's own reader, resources come out byte for byte with
// neighbours joined into one request, servers without ranges are read whole, and every kind of
// damage gives a message instead of a wrong read.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';
import { PackageReader, TRAILER_LENGTH } from '../../web/player/package.js';
import { ResourceLoader } from '../../web/player/resources.js';
import { FileSource, MemorySource, RangeSource } from '../../web/player/source.js';
import { buildDir, publishBook } from '../player/book-fixtures.mjs';
import { freshFolder } from '../player/browser-session.mjs';
import { startStaticServer } from '../player/static-server.mjs';

const run = promisify(execFile);
let book;
let bytes;
let hostLayout;
let server;

before(async () => {
  const folder = await freshFolder('player-reader');
  book = await publishBook(folder, { name: 'Reader', pageCount: 6, distinctImages: 3 });
  bytes = new Uint8Array(await readFile(book.packageFile));
  hostLayout = JSON.parse((await run(path.join(buildDir(), 'tools', 'lw_pack'), ['--info', book.packageFile])).stdout);
  server = await startStaticServer(folder);
});

after(() => server?.close());

// The resources the project names, by their places in the resource block.
function resourcesOf(projectText) {
  const found = [];
  const pattern = /<Photo [^>]*ModifiedFileName="([^"]+)"[^>]*>\s*<StreamInfo Position="(\d+)" Size="(\d+)"/g;
  for (const match of projectText.matchAll(pattern)) {
    found.push({ name: path.basename(match[1]), file: match[1], position: Number(match[2]), size: Number(match[3]), type: 'image/jpeg' });
  }
  return found;
}

describe('reading a package', () => {
  const sources = [
    ['memory', async () => new MemorySource(bytes, 'Reader.swf')],
    ['a chosen file', async () => new FileSource(new File([bytes], 'Reader.swf'))],
    ['a web server with ranges', async () => RangeSource.open(`${server.url}Reader.swf`, TRAILER_LENGTH)],
  ];
  for (const [name, open] of sources) {
    test(`from ${name}: the parts lie where the host's reader finds them`, async () => {
      const reader = await PackageReader.open(await open());
      const { layout } = reader;
      assert.equal(layout.movieLength, hostLayout.playerLength);
      assert.equal(layout.engineOffset, hostLayout.flipShowOffset);
      assert.equal(layout.engineLength, hostLayout.flipShowLength);
      assert.equal(layout.projectOffset, hostLayout.projectOffset);
      assert.equal(layout.projectLength, hostLayout.projectLength);
      assert.equal(layout.resourceBase, hostLayout.resourceBlockOffset);
      assert.equal(layout.resourceLength, hostLayout.resourceBlockLength);
      assert.match(await reader.engineText(), /startBook/);
      assert.match(await reader.projectText(), /^<\?xml[^>]*>\s*<Project /);
    });
  }

  test('resources come out byte for byte, neighbours read with one request', async () => {
    const source = await RangeSource.open(`${server.url}Reader.swf`, TRAILER_LENGTH);
    const reader = await PackageReader.open(source);
    const wanted = resourcesOf(await reader.projectText());
    assert.equal(wanted.length, 8); // cover, six pages, back cover
    const before = source.requests;
    const loader = new ResourceLoader((offset, length) => source.read(offset, length),
      reader.layout.resourceBase, reader.layout.resourceLength);
    await loader.load(wanted.slice(1, 4));
    assert.equal(source.requests - before, 1);
    for (const resource of wanted.slice(1, 4)) {
      const blob = await (await fetch(await loader.url(resource))).arrayBuffer();
      assert.deepEqual(new Uint8Array(blob), new Uint8Array(await readFile(resource.file)));
    }
    loader.close();
  });

  test('a resource placed beyond the resource block is refused, the others still load', async () => {
    const reader = await PackageReader.open(new MemorySource(bytes, 'Reader.swf'));
    const loader = new ResourceLoader((o, l) => reader.bytes(o, l), reader.layout.resourceBase, reader.layout.resourceLength);
    const good = resourcesOf(await reader.projectText())[0];
    const bad = { name: 'far.jpg', position: reader.layout.resourceLength - 10, size: 11 };
    const results = await loader.load([good, bad]);
    assert.equal(results[0].status, 'fulfilled');
    assert.equal(results[1].status, 'rejected');
    assert.match(results[1].reason.message, /far\.jpg.*beyond the book's resource block/);
    loader.close();
  });

  test('a server that refuses ranges gives the whole file in one request', async () => {
    const plain = await startStaticServer(path.dirname(book.packageFile), { ranges: false });
    try {
      const source = await RangeSource.open(`${plain.url}Reader.swf`, TRAILER_LENGTH);
      assert.ok(source instanceof MemorySource);
      const reader = await PackageReader.open(source);
      assert.equal(reader.layout.resourceLength, hostLayout.resourceBlockLength);
      assert.equal(plain.log.length, 1);
    } finally {
      await plain.close();
    }
  });
});

describe('damaged and foreign files', () => {
  const u32 = (value) => [value >>> 24, (value >>> 16) & 255, (value >>> 8) & 255, value & 255];
  const cases = [
    ['empty', () => new Uint8Array(0), /only 0 bytes long/],
    ['cut short', (b) => b.slice(0, b.length - 1000), /marker at its end is missing/],
    ['end marker changed', (b) => { const c = b.slice(); c[c.length - 3] ^= 1; return c; }, /marker at its end is missing/],
    ['trailer offset too large', (b) => { const c = b.slice(); c.set(u32(c.length), c.length - 14); return c; }, /is damaged: its end says/],
    ['first marker changed', (b) => { const c = b.slice(); c[hostLayout.playerLength + 2] ^= 1; return c; }, /marker after the player movie is missing/],
    ['engine length past the end', (b) => { const c = b.slice(); c.set(u32(0x7fffffff), hostLayout.playerLength + 10); return c; }, /the book engine .* runs past the book data/],
    ['project length past the end', (b) => { const c = b.slice(); c.set(u32(hostLayout.resourceBlockLength + 99 + hostLayout.projectLength), hostLayout.projectOffset - 4); return c; }, /the project text .* runs past the book data/],
    ['a picture', () => new Uint8Array([0xff, 0xd8, 0xff, 0xe0, ...new Array(60).fill(7)]), /not a book made by Leafwright/],
  ];
  for (const [name, damage, message] of cases) {
    test(name, async () => {
      const source = new MemorySource(damage(bytes), 'Broken.swf');
      await assert.rejects(PackageReader.open(source), (error) => {
        assert.equal(error.name, 'PackageError');
        assert.match(error.message, message);
        return true;
      });
    });
  }

  test('a missing file on the server', async () => {
    await assert.rejects(RangeSource.open(`${server.url}Nothing.swf`, TRAILER_LENGTH), /HTTP 404/);
  });
});
