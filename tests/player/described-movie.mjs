// Writes a described movie for player tests: a minimal uncompressed SWF whose one
// DefineBinaryData tag holds a JSON description (the form the installation's effects take).
import { writeFile } from 'node:fs/promises';

export function describedMovie(description) {
  const data = Buffer.from(JSON.stringify(description), 'utf8');
  const tagHead = Buffer.alloc(6);
  tagHead.writeUInt16LE((87 << 6) | 0x3f, 0);
  tagHead.writeUInt32LE(6 + data.length, 2);
  const tagBody = Buffer.alloc(6); // character id 1, reserved 0
  tagBody.writeUInt16LE(1, 0);
  const header = Buffer.from([0x46, 0x57, 0x53, 10, 0, 0, 0, 0, 0x00, 0x00, 12, 1, 0]);
  const movie = Buffer.concat([header, tagHead, tagBody, data, Buffer.from([0x40, 0x00, 0x00, 0x00])]);
  movie.writeUInt32LE(movie.length, 4);
  return movie;
}

export async function writeDescribedMovie(file, description) {
  await writeFile(file, describedMovie(description));
}

// A snow-like effect of round flakes.
export const SNOW = {
  format: 'leafwright-effect', version: 1, name: 'Test Snow', count: 120, direction: 'down',
  size: [6, 12], speed: [40, 80], drift: [4, 12], driftPeriod: [2, 4], spin: [-20, 20], opacity: [0.8, 1], wind: 6,
  shapes: [{ path: 'M12 2a10 10 0 1 0 0.01 0z', colors: ['#ffffff', '#dceeff'], weight: 1 }],
  preview: { background: ['#1b2a41', '#3d5a80'] },
};
