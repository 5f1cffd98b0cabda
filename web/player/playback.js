// How a book plays by itself and sounds: auto play with its loop option, the book's music (first
// track with UseMusic, looping), a page's own music in place of it while that page shows, one
// music button that mutes both, and a flip sound on every turn. Sound starts at the reader's
// first gesture (browsers refuse it before); a track that cannot be played leaves the book (or
// the page) silent without a message. Auto play pauses at any action of the reader and while the
// tab is hidden.

// Reads what playing needs from the project text; missing values take the project's defaults.
export function readPlayback(text) {
  const doc = new DOMParser().parseFromString(text, 'application/xml');
  const root = doc.documentElement;
  const child = (element, name) => [...(element?.children ?? [])].find((node) => node.nodeName === name) ?? null;
  const attr = (element, name, fallback) => element?.getAttribute(name) ?? fallback;
  const number = (element, name, fallback) => {
    const value = Number(String(attr(element, name, '')).trim().replace(',', '.'));
    return attr(element, name, null) === null || Number.isNaN(value) ? fallback : value;
  };
  const bool = (element, name, fallback) => {
    const value = attr(element, name, null);
    return value === null ? fallback : value.toLowerCase() === 'true';
  };
  // A music file stored in the package: its name, and its place given by the stream info.
  const storedTrack = (element, fileName, infoName) => {
    const file = attr(element, fileName, '');
    const info = child(element, infoName);
    const size = Math.round(number(info, 'Size', 0));
    if (!file || size <= 0) return null;
    return { name: file.split(/[\\/]/).pop(), position: Math.round(number(info, 'Position', 0)), size, type: 'audio/mpeg' };
  };
  const setting = child(root, 'BookSetting');
  const tracks = [...(child(root, 'Audios')?.children ?? [])].filter((node) => node.nodeName === 'TAudio');
  const track = tracks.find((node) => bool(node, 'UseMusic', true) && attr(node, 'SrcFileName', ''));
  const music = track ? storedTrack(track, 'SrcFileName', 'StreamInfo') : null;
  const pages = [...(child(root, 'BookPages')?.children ?? [])].filter((node) => node.nodeName === 'TBookPage');
  // Each page's own music (by page, from the first): its Photo's MusicFile when UseMusic is set.
  const pageMusic = pages.map((page) => {
    const photo = child(page, 'Photo');
    return bool(photo, 'UseMusic', false) ? storedTrack(photo, 'MusicFile', 'MusicStreamInfo') : null;
  });
  return {
    autoPlay: Math.round(number(setting, 'PlayType', 1)) === 0,
    loop: Math.round(number(setting, 'LoopType', 1)) === 0,
    // The time a view stays before auto play turns it, in milliseconds.
    flipAPageTime: Math.min(Math.max(number(setting, 'FlipAPageTime', 1000), 200), 600000),
    pageDurations: pages.map((page) => Math.max(0, number(child(page, 'Photo'), 'PhotoDuration', 0))),
    useFlipSound: bool(setting, 'UseFlipSound', true),
    flipSoundSynMusic: bool(setting, 'FlipSoundSynMusic', true),
    music,
    pageMusic,
  };
}

// A short paper rustle made on the spot: filtered noise with a quick rise and a soft tail.
function playFlipSound(context) {
  const length = Math.round(context.sampleRate * 0.32);
  const buffer = context.createBuffer(1, length, context.sampleRate);
  const data = buffer.getChannelData(0);
  let seed = 12345;
  for (let i = 0; i < length; i += 1) {
    seed = (seed * 1103515245 + 12345) & 0x7fffffff;
    const t = i / length;
    const envelope = Math.min(1, t * 14) * Math.pow(1 - t, 2.2) * (0.75 + 0.25 * Math.sin(t * 38));
    data[i] = ((seed / 0x3fffffff) - 1) * envelope;
  }
  const source = context.createBufferSource();
  source.buffer = buffer;
  const band = context.createBiquadFilter();
  band.type = 'bandpass';
  band.frequency.setValueAtTime(1800, context.currentTime);
  band.frequency.linearRampToValueAtTime(4200, context.currentTime + 0.3);
  band.Q.value = 0.8;
  const gain = context.createGain();
  gain.gain.value = 0.35;
  source.connect(band).connect(gain).connect(context.destination);
  source.start();
}

