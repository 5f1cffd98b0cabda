// Movie pages (a SWF page, or a video converted to SWF) play through the SWF playing component
// (Ruffle), whose files lie in a folder beside the page and are loaded only when the first movie
// page comes near. A movie plays while its page is in view, is paused when the page is turned
// away and let go when it is far; during a turn its page shows a still of its current frame. A
// movie whose video the component cannot decode plays unseen for its sound, a note on its page.

import { readMovieMedia, undecodedVideo } from './movieVideo.js';

// Larger movies are not handed to the playing component (they would hold the tab's memory).
export const MOVIE_LIMIT = 256 * 1024 * 1024;
// A movie that shows no frame this long after loading counts as one that cannot be played.
const FIRST_FRAME_WAIT = 15000;
// How long after its first frame an unseen movie is left to draw it before its still is taken.
const STILL_DELAY = 150;

// Whether a resource is a movie this player hands to the playing component.
export function isMovie(resource) {
  return Boolean(resource) && /\.swf$/i.test(resource.name || '');
}

// Checks a movie before it is handed on; resolves to the reason it cannot play, or null.
export async function movieProblem(bytes, size) {
  if (size > MOVIE_LIMIT) {
    return `the movie is too large to play here (${Math.round(size / 1048576)} MB; at most ${MOVIE_LIMIT / 1048576} MB)`;
  }
  const signature = String.fromCharCode(...bytes.subarray(0, 3));
  if (bytes.length < 8 || !['FWS', 'CWS', 'ZWS'].includes(signature)) return 'the file is not a Flash movie';
  if (signature === 'CWS' && !(await inflatesAtAll(bytes.subarray(8)))) return 'the movie is damaged';
  return null;
}

// Whether a zlib stream gives its first bytes (the rest is left to the playing component).
async function inflatesAtAll(packed) {
  const reader = new Blob([packed.subarray(0, 64 * 1024)]).stream().pipeThrough(new DecompressionStream('deflate')).getReader();
  try {
    const { value } = await reader.read();
    return Boolean(value && value.length);
  } catch {
    return false;
  } finally {
    reader.cancel().catch(() => {});
  }
}

const CONFIG = {
  autoplay: 'on',
  unmuteOverlay: 'hidden',
  splashScreen: false,
  polyfills: false,
  warnOnUnsupportedContent: false,
  contextMenu: 'off',
  showSwfDownload: false,
  letterbox: 'on',
  menu: false,
  allowFullscreen: false,
  logLevel: 'error',
  // The 2D canvas renderer: its canvas can be copied into a still at any moment.
  preferredRenderer: 'canvas',
};

// A movie let go while its sound was still starting: the playing component's audio context is
// closed under a pending resume(), whose rejection the component never handles. It means nothing
// to the reader, so it is not reported as an error of the book; any other rejection still is.
function ignoreClosedMovieSound(event) {
  const reason = event.reason;
  if (reason instanceof DOMException && /^AudioContext closed before a pending resume\(\)/.test(reason.message)) {
    event.preventDefault();
  }
}

// The playing component, loaded once per page from `base` (a folder address ending in "/").
const components = new Map();
export function loadMovieComponent(base) {
  if (!components.size) window.addEventListener('unhandledrejection', ignoreClosedMovieSound);
  if (!components.has(base)) {
    const loading = (async () => {
      window.RufflePlayer = window.RufflePlayer || {};
      window.RufflePlayer.config = { ...CONFIG, publicPath: base };
      if (new URL(base).protocol === 'file:') serveModulesFromScripts(base);
      await loadScript(`${base}ruffle.js`);
      if (!window.RufflePlayer.newest) throw new Error('the Flash playing component did not start');
      return window.RufflePlayer.newest();
    })();
    loading.catch(() => components.delete(base));
    components.set(base, loading);
  }
  return components.get(base);
}

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = src;
    script.onload = () => resolve();
    script.onerror = () => reject(new Error(`"${decodeURIComponent(src.split('/').pop())}" could not be loaded`));
    document.head.append(script);
  });
}

