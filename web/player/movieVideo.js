// What a movie page's movie holds besides pictures: the kinds of its videos (the codec of each
// DefineVideoStream tag) and whether it streams sound, read from the movie's bytes by walking its
// tags, so that a video the SWF playing component cannot decode is named on its page while the
// movie's sound still plays.

import { littleEndian32 } from './bytes.js';

const DEFINE_VIDEO_STREAM = 60;
const SOUND_STREAM_HEADS = [18, 45];
const DEFINE_SOUND = 14;
// A compressed movie is inflated this far at most to find its video definitions.
const INFLATE_LIMIT = 4 * 1024 * 1024;

// The video kinds by codec id, and those the playing component decodes (H.264 only where the
// browser lends it a video decoder).
export const VIDEO_KINDS = {
  2: 'Sorenson H.263', 3: 'Screen Video', 4: 'On2 VP6', 5: 'On2 VP6 with alpha', 6: 'Screen Video 2', 7: 'H.264',
};
const DECODED = [2, 3, 4, 5];

export function decodesVideo(codec) {
  return DECODED.includes(codec) || (codec === 7 && typeof VideoDecoder === 'function');
}

// { codecs: [codec ids in order of definition], sound: bool } of the movie `bytes` (a Uint8Array);
// a movie whose tags cannot be walked gives what was found before the trouble.
export async function readMovieMedia(bytes) {
  const found = { codecs: [], sound: false };
  if (bytes.length < 8) return found;
  const signature = String.fromCharCode(bytes[0], bytes[1], bytes[2]);
  let body;
  if (signature === 'FWS') body = bytes.subarray(8);
  else if (signature === 'CWS') body = await inflateStart(bytes.subarray(8), Math.min(littleEndian32(bytes, 4), INFLATE_LIMIT));
  else return found; // LZMA movies are left to the playing component
  if (!body.length) return found;
  const rectBits = 5 + 4 * (body[0] >> 3);
  let at = Math.ceil(rectBits / 8) + 4; // stage rectangle, frame rate, frame count
  while (at + 2 <= body.length) {
    const head = body[at] | (body[at + 1] << 8);
    at += 2;
    const code = head >> 6;
    let length = head & 0x3f;
    if (length === 0x3f) {
      if (at + 4 > body.length) break;
      length = littleEndian32(body, at);
      at += 4;
    }
    if (code === 0) break;
    if (code === DEFINE_VIDEO_STREAM && at + 10 <= body.length) found.codecs.push(body[at + 9]);
    if (SOUND_STREAM_HEADS.includes(code) || code === DEFINE_SOUND) found.sound = true;
    at += length;
  }
  return found;
}

// The first bytes (at most `limit`) a zlib stream inflates to; fewer when it is damaged or short.
async function inflateStart(packed, limit) {
  const reader = new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate')).getReader();
  const parts = [];
  let total = 0;
  try {
    while (total < limit) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      total += value.length;
    }
  } catch {
    // what was inflated before the damage is walked
  } finally {
    reader.cancel().catch(() => {});
  }
  const body = new Uint8Array(total);
  let at = 0;
  for (const part of parts) {
    body.set(part, at);
    at += part.length;
  }
  return body;
}

// The reason a movie's picture cannot be shown here, or null: names the first video kind the
// playing component does not decode.
export function undecodedVideo({ codecs }) {
  const codec = codecs.find((c) => !decodesVideo(c));
  if (codec === undefined) return null;
  return `its video is ${VIDEO_KINDS[codec] ? `in ${VIDEO_KINDS[codec]}` : `of an unknown kind (${codec})`}, which this player cannot show`;
}