export class Playback {
  // `navigate(view)` turns the book; `current()` and `last()` give the views; `musicUrl(resource)`
  // resolves to a playable address of the track's bytes; `pageMusicOf(view)` gives the own music
  // of a page the view shows, or null; `onState(action, on)` tells the control bar when auto play
  // ("autoPlay") starts or stops and when the sound ("music") is muted; `onMuted(muted)` tells
  // the book's movie pages.
  constructor({ root, settings, navigate, current, last, musicUrl, pageMusicOf = () => null, onState = () => {},
    onMuted = () => {} }) {
    this.root = root;
    this.settings = settings;
    this.navigate = navigate;
    this.current = current;
    this.last = last;
    this.musicUrl = musicUrl;
    this.pageMusicOf = pageMusicOf;
    this.onState = onState;
    this.onMuted = onMuted;
    this.playing = false;
    this.timer = null;
    this.muted = false;
    this.audio = null; // the book's music
    this.bookReady = false; // its address is set
    this.pageAudio = null; // the own music of the page on show
    this.pageKey = null; // which track that is ("position:size"), null for none
    this.context = null;
    this.gestured = false;
    // Any action of the reader pauses auto play (the bar's own play button excepted) and is the
    // gesture that lets sound start.
    this.onAction = (event) => {
      this.gesture();
      if (event.target?.closest?.('.lw-autoPlay, .lw-music')) return;
      if (this.playing) this.pause();
    };
    for (const type of ['pointerdown', 'wheel', 'keydown']) window.addEventListener(type, this.onAction, true);
    this.onVisibility = () => {
      if (document.hidden) this.clearTimer();
      else if (this.playing) this.schedule();
    };
    document.addEventListener('visibilitychange', this.onVisibility);
    root.dataset.lwAutoPlay = 'off';
    if (settings.autoPlay) this.play();
  }

  // The view on show now: auto play waits its time, then turns; the music follows its pages.
  viewShown(view) {
    if (this.playing) this.schedule();
    this.followView(view ?? this.current());
  }

  // A page with its own music plays that in place of the book's, which pauses where it is and
  // goes on when no page of the view has music. The same track on the next view plays on.
  followView(view) {
    if (!this.gestured) return;
    const track = this.pageMusicOf(view);
    const key = track ? `${track.position}:${track.size}` : null;
    if (key === this.pageKey) return;
    this.stopPageMusic();
    this.pageKey = key;
    if (track) {
      this.audio?.pause();
      this.startPageMusic(track);
    } else {
      this.resumeBook();
    }
  }

  turnStarted() {
    if (!this.settings.useFlipSound || !this.context) return;
    if (this.muted && this.settings.flipSoundSynMusic) return;
    try {
      playFlipSound(this.context);
      this.root.dataset.lwFlipSounds = String(Number(this.root.dataset.lwFlipSounds ?? 0) + 1);
    } catch {
      // no sound device: the book turns silently
    }
  }

  play() {
    this.playing = true;
    this.root.dataset.lwAutoPlay = 'playing';
    this.onState('autoPlay', true);
    if (this.current() >= this.last() && !this.settings.loop) {
      this.stop('ended');
      return;
    }
    this.schedule();
  }

  pause() {
    this.stop('paused');
  }

  stop(state) {
    this.playing = false;
    this.clearTimer();
    this.root.dataset.lwAutoPlay = state;
    this.onState('autoPlay', false);
  }

