// Scene effects and control-button sets made elsewhere: movies without our description play as
// they are through the SWF playing component, on a transparent stage (as a movie loaded into the
// book would). An effect lies over the whole book and never takes a click; a button set plays in
// the bar's place beside a small row of the book's own buttons, which keep the book's commands in
// reach: like every movie of a book, it gets no access to the page's scripts (which its own
// buttons would need to turn the book), so a movie from anywhere cannot run code in the page.

import { PackageError } from './bytes.js';
import { readMovieDescription } from './movieData.js';
import { addMoviePlayer, fitPlayer, loadMovieComponent, movieProblem, watchForPanic } from './movie.js';

// The description of `format` the movie `bytes` carries, or null when it carries none: a movie
// made elsewhere (the host draws the same line when it decides whether a book needs the component).
export async function lookDescription(bytes, name, format) {
  let description;
  try {
    description = await readMovieDescription(bytes, name);
  } catch (error) {
    if (error instanceof PackageError) return null;
    throw error;
  }
  return description && typeof description === 'object' && description.format === format ? description : null;
}

// One movie made elsewhere, playing in `holder`; `started` settles once it shows its first frame
// (or rejects with the reason it cannot play).
class LookMovie {
  constructor({ base, bytes, name, holder, className }) {
    this.holder = holder;
    this.player = null;
    this.muted = false;
    this.closed = false;
    this.shown = false;
    this.started = this.start({ base, bytes, name, className });
  }

  async start({ base, bytes, name, className }) {
    const problem = await movieProblem(bytes, bytes.length);
    if (problem) throw new Error(`"${name}": ${problem}`);
    const source = await loadMovieComponent(base);
    if (this.closed) return;
    const { player, shown } = addMoviePlayer(source, this.holder, className);
    this.player = player;
    // The component's failure panel, before or after the first frame: the movie goes.
    let panicked = () => {};
    const failed = new Promise((resolve, reject) => {
      panicked = reject;
    });
    failed.catch(() => {});
    watchForPanic(player, () => {
      const error = new Error(`"${name}": the Flash playing component cannot play this movie`);
      if (this.shown) console.warn(`${error.message}; it is taken away`);
      panicked(error);
      this.close();
    });
    player.addEventListener('loadedmetadata', () => this.fit());
    const data = bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength ? bytes.buffer : bytes.slice().buffer;
    await player.ruffle().load({ data, allowScriptAccess: false, wmode: 'transparent', backgroundColor: null, letterbox: 'off' });
    this.setMuted(this.muted);
    try {
      await Promise.race([shown, failed]);
      this.shown = true;
    } catch (error) {
      this.close();
      throw error;
    }
  }

  // Letterboxes the movie's own stage into its holder.
  fit() {
    if (this.player) fitPlayer(this.player, this.holder.clientWidth, this.holder.clientHeight);
  }

  // The book's sound button: the movie is heard only while the book's sound is on.
  setMuted(muted) {
    this.muted = muted;
    if (this.player) this.player.ruffle().volume = muted ? 0 : 1;
  }

  close() {
    this.closed = true;
    this.player?.remove();
    this.player = null;
  }
}

// A look movie made elsewhere, in its holder, fitted again when the window changes.
class ForeignLook {
  constructor({ holder, bytes, name, base, className }) {
    this.movie = new LookMovie({ base, bytes, name, holder, className });
    this.started = this.movie.started;
    this.onResize = () => this.movie.fit();
    window.addEventListener('resize', this.onResize);
  }

  setMuted(muted) {
    this.movie.setMuted(muted);
  }

  close() {
    window.removeEventListener('resize', this.onResize);
    this.movie.close();
    this.detach();
  }
}

// A scene effect made elsewhere, over the whole book (`root`).
export class ForeignEffect extends ForeignLook {
  constructor({ root, bytes, name, base }) {
    const box = document.createElement('div');
    box.className = 'lw-effect lw-effect-movie';
    box.setAttribute('aria-hidden', 'true');
    root.append(box);
    super({ holder: box, bytes, name, base, className: 'lw-effect-player' });
    this.box = box;
  }

  detach() {
    this.box.remove();
  }
}

// A control-button set made elsewhere, in `bar`'s place (a ControlBar showing the book's own
// small row).
export class ForeignButtons extends ForeignLook {
  constructor({ bar, bytes, name, base }) {
    const box = document.createElement('div');
    bar.holdMovie(box);
    super({ holder: box, bytes, name, base, className: 'lw-bar-player' });
    this.bar = bar;
    this.box = box;
  }

  detach() {
    this.bar.dropMovie(this.box);
  }
}
