// Reads the description a described movie carries: a SWF whose first DefineBinaryData tag holds
// UTF-8 JSON (the scene effects and button sets of the installation). Every length is checked;
// a movie larger than MAX_MOVIE_BYTES, or one without the tag, is refused with a message.

import { PackageError, asciiAt, littleEndian32 } from './bytes.js';

export const MAX_MOVIE_BYTES = 1024 * 1024;
const DEFINE_BINARY_DATA = 87;

// The parsed JSON of the movie `bytes` (a Uint8Array); `name` is used in messages.
export async function readMovieDescription(bytes, name) {
  const fail = (why) => new PackageError(`"${name}" is not a described movie: ${why}.`);
  if (bytes.length < 8) throw fail('it is too short');
  const signature = asciiAt(bytes, 0, 3);
  if (signature !== 'FWS' && signature !== 'CWS') throw fail('it does not start like a SWF movie');
  const declared = littleEndian32(bytes, 4);
  if (declared > MAX_MOVIE_BYTES || bytes.length > MAX_MOVIE_BYTES) throw fail('it is too large');
  const body = signature === 'FWS' ? bytes.subarray(8) : await inflate(bytes.subarray(8), declared - 8, fail);
  if (body.length < 1) throw fail('its header is cut short');
  const rectBits = 5 + 4 * (body[0] >> 3); // Nbits, then four fields of Nbits
  let at = Math.ceil(rectBits / 8) + 4; // stage rectangle, frame rate, frame count
  while (at + 2 <= body.length) {
    const head = body[at] | (body[at + 1] << 8);
    at += 2;
    const code = head >> 6;
    let length = head & 0x3f;
    if (length === 0x3f) {
      if (at + 4 > body.length) throw fail('a tag header is cut short');
      length = littleEndian32(body, at);
      at += 4;
    }
    if (at + length > body.length) throw fail(`tag ${code} runs past the end`);
    if (code === DEFINE_BINARY_DATA) {
      if (length < 6) throw fail('its data tag is too short');
      let text;
      try {
        text = new TextDecoder('utf-8', { fatal: true }).decode(body.subarray(at + 6, at + length));
      } catch {
        throw fail('its description is not UTF-8 text');
      }
      try {
        return JSON.parse(text);
      } catch (error) {
        throw fail(`its description is not JSON (${error.message})`);
      }
    }
    if (code === 0) break;
    at += length;
  }
  throw fail('it holds no description');
}

async function inflate(data, expected, fail) {
  if (typeof DecompressionStream === 'undefined') throw fail('this browser cannot inflate it');
  const stream = new Blob([data]).stream().pipeThrough(new DecompressionStream('deflate'));
  const reader = stream.getReader();
  const parts = [];
  let total = 0;
  for (;;) {
    let chunk;
    try {
      chunk = await reader.read();
    } catch (error) {
      throw fail(`its compressed body is damaged (${error.message})`);
    }
    const { done, value } = chunk;
    if (done) break;
    total += value.length;
    if (total > MAX_MOVIE_BYTES) {
      reader.cancel().catch(() => {});
      throw fail('it inflates too large');
    }
    parts.push(value);
  }
  if (expected >= 0 && total < expected) throw fail('its compressed body is cut short');
  const body = new Uint8Array(total);
  let at = 0;
  for (const part of parts) {
    body.set(part, at);
    at += part.length;
  }
  return body;
}