  schedule() {
    this.clearTimer();
    if (document.hidden) return;
    const view = this.current();
    const duration = this.settings.pageDurations[view] ?? 0;
    const wait = duration > 0 ? duration * 1000 : this.settings.flipAPageTime;
    this.timer = setTimeout(() => this.advance(), wait);
  }

  advance() {
    this.timer = null;
    if (!this.playing) return;
    const view = this.current();
    if (view < this.last()) this.navigate(view + 1);
    else if (this.settings.loop) this.navigate(0);
    else this.stop('ended');
  }

  clearTimer() {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  // The reader's first gesture: the sound may start now.
  gesture() {
    if (this.gestured) return;
    this.gestured = true;
    try {
      const Context = window.AudioContext ?? window.webkitAudioContext;
      if (Context && this.settings.useFlipSound) this.context = new Context();
    } catch {
      this.context = null;
    }
    this.startMusic();
    this.followView(this.current());
  }

  // A looping audio element of the book, for the book's music ("book") or a page's ("page").
  makeAudio(kind, track) {
    const audio = new Audio();
    audio.loop = true;
    audio.muted = this.muted;
    audio.dataset.lwMusic = kind;
    audio.dataset.lwTrack = track.name;
    this.root.append(audio);
    return audio;
  }

  async startMusic() {
    if (!this.settings.music || this.audio) return;
    this.audio = this.makeAudio('book', this.settings.music);
    this.audio.addEventListener('error', () => this.silence());
    try {
      this.audio.src = await this.musicUrl(this.settings.music);
      this.bookReady = true;
      await this.resumeBook();
    } catch {
      this.silence();
    }
  }

  // The book's music plays on, unless a page's own music has its place or it cannot be played.
  async resumeBook() {
    if (!this.audio || !this.bookReady || this.pageKey !== null || this.root.dataset.lwMusic === 'unplayable') return;
    try {
      await this.audio.play();
      if (this.pageKey === null) this.root.dataset.lwMusic = 'playing';
    } catch (error) {
      // Paused again before it started (a page with music came): not a fault of the track.
      if (error?.name !== 'AbortError') this.silence();
    }
  }

  // A track that cannot be played: the book goes on without music, and says nothing.
  silence() {
    this.root.dataset.lwMusic = 'unplayable';
    this.audio?.pause();
  }

  async startPageMusic(track) {
    const audio = this.makeAudio('page', track);
    this.pageAudio = audio;
    this.root.dataset.lwPageMusic = 'loading';
    // Only the element still on show may speak for the page.
    const unplayable = () => {
      if (this.pageAudio !== audio) return;
      this.root.dataset.lwPageMusic = 'unplayable';
      audio.pause();
    };
    audio.addEventListener('error', unplayable);
    try {
      const address = await this.musicUrl(track);
      if (this.pageAudio !== audio) return;
      audio.src = address;
      await audio.play();
      if (this.pageAudio === audio) this.root.dataset.lwPageMusic = 'playing';
    } catch {
      unplayable();
    }
  }

  stopPageMusic() {
    const audio = this.pageAudio;
    if (!audio) return;
    this.pageAudio = null;
    audio.pause();
    audio.removeAttribute('src');
    audio.remove();
    this.root.dataset.lwPageMusic = 'off';
  }

  setMuted(muted) {
    this.muted = muted;
    if (this.audio) this.audio.muted = muted;
    if (this.pageAudio) this.pageAudio.muted = muted;
    this.root.dataset.lwMuted = String(muted);
    this.onMuted(muted);
    this.onState('music', muted);
  }

  close() {
    this.clearTimer();
    for (const type of ['pointerdown', 'wheel', 'keydown']) window.removeEventListener(type, this.onAction, true);
    document.removeEventListener('visibilitychange', this.onVisibility);
    this.stopPageMusic();
    if (this.audio) {
      this.audio.pause();
      this.audio.removeAttribute('src');
      this.audio.remove();
    }
    this.context?.close().catch(() => {});
  }
}