// A page opened from a folder may not fetch files beside it, but may run scripts from there: the
// component's WebAssembly modules are then taken from their script forms (gzip, then base64).
function serveModulesFromScripts(base) {
  if (window.fetch.lwModules) return;
  const original = window.fetch.bind(window);
  const replacement = (input, init) => {
    const url = typeof input === 'string' ? input : input instanceof URL ? input.href : input.url;
    if (url.startsWith(base) && url.endsWith('.wasm')) return moduleFromScript(url);
    return original(input, init);
  };
  replacement.lwModules = true;
  window.fetch = replacement;
}

async function moduleFromScript(url) {
  const name = url.slice(url.lastIndexOf('/') + 1);
  await loadScript(`${url}.js`);
  const modules = self.__lwMovieModules || {};
  const text = modules[name];
  delete modules[name];
  if (!text) throw new Error(`"${name}.js" holds no module`);
  const binary = atob(text);
  const packed = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) packed[i] = binary.charCodeAt(i);
  const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
  return new Response(stream, { headers: { 'Content-Type': 'application/wasm' } });
}

// Adds a player of the component to `holder`; `shown` resolves once the movie loaded into it shows
// its first frame (and rejects when it shows nothing for a long while).
export function addMoviePlayer(source, holder, className) {
  const player = source.createPlayer();
  player.className = className;
  holder.append(player);
  const shown = new Promise((resolve, reject) => {
    player.addEventListener('loadeddata', () => {
      player.dataset.lwFrames = 'true';
      resolve();
    }, { once: true });
    setTimeout(() => reject(new Error('the movie shows nothing')), FIRST_FRAME_WAIT);
  });
  shown.catch(() => {});
  return { player, shown };
}

// Letterboxes a player's movie, at its own stage shape, into a box of width x height pixels (the
// player is positioned absolutely in it); nothing happens before the movie's size is known.
export function fitPlayer(player, width, height) {
  const meta = player.ruffle().metadata;
  if (!meta || !meta.width || !meta.height || !width || !height) return;
  const scale = Math.min(width / meta.width, height / meta.height);
  const w = Math.round(meta.width * scale);
  const h = Math.round(meta.height * scale);
  Object.assign(player.style, { position: 'absolute', width: `${w}px`, height: `${h}px`,
    left: `${Math.round((width - w) / 2)}px`, top: `${Math.round((height - h) / 2)}px` });
}

// Copies the movie's current frame into `still` (a canvas); false when there is nothing to copy.
export function copyFrame(player, still) {
  const canvas = player.shadowRoot && player.shadowRoot.querySelector('canvas');
  if (!canvas || !canvas.width || !canvas.height) return false;
  still.width = canvas.width;
  still.height = canvas.height;
  try {
    still.getContext('2d').drawImage(canvas, 0, 0);
    return true;
  } catch {
    return false; // a canvas that cannot be copied leaves the page as it was
  }
}

// The movies of one book: at most one playing component instance per movie page near the reader.
export class MovieShelf {
  // `layer` lies over the book's page slots; `bytes(resource)` reads a resource from the package.
  constructor({ base, layer, pageWidth, pageHeight, bytes }) {
    this.base = base;
    this.layer = layer;
    this.w = pageWidth;
    this.h = pageHeight;
    this.bytes = bytes;
    this.pages = new Map(); // face index -> { resource, still, showProblem, showNote, failed, noPicture }, for faces near the reader
    this.remembered = new Map(); // face index -> { failed, noPicture } of forgotten faces whose movie had a problem
    this.movies = new Map(); // face index -> Movie, for movie pages near the reader
    this.muted = false; // the book's sound button: movies are heard only while it is on
  }

  // The reader turned the book's sound off or on: the movies in view follow at once.
  setMuted(muted) {
    this.muted = muted;
    for (const movie of this.movies.values()) movie.hear();
  }

