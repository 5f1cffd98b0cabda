// The files of a live project (the editor's preview): each resource is the file its path names,
// fetched from the address `addressOf(path)` gives, only when asked for. Same calls as the
// package's ResourceLoader.

export class MediaFiles {
  constructor(addressOf) {
    this.addressOf = addressOf;
    this.urls = new Map(); // path -> Promise of an address
    this.holders = new Map(); // path -> how many pages hold it
  }

  load(resources) {
    return Promise.allSettled(resources.filter(Boolean).map((r) => this.url(r)));
  }

  // The address of one resource, once the browser has it (so a drawn face never flickers).
  url(resource) {
    if (!this.urls.has(resource.path)) {
      const address = this.addressOf(resource.path);
      const ready = resource.type && resource.type.startsWith('image/') ? preload(address) : Promise.resolve(address);
      ready.catch(() => {});
      this.urls.set(resource.path, ready);
    }
    return this.urls.get(resource.path);
  }

  async bytes(resource) {
    const response = await fetch(this.addressOf(resource.path));
    if (!response.ok) throw new Error(`"${resource.name}" cannot be read (${response.status}).`);
    return new Uint8Array(await response.arrayBuffer());
  }

  // Pages near the reader hold their files; one no page holds any longer is let go.
  hold(resources) {
    for (const r of resources) this.holders.set(r.path, (this.holders.get(r.path) || 0) + 1);
  }

  release(resources) {
    for (const r of resources) {
      const left = (this.holders.get(r.path) || 0) - 1;
      if (left > 0) {
        this.holders.set(r.path, left);
      } else {
        this.holders.delete(r.path);
        this.urls.delete(r.path);
      }
    }
  }

  close() {
    this.urls.clear();
    this.holders.clear();
  }
}

function preload(address) {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(address);
    image.onerror = () => reject(new Error(`The picture "${decodeURIComponent(address.split('/').pop())}" cannot be shown.`));
    image.src = address;
  });
}
