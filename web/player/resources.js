// Loads the book's resources (page images, backgrounds) from the package's resource block, each
// by its place and size, only when asked for. Neighbouring resources asked for together are read
// with one request; each resource becomes an object URL. The pages near the reader hold theirs
// (several pages may hold the same one: a page and the thumbnail page); a URL no page holds any
// longer is revoked. URLs asked for without a holder (the bar, the stage, the logo) stay until
// the book closes.

import { PackageError } from './bytes.js';

// Two wanted resources closer than this are read in one request with the bytes between them.
const JOIN_GAP = 128 * 1024;
const MAX_JOINED = 16 * 1024 * 1024;

const IMAGE_TYPES = {
  jpg: 'image/jpeg', jpeg: 'image/jpeg', png: 'image/png', gif: 'image/gif', bmp: 'image/bmp',
  webp: 'image/webp', svg: 'image/svg+xml',
};

// The MIME type of a resource from its file name; null for kinds this player does not draw.
export function imageType(fileName) {
  const extension = /\.([A-Za-z0-9]+)$/.exec(fileName || '');
  return extension ? IMAGE_TYPES[extension[1].toLowerCase()] || null : null;
}

export class ResourceLoader {
  // `read(offset, length)` reads package bytes (bytes already read are served without a request).
  constructor(read, base, length) {
    this.read = read;
    this.base = base;
    this.length = length;
    this.urls = new Map(); // "position:size" -> Promise of an object URL
    this.raw = new Map(); // "position:size" -> Promise of the bytes, for resources that are not pictures
    this.holders = new Map(); // "position:size" -> how many pages hold it
  }

  key(resource) {
    return `${resource.position}:${resource.size}`;
  }

  // Starts loading every resource of the list not yet loaded; resolves when all have settled.
  load(resources) {
    const wanted = resources.filter((r) => r && !this.urls.has(this.key(r)));
    const unique = [...new Map(wanted.map((r) => [this.key(r), r])).values()];
    unique.sort((a, b) => a.position - b.position);
    for (const group of joinNeighbours(unique)) this.readGroup(group);
    return Promise.allSettled(resources.filter(Boolean).map((r) => this.urls.get(this.key(r))));
  }

  // The object URL of one resource (loading it if needed).
  url(resource) {
    if (!this.urls.has(this.key(resource))) this.load([resource]);
    return this.urls.get(this.key(resource));
  }

  readGroup(group) {
    for (const r of group) {
      if (r.position + r.size > this.length) {
        this.urls.set(this.key(r), Promise.reject(new PackageError(`The file "${r.name}" lies ` +
          `beyond the book's resource block (${r.size} bytes at ${r.position}, block of ${this.length}).`)));
        this.urls.get(this.key(r)).catch(() => {});
      }
    }
    const inside = group.filter((r) => r.position + r.size <= this.length);
    if (!inside.length) return;
    const start = inside[0].position;
    const end = Math.max(...inside.map((r) => r.position + r.size));
    const bytes = this.read(this.base + start, end - start);
    for (const r of inside) {
      const url = bytes.then((all) => {
        const part = all.subarray(r.position - start, r.position - start + r.size);
        return URL.createObjectURL(new Blob([part], { type: r.type || 'application/octet-stream' }));
      });
      url.catch(() => {});
      this.urls.set(this.key(r), url);
      // A described movie loaded with its neighbours (the bar's button set) is read from here.
      if (!(r.type || '').startsWith('image/')) {
        const raw = bytes.then((all) => all.slice(r.position - start, r.position - start + r.size));
        raw.catch(() => {});
        this.raw.set(this.key(r), raw);
      }
    }
  }

  // The bytes of one resource (a described movie such as the scene effect, a movie page's movie):
  // those already read with its neighbours, else read on their own.
  bytes(resource) {
    const loaded = this.raw.get(this.key(resource));
    if (loaded) return loaded;
    if (resource.position + resource.size > this.length) {
      return Promise.reject(new PackageError(`The file "${resource.name}" lies beyond the book's resource block.`));
    }
    return this.read(this.base + resource.position, resource.size);
  }

  // A page near the reader holds its resources until it lets them go again.
  hold(resources) {
    for (const r of resources) {
      const key = this.key(r);
      this.holders.set(key, (this.holders.get(key) || 0) + 1);
    }
  }

  // The page is far from the reader now: the resources no other page holds are revoked (and read
  // again if needed).
  release(resources) {
    for (const r of resources) {
      const key = this.key(r);
      const left = (this.holders.get(key) || 0) - 1;
      if (left > 0) {
        this.holders.set(key, left);
        continue;
      }
      this.holders.delete(key);
      this.urls.get(key)?.then((u) => URL.revokeObjectURL(u), () => {});
      this.urls.delete(key);
      this.raw.delete(key);
    }
  }

  close() {
    for (const url of this.urls.values()) url.then((u) => URL.revokeObjectURL(u), () => {});
    this.urls.clear();
    this.raw.clear();
    this.holders.clear();
  }
}

// Groups resources sorted by position into runs that one request can read.
function joinNeighbours(sorted) {
  const groups = [];
  for (const r of sorted) {
    const group = groups[groups.length - 1];
    if (group) {
      const start = group[0].position;
      const end = Math.max(...group.map((g) => g.position + g.size));
      if (r.position - end <= JOIN_GAP && r.position + r.size - start <= MAX_JOINED) {
        group.push(r);
        continue;
      }
    }
    groups.push([r]);
  }
  return groups;
}