  // A face view shows a movie page: `still` is its canvas for stills, `showProblem(reason)` puts
  // a note on the page instead of the movie, `showNote(reason)` one under a movie that plays unseen.
  addPage(index, resource, still, showProblem, showNote = () => {}) {
    const known = this.pages.get(index) || this.remembered.get(index);
    const page = { resource, still, showProblem, showNote, failed: known ? known.failed : null, noPicture: known ? known.noPicture : null };
    this.pages.set(index, page);
    if (page.failed) showProblem(page.failed);
    else if (page.noPicture) showNote(page.noPicture);
    const movie = this.movies.get(index);
    if (movie) movie.page = page;
  }

  // The face has left the reader's neighbourhood: its page is forgotten (a problem is kept, so
  // that the page shows it at once when it comes back).
  forgetPage(index) {
    const page = this.pages.get(index);
    if (!page) return;
    if (page.failed || page.noPicture) this.remembered.set(index, { failed: page.failed, noPicture: page.noPicture });
    this.pages.delete(index);
  }

  // A view has settled: the movies in it play at their place, the near ones rest paused and hidden,
  // the others are let go. `shown` maps face index -> { side, left } (its slot's left edge in book
  // pixels); `near` lists the faces of the neighbouring views.
  settle(shown, near) {
    for (const [index, place] of shown) {
      const page = this.pages.get(index);
      if (!page || page.failed) continue;
      if (!this.movies.has(index)) this.movies.set(index, new Movie(this, page));
      this.movies.get(index).show(place);
    }
    for (const [index, movie] of this.movies) {
      if (shown.has(index)) continue;
      if (near.includes(index)) {
        movie.rest();
      } else {
        movie.close();
        this.movies.delete(index);
      }
    }
  }

  // A turn begins: every movie shows its still and pauses until the book settles again.
  turning() {
    for (const movie of this.movies.values()) movie.rest();
  }

  // A turn is on its way to a view: its movies start loading now, so that they are ready (and their
  // pages show a still) when the leaf lands. `faces` lists the view's face indices.
  preload(faces) {
    for (const index of faces) {
      const page = this.pages.get(index);
      if (!page || page.failed) continue;
      if (!this.movies.has(index)) this.movies.set(index, new Movie(this, page));
      this.movies.get(index).preload();
    }
  }

  close() {
    for (const movie of this.movies.values()) movie.close();
    this.movies.clear();
  }
}

class Movie {
  constructor(shelf, page) {
    this.shelf = shelf;
    this.page = page;
    this.box = document.createElement('div');
    this.box.className = 'lw-movie lw-noflip';
    this.box.style.width = `${shelf.w}px`;
    this.box.style.height = `${shelf.h}px`;
    this.box.hidden = true;
    this.player = null;
    this.closed = false;
    this.wantPlaying = false;
    this.starting = null;
  }

  // Plays over a slot, starting the movie when it has not started yet.
  show({ side, left }) {
    if (this.page.failed) return;
    this.box.style.left = `${left}px`;
    this.box.dataset.side = side;
    this.box.hidden = false;
    this.box.classList.remove('lw-movie-unseen');
    this.wantPlaying = true;
    if (!this.box.isConnected) this.shelf.layer.append(this.box);
    if (!this.starting) this.starting = this.start().catch((error) => this.fail(error.message));
    if (this.player) {
      this.hear();
      this.player.ruffle().resume();
    }
    this.box.dataset.state = 'playing';
    this.markShown();
  }

  // A movie in view sounds unless the book's sound is off; any other is silent.
  hear() {
    if (this.player) this.player.ruffle().volume = this.wantPlaying && !this.shelf.muted ? 1 : 0;
  }

