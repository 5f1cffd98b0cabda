// A small static web server for the player tests and benchmark: serves one folder, answers HTTP
// Range requests (or refuses them when asked to), and records every request it gets.
import { createServer } from 'node:http';
import { open, stat } from 'node:fs/promises';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.swf': 'application/x-shockwave-flash',
  '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
};

export async function startStaticServer(folder, { ranges = true } = {}) {
  const log = [];
  const server = createServer(async (request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(folder, path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
    const entry = { path: name, range: request.headers.range || null, status: 0, bytes: 0 };
    log.push(entry);
    let info;
    try {
      info = await stat(file);
      if (!info.isFile()) throw new Error('not a file');
    } catch {
      entry.status = 404;
      response.writeHead(404).end();
      return;
    }
    let start = 0;
    let end = info.size - 1;
    let status = 200;
    const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' };
    if (ranges) headers['Accept-Ranges'] = 'bytes';
    const wanted = ranges && /^bytes=(\d*)-(\d*)$/.exec(request.headers.range || '');
    if (wanted) {
      if (wanted[1] === '') {
        start = Math.max(0, info.size - Number(wanted[2]));
      } else {
        start = Number(wanted[1]);
        if (wanted[2] !== '') end = Math.min(end, Number(wanted[2]));
      }
      if (start > end || start >= info.size) {
        entry.status = 416;
        response.writeHead(416, { 'Content-Range': `bytes */${info.size}` }).end();
        return;
      }
      status = 206;
      headers['Content-Range'] = `bytes ${start}-${end}/${info.size}`;
    }
    headers['Content-Length'] = String(end - start + 1);
    entry.status = status;
    entry.bytes = end - start + 1;
    response.writeHead(status, headers);
    const handle = await open(file);
    const stream = handle.createReadStream({ start, end });
    response.on('close', () => stream.destroy());
    stream.pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    log,
    // A page may still hold a request open (a movie or a sound being streamed); closing drops it
    // rather than waiting for a browser that may never let go.
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}
