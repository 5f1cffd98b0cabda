// Byte helpers for reading a book package: the two integer byte orders, the package marker and
// the errors a damaged or foreign file produces.

// The ten bytes that follow the player movie and end every package. Written in two pieces so
// that the engine's own text, which a package carries, never contains the marker.
export const PACKAGE_MARKER = ['#1@2#', '3$4%5'].join('');

// A file that is not a readable book. The message is shown to the reader as it stands.
export class PackageError extends Error {
  constructor(message) {
    super(message);
    this.name = 'PackageError';
  }
}

export function bigEndian32(bytes, at = 0) {
  return ((bytes[at] << 24) >>> 0) + (bytes[at + 1] << 16) + (bytes[at + 2] << 8) + bytes[at + 3];
}

export function littleEndian32(bytes, at = 0) {
  return (bytes[at] + (bytes[at + 1] << 8) + (bytes[at + 2] << 16) + ((bytes[at + 3] << 24) >>> 0));
}

export function asciiAt(bytes, at, length) {
  let text = '';
  for (let i = at; i < at + length && i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
  return text;
}

export function utf8Text(bytes) {
  return new TextDecoder('utf-8').decode(bytes);
}
