// The player's look at a movie page's bytes before it plays them, run in Node on movies made here:
// the video kinds and sound a movie holds (plain or compressed, whole or cut short) and the note
// for a video the playing component cannot decode; the refusals of a huge, foreign or damaged movie.
import assert from 'node:assert/strict';
import { deflateSync } from 'node:zlib';
import { test } from 'node:test';
import { MOVIE_LIMIT, movieProblem } from '../../web/player/movie.js';
import { readMovieMedia, undecodedVideo } from '../../web/player/movieVideo.js';

const tag = (code, body) => {
  const head = Buffer.alloc(6);
  head.writeUInt16LE((code << 6) | 0x3f, 0);
  head.writeUInt32LE(body.length, 2);
  return Buffer.concat([head, body]);
};
const soundHead = tag(18, Buffer.from([0x0e, 0x2e, 0x40, 0x06]));
const videoOf = (codec) => tag(60, Buffer.from([1, 0, 100, 0, 64, 1, 240, 0, 0, codec]));
const showFrame = Buffer.from([0x40, 0x00]);
const end = Buffer.from([0x00, 0x00]);

function movie(...tags) {
  const header = Buffer.from([0x46, 0x57, 0x53, 8, 0, 0, 0, 0, 0x00, 0x00, 15, 1, 0]);
  const bytes = Buffer.concat([header, ...tags, end]);
  bytes.writeUInt32LE(bytes.length, 4);
  return bytes;
}
const compressed = (bytes) => Buffer.concat([Buffer.from('CWS'), bytes.subarray(3, 8), deflateSync(bytes.subarray(8))]);

test('video kinds and sound of a movie, and the note for a video that cannot be shown', async () => {
  const screen2 = movie(soundHead, videoOf(6), showFrame);
  const cases = [
    ['Sorenson H.263 with sound', movie(soundHead, videoOf(2), showFrame), [2], true, null],
    ['Screen Video 2 without sound', movie(videoOf(6), showFrame), [6], false, 'its video is in Screen Video 2, which this player cannot show'],
    ['Screen Video 2, compressed', compressed(screen2), [6], true, /Screen Video 2/],
    ['H.264 where the browser lends no video decoder', movie(videoOf(7)), [7], false, /in H\.264/],
    ['a kind without a name', movie(videoOf(9)), [9], false, /of an unknown kind \(9\)/],
    ['a movie cut short in its video tag', screen2.subarray(0, 13 + soundHead.length + 8), [], true, null],
    ['a movie without video', movie(showFrame), [], false, null],
  ];
  for (const [what, bytes, codecs, sound, note] of cases) {
    const media = await readMovieMedia(new Uint8Array(bytes));
    assert.deepEqual(media, { codecs, sound }, what);
    if (note instanceof RegExp) assert.match(undecodedVideo(media), note, what);
    else assert.equal(undecodedVideo(media), note, what);
  }
});

test('a huge, a foreign and a damaged movie are refused before they are played', async () => {
  const cases = [
    ['a movie of 400 MB', new Uint8Array(0), 400 * 1048576, /^the movie is too large to play here \(400 MB; at most 256 MB\)$/],
    ['a picture', new Uint8Array([0xff, 0xd8, 0xff, 0xe0, 0, 16, 74, 70, 73, 70]), 10, /not a Flash movie/],
    ['a compressed movie whose body does not inflate', new Uint8Array(Buffer.from('CWS\x0a\x00\x10\x00\x00no zlib here', 'latin1')), 20, /damaged/],
  ];
  for (const [what, bytes, size, reason] of cases) assert.match(await movieProblem(bytes, size), reason, what);
  assert.equal(await movieProblem(new Uint8Array(movie(showFrame)), MOVIE_LIMIT), null, 'a movie at the limit plays');
});
