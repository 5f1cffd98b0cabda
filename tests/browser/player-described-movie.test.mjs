// The player's reader of described movies (scene effects, button sets), run in Node on movies
// made here: uncompressed and compressed movies give their description; damaged ones, foreign
// files and oversized ones are refused with a message naming the file.
import assert from 'node:assert/strict';
import { deflateSync } from 'node:zlib';
import { test } from 'node:test';
import { describedMovie, SNOW } from '../player/described-movie.mjs';
import { MAX_MOVIE_BYTES, readMovieDescription } from '../../web/player/movieData.js';

function compressed(movie) {
  return Buffer.concat([Buffer.from('CWS'), movie.subarray(3, 8), deflateSync(movie.subarray(8))]);
}

test('uncompressed and compressed movies give their description', async () => {
  const movie = describedMovie(SNOW);
  assert.deepEqual(await readMovieDescription(new Uint8Array(movie), 'Snow.swf'), SNOW);
  assert.deepEqual(await readMovieDescription(new Uint8Array(compressed(movie)), 'Snow.swf'), SNOW);
});

test('damaged, foreign and oversized movies are refused', async () => {
  const movie = describedMovie(SNOW);
  const noTag = Buffer.from(movie);
  noTag.writeUInt16LE((88 << 6) | 0x3f, 13); // the data tag becomes another kind
  const notJson = describedMovie(SNOW);
  notJson[26] = 0x7b; // a second opening brace
  const notText = describedMovie(SNOW);
  notText[26] = 0xff; // no UTF-8 text holds this byte
  const big = Buffer.from(movie);
  big.writeUInt32LE(MAX_MOVIE_BYTES + 1, 4);
  const cases = [
    ['cut short', movie.subarray(0, 30), /runs past the end/],
    ['a picture', Buffer.from([0xff, 0xd8, 0xff, 0xe0, 0, 16, 74, 70, 73, 70]), /does not start like a SWF movie/],
    ['too short', Buffer.from('FWS'), /too short/],
    ['no data tag', noTag, /holds no description/],
    ['not JSON', notJson, /not JSON/],
    ['not UTF-8 text', notText, /not UTF-8 text/],
    ['declared too large', big, /too large/],
    ['compressed and cut', compressed(movie).subarray(0, 20), /compressed body is (damaged|cut short)/],
  ];
  for (const [what, bytes, message] of cases) {
    await assert.rejects(readMovieDescription(new Uint8Array(bytes), 'Effect.swf'), (error) => {
      assert.match(error.message, /^"Effect\.swf" is not a described movie: /, what);
      assert.match(error.message, message, what);
      return true;
    });
  }
});
