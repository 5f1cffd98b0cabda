// Byte sources a package is read from: a web address read piece by piece with HTTP Range
// requests (or whole when the server refuses ranges), a file the reader chose, or bytes in memory.
// Every source has `size`, `requests` and `read(offset, length)` giving a Uint8Array.

import { PackageError } from './bytes.js';

// Bytes already in memory (a whole-file download, or a test).
export class MemorySource {
  constructor(bytes, name = 'book') {
    this.bytes = bytes;
    this.size = bytes.length;
    this.name = name;
    this.requests = 0;
  }

  async read(offset, length) {
    checkSpan(this, offset, length);
    return this.bytes.subarray(offset, offset + length);
  }
}

// A file chosen or dropped by the reader, read in slices through the File API.
export class FileSource {
  constructor(file) {
    this.file = file;
    this.size = file.size;
    this.name = file.name;
    this.requests = 0;
  }

  async read(offset, length) {
    checkSpan(this, offset, length);
    ++this.requests;
    const buffer = await this.file.slice(offset, offset + length).arrayBuffer();
    if (buffer.byteLength !== length) throw cutShort(this, offset, length);
    return new Uint8Array(buffer);
  }
}

// A package on a web server. Opened with one request for its last bytes: a partial answer (206)
// proves the server serves ranges; a whole answer (200) is kept and read from memory instead.
export class RangeSource {
  constructor(url, size) {
    this.url = url;
    this.size = size;
    this.name = decodeURIComponent(String(url).split(/[?#]/)[0].split('/').pop() || 'book');
    this.requests = 0;
    this.whole = null;
    this.spans = []; // bytes read when the source was opened
  }

  // Asks for the file's last `tailLength` bytes and, at the same time, its first `headLength`.
  static async open(url, tailLength, headLength = 0) {
    const source = new RangeSource(url, 0);
    const [tail, head] = await Promise.all([
      source.fetchRange(`bytes=-${tailLength}`),
      headLength > 0 ? source.fetchRange(`bytes=0-${headLength - 1}`) : null,
    ]);
    const whole = [tail, head].find((response) => response && response.status === 200);
    if (whole) {
      for (const response of [tail, head]) if (response && response !== whole) response.body?.cancel();
      const memory = new MemorySource(new Uint8Array(await whole.arrayBuffer()), source.name);
      memory.requests = source.requests;
      return memory;
    }
    const total = /\/(\d+)\s*$/.exec(tail.headers.get('Content-Range') || '');
    if (!total) throw new PackageError(`The server answered without the length of "${source.name}".`);
    source.size = Number(total[1]);
    const tailBytes = new Uint8Array(await tail.arrayBuffer());
    source.spans.push({ offset: source.size - tailBytes.length, bytes: tailBytes });
    if (head) source.spans.push({ offset: 0, bytes: new Uint8Array(await head.arrayBuffer()) });
    return source;
  }

  async fetchRange(range) {
    ++this.requests;
    let response;
    try {
      response = await fetch(this.url, { headers: { Range: range }, cache: 'no-store' });
    } catch (error) {
      throw new PackageError(`The book "${this.name}" could not be loaded: ${error.message}.`);
    }
    if (response.status === 416) throw new PackageError(`The book "${this.name}" is empty or cut short.`);
    if (!response.ok) {
      throw new PackageError(`The book "${this.name}" could not be loaded (HTTP ${response.status}).`);
    }
    return response;
  }

  async read(offset, length) {
    checkSpan(this, offset, length);
    if (this.whole) return this.whole.subarray(offset, offset + length);
    for (const span of this.spans) {
      if (offset >= span.offset && offset + length <= span.offset + span.bytes.length) {
        return span.bytes.subarray(offset - span.offset, offset - span.offset + length);
      }
    }
    if (length === 0) return new Uint8Array(0);
    const response = await this.fetchRange(`bytes=${offset}-${offset + length - 1}`);
    const bytes = new Uint8Array(await response.arrayBuffer());
    if (response.status === 200) {
      // The server stopped serving ranges: keep the whole file and read from it from now on.
      if (bytes.length !== this.size) throw cutShort(this, 0, this.size);
      this.whole = bytes;
      return bytes.subarray(offset, offset + length);
    }
    if (bytes.length !== length) throw cutShort(this, offset, length);
    return bytes;
  }
}

function checkSpan(source, offset, length) {
  if (!Number.isInteger(offset) || !Number.isInteger(length) || offset < 0 || length < 0 ||
      offset + length > source.size) {
    throw cutShort(source, offset, length);
  }
}

function cutShort(source, offset, length) {
  return new PackageError(
    `The book "${source.name}" is damaged: ${length} bytes at offset ${offset} lie beyond its end ` +
    `(${source.size} bytes). The file may be cut short.`);
}
