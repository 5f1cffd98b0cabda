// Movie pages (SWF pages, and videos converted to SWF) in the Pages tab: a thumbnail shows a still
// of its movie and plays it while the pointer is over it; the page preview plays it. Movies play
// through the program folder's copy of the SWF playing component, loaded when first needed. A
// movie whose video the component cannot decode says so on its thumbnail and in the preview.

import { addMoviePlayer, copyFrame, fitPlayer, loadMovieComponent } from '/web/player/movie.js';
import { readMovieMedia, undecodedVideo } from '/web/player/movieVideo.js';

const STILL_DELAY = 150; // after the first frame, so that it has been drawn

function componentBase() {
  return new URL('/web/ruffle/', location.href).href;
}

// Starts a movie from a web address in `holder`; resolves with the player once it shows a frame.
async function startMovie(holder, url) {
  const source = await loadMovieComponent(componentBase());
  const { player, shown } = addMoviePlayer(source, holder, 'page-movie-player');
  player.addEventListener('loadedmetadata', () => fitPlayer(player, holder.clientWidth, holder.clientHeight));
  try {
    await player.ruffle().load({ url, allowScriptAccess: false });
    await shown;
  } catch (error) {
    player.remove();
    throw error;
  }
  return player;
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Why the movie at `url` shows no picture here, read from its first bytes (its video definitions
// come before its frames); null when it shows one or cannot be read.
const HEAD_BYTES = 64 * 1024;
async function noPicture(url) {
  const response = await fetch(url, { headers: { Range: `bytes=0-${HEAD_BYTES - 1}` } });
  if (!response.ok) return null;
  const head = new Uint8Array(await response.arrayBuffer()).subarray(0, HEAD_BYTES);
  return undecodedVideo(await readMovieMedia(head));
}

// Puts the reason a movie shows no picture on `box` (a thumbnail or the preview frame).
function noteNoPicture(box, url) {
  noPicture(url).then((reason) => {
    if (!reason || !box.isConnected) return;
    box.classList.add('movie-no-picture');
    box.title = `No picture: ${reason}.`;
    const note = document.createElement('span');
    note.className = 'movie-note';
    note.textContent = 'no picture';
    box.append(note);
  }, () => {});
}

export class PageMovies {
  constructor() {
    this.stills = new Map(); // movie address -> canvas holding its still
    this.queue = Promise.resolve(); // stills are made one at a time
  }

  // Gives a thumbnail its movie: a still, and the movie playing while the pointer is over it.
  thumb(thumb, url) {
    noteNoPicture(thumb, url);
    const still = document.createElement('canvas');
    still.className = 'page-movie-still';
    still.hidden = true;
    thumb.append(still);
    const showStill = (from) => {
      still.width = from.width;
      still.height = from.height;
      still.getContext('2d').drawImage(from, 0, 0);
      still.hidden = false;
      thumb.classList.add('has-still');
    };
    const keepStill = (player) => {
      const copy = document.createElement('canvas');
      if (!copyFrame(player, copy)) return;
      this.stills.set(url, copy);
      showStill(copy);
    };
    if (this.stills.has(url)) {
      showStill(this.stills.get(url));
    } else {
      this.queue = this.queue.then(async () => {
        if (!thumb.isConnected || this.stills.has(url)) return;
        const holder = document.createElement('div');
        holder.className = 'page-movie-holder making-still';
        thumb.append(holder);
        try {
          const player = await startMovie(holder, url);
          await pause(STILL_DELAY);
          keepStill(player);
        } catch {
          thumb.classList.add('movie-failed');
        } finally {
          holder.remove();
        }
      });
    }
    let playing = null;
    thumb.addEventListener('pointerenter', () => {
      if (playing) return;
      const holder = document.createElement('div');
      holder.className = 'page-movie-holder';
      thumb.append(holder);
      playing = { holder, player: startMovie(holder, url).catch(() => null) };
      thumb.dataset.movie = 'playing';
    });
    thumb.addEventListener('pointerleave', async () => {
      const ending = playing;
      playing = null;
      if (!ending) return;
      delete thumb.dataset.movie;
      const player = await ending.player;
      if (player) keepStill(player);
      ending.holder.remove();
    });
  }

  // Plays a movie in the page preview's frame; resolves with the player, or null.
  preview(frame, url) {
    const holder = document.createElement('div');
    holder.className = 'page-movie-holder preview-movie';
    frame.prepend(holder);
    noteNoPicture(frame, url);
    return startMovie(holder, url).catch(() => {
      holder.remove();
      frame.classList.add('movie-failed');
      return null;
    });
  }
}
