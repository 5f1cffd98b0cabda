// Reads a book package: the player movie, the marker, the sized book engine, the sized project
// text, the resource block and the trailer (the resource block's end and the marker again).
// Every length is checked against the file before it is used.

import { PACKAGE_MARKER, PackageError, asciiAt, bigEndian32, littleEndian32, utf8Text } from './bytes.js';

export const TRAILER_LENGTH = 4 + PACKAGE_MARKER.length;
// The first read covers the player movie, the engine (about 150 KiB) and usually the project text too.
export const HEAD_READ = 256 * 1024;
// The first read at the end covers the trailer and, in most books, the resources published last:
// the control bar's buttons and pictures, the scene effect and the logo.
export const TAIL_READ = 192 * 1024;

export class PackageReader {
  constructor(source, head, dataEnd) {
    this.source = source;
    this.head = head;
    this.dataEnd = dataEnd;
    this.layout = null;
  }

  // Reads the trailer, then the start of the file, and works out where every part lies.
  static async open(source) {
    const name = source.name;
    if (source.size < TRAILER_LENGTH) {
      throw new PackageError(`"${name}" is not a book: it is only ${source.size} bytes long.`);
    }
    const tail = await source.read(source.size - TRAILER_LENGTH, TRAILER_LENGTH);
    if (asciiAt(tail, 4, PACKAGE_MARKER.length) !== PACKAGE_MARKER) {
      throw new PackageError(`"${name}" is not a book made by Leafwright, or it is damaged: ` +
        'the book marker at its end is missing.');
    }
    const dataEnd = bigEndian32(tail, 0);
    if (dataEnd !== source.size - TRAILER_LENGTH) {
      throw new PackageError(`"${name}" is damaged: its end says the book data is ${dataEnd} ` +
        `bytes long, but the file holds ${source.size - TRAILER_LENGTH}.`);
    }
    const head = await source.read(0, Math.min(dataEnd, HEAD_READ));
    const reader = new PackageReader(source, head, dataEnd);
    reader.layout = await reader.locateParts();
    return reader;
  }

  // Package bytes; the part already read with the head is not asked for again.
  async bytes(offset, length) {
    const end = offset + length;
    if (end <= this.head.length) return this.head.subarray(offset, end);
    if (offset >= this.head.length) return this.source.read(offset, length);
    const rest = await this.source.read(this.head.length, end - this.head.length);
    const joined = new Uint8Array(length);
    joined.set(this.head.subarray(offset));
    joined.set(rest, this.head.length - offset);
    return joined;
  }

  // The book engine: the script the HTML page runs.
  async engineText() {
    const { engineOffset, engineLength } = this.layout;
    return utf8Text(await this.bytes(engineOffset, engineLength));
  }

  async projectText() {
    const { projectOffset, projectLength } = this.layout;
    return utf8Text(await this.bytes(projectOffset, projectLength));
  }

  // Finds the player movie's length (the first marker's place) and the sized parts after it.
  async locateParts() {
    const name = this.source.name;
    const need = (offset, length, what) => {
      if (offset + length > this.dataEnd) {
        throw new PackageError(`"${name}" is damaged: ${what} (${length} bytes at offset ${offset}) ` +
          `runs past the book data, which ends at ${this.dataEnd}.`);
      }
    };
    const movieLength = playerMovieLength(name, this.head);
    need(movieLength, PACKAGE_MARKER.length + 4, 'the book marker');
    const engineOffset = movieLength + PACKAGE_MARKER.length + 4;
    const engineLength = bigEndian32(await this.bytes(engineOffset - 4, 4));
    need(engineOffset, engineLength + 4, 'the book engine');
    const projectOffset = engineOffset + engineLength + 4;
    const projectLength = bigEndian32(await this.bytes(projectOffset - 4, 4));
    need(projectOffset, projectLength, 'the project text');
    const resourceBase = projectOffset + projectLength;
    return {
      movieLength, engineOffset, engineLength, projectOffset, projectLength,
      resourceBase, resourceLength: this.dataEnd - resourceBase,
    };
  }
}

// An uncompressed movie states its own length in its header, and the marker must follow it
// there; after a compressed movie the marker is searched for.
function playerMovieLength(name, head) {
  const signature = asciiAt(head, 0, 3);
  const missing = () => new PackageError(`"${name}" is not a book made by Leafwright, or it is ` +
    'damaged: the book marker after the player movie is missing.');
  if (signature === 'FWS') {
    const length = head.length >= 8 ? littleEndian32(head, 4) : -1;
    if (asciiAt(head, length, PACKAGE_MARKER.length) !== PACKAGE_MARKER) throw missing();
    return length;
  }
  if (signature !== 'CWS' && signature !== 'ZWS') throw missing();
  const at = findMarker(head);
  if (at < 0) throw missing();
  return at;
}

function findMarker(bytes) {
  const first = PACKAGE_MARKER.charCodeAt(0);
  for (let i = bytes.indexOf(first); i >= 0; i = bytes.indexOf(first, i + 1)) {
    if (asciiAt(bytes, i, PACKAGE_MARKER.length) === PACKAGE_MARKER) return i;
  }
  return -1;
}