  // Starts the movie unseen and silent; once it has drawn its first frame it rests, which puts
  // that frame on its page as a still for the rest of the turn.
  preload() {
    if (this.page.failed || this.starting) return;
    this.box.classList.add('lw-movie-unseen');
    this.box.hidden = false;
    if (!this.box.isConnected) this.shelf.layer.append(this.box);
    this.starting = this.start().catch((error) => this.fail(error.message));
  }

  // Draws the current frame into the page's still, pauses and hides.
  rest() {
    this.wantPlaying = false;
    if (this.player) {
      this.takeStill();
      this.player.ruffle().suspend();
    } else if (this.box.classList.contains('lw-movie-unseen')) {
      return; // still loading unseen: it rests by itself after its first frame
    }
    this.box.hidden = true;
    this.box.classList.remove('lw-movie-unseen');
    this.box.dataset.state = 'paused';
  }

  async start() {
    const { size } = this.page.resource;
    if (size > MOVIE_LIMIT) throw new Error(await movieProblem(new Uint8Array(0), size));
    const [source, bytes] = await Promise.all([loadMovieComponent(this.shelf.base), this.shelf.bytes(this.page.resource)]);
    const problem = await movieProblem(bytes, size);
    if (problem) throw new Error(problem);
    const media = await readMovieMedia(bytes);
    if (this.closed) return;
    const unseen = undecodedVideo(media);
    if (unseen) this.playUnseen(`${unseen}; ${media.sound ? 'its sound plays' : 'it has no sound'}`);
    const { player, shown } = addMoviePlayer(source, this.box, 'lw-movie-player');
    this.player = player;
    player.addEventListener('loadedmetadata', () => this.fit());
    watchForPanic(player, () => this.fail('the Flash playing component cannot play this movie'));
    const whole = bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength;
    await player.ruffle().load({ data: whole ? bytes.buffer : bytes.slice().buffer, allowScriptAccess: false });
    this.hear(); // unseen, so unheard
    await shown;
    if (this.box.classList.contains('lw-movie-unseen')) await new Promise((resolve) => setTimeout(resolve, STILL_DELAY));
    if (!this.wantPlaying) this.rest();
    else this.markShown();
  }

  // Notes when the movie was first seen with a frame (for measurements).
  markShown() {
    const { player } = this;
    if (player && player.dataset.lwFrames && !player.dataset.lwShownMs) {
      player.dataset.lwShownMs = String(Math.round(performance.now()));
    }
  }

  // Letterboxes the movie's own stage into the page, as a picture is.
  fit() {
    if (this.player) fitPlayer(this.player, this.shelf.w, this.shelf.h);
  }

  // The component cannot decode the movie's video: it plays (for its sound) unseen, and the page
  // shows why there is no picture.
  playUnseen(reason) {
    this.box.classList.add('lw-movie-blind');
    this.box.dataset.noPicture = reason;
    if (this.page.noPicture) return;
    this.page.noPicture = reason;
    this.page.showNote(reason);
  }

  takeStill() {
    if (this.page.noPicture) return; // its frames hold no picture to keep
    if (copyFrame(this.player, this.page.still)) this.page.still.hidden = false;
  }

  fail(reason) {
    if (this.page.failed || this.closed) return;
    this.page.failed = reason;
    this.removePlayer();
    this.box.remove();
    this.page.showProblem(reason);
  }

  removePlayer() {
    if (!this.player) return;
    this.player.remove();
    this.player = null;
  }

  close() {
    this.closed = true;
    if (this.player) this.takeStill();
    this.removePlayer();
    this.box.remove();
  }
}

// Calls `onPanic` when the component shows its failure panel instead of the movie.
export function watchForPanic(player, onPanic) {
  const root = player.shadowRoot;
  if (!root) return;
  const observer = new MutationObserver(() => {
    const panel = root.getElementById('panic');
    if (!panel || !panel.isConnected || getComputedStyle(panel).display === 'none' || !panel.childElementCount) return;
    observer.disconnect();
    onPanic();
  });
  observer.observe(root, { childList: true, subtree: true, attributes: true });
}
