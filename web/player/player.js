// Shows a book: from an opened package (the HTML page runs `startBook`, the editor's Publish
// preview `openBook`) or from a live project text and a way to fetch its files (the editor's
// Design preview runs `showProject`). Builds the stage, the book, the navigation and the scene
// effect, and loads each page's files when the page is about to be shown (the current view and
// its neighbours). A scene effect or button set made elsewhere plays through the SWF playing
// component (foreignLook.js).

import { BookLayout } from './book.js';
import { toggleHelp, showNotice } from './barPanels.js';
import { BESIDE_MOVIE_SET, BUILT_IN_SET, readButtonSet } from './buttonSet.js';
import { ControlBar } from './controls.js';
import { SceneEffect, readEffect } from './effect.js';
import { FaceView, wantedResources } from './faces.js';
import { Flipbook } from './flipbook.js';
import { ForeignButtons, ForeignEffect, lookDescription } from './foreignLook.js';
import { attachInput, attachKeys } from './input.js';
import { drawLogo } from './logo.js';
import { HEAD_READ, PackageReader, TAIL_READ } from './package.js';
import { MovieShelf, isMovie } from './movie.js';
import { Playback, readPlayback } from './playback.js';
import { readProject } from './project.js';
import { ResourceLoader } from './resources.js';
import { RangeSource } from './source.js';
import { Stage } from './stage.js';
import { installStyles } from './styles.js';
import { Zoom } from './zoom.js';

// Opens the package at a web address inside `root` (the editor's preview); movies play through
// the program folder's copy of the playing component.
export async function openBook(root, url, { movieBase = new URL('/web/ruffle/', location.href).href } = {}) {
  const source = await RangeSource.open(url, TAIL_READ, HEAD_READ);
  const reader = await PackageReader.open(source);
  return startBook({ root, reader, movieBase });
}

// `movieBase`: the folder of the SWF playing component; by default "ruffle/" beside the page.
export async function startBook({ root, reader, movieBase = new URL('ruffle/', location.href).href }) {
  const projectText = await reader.projectText();
  const project = readProject(projectText);
  const { resourceBase, resourceLength } = reader.layout;
  const resources = new ResourceLoader((offset, length) => reader.bytes(offset, length), resourceBase, resourceLength);
  return showBook({ root, project, resources, movieBase, playing: readPlayback(projectText) });
}

// Shows a live project: `projectText` as the editor holds it, its files fetched by `resources`
// (a MediaFiles), opened at `view`. `keys`: whether the arrow keys of the whole page turn it.
export function showProject({ root, projectText, resources, view = 0, keys = false }) {
  const project = readProject(projectText, { packaged: false });
  const movieBase = new URL('/web/ruffle/', location.href).href;
  return showBook({ root, project, resources, keys, firstView: view, movieBase });
}

// `playing`: how a published book plays by itself and sounds (none for the editor's live view).
async function showBook({ root, project, resources, movieBase, keys: useKeys = true, firstView = 0, playing = null }) {
  installStyles();
  const layout = new BookLayout(project);
  root.classList.add('lw-root');
  root.replaceChildren();
  const stage = new Stage({ root, project });
  const stageFile = project.stage.background;
  const stageResource = stageFile.useFile && stageFile.resource && stageFile.resource.type ? stageFile.resource : null;
  // The bar's button set and pictures lie side by side in a package: read together.
  const { controlBar } = project;
  resources.load([controlBar.set, controlBar.useBg && controlBar.top.useFile && controlBar.top.resource,
    controlBar.useBg && controlBar.bottom.useFile && controlBar.bottom.resource].filter(Boolean));
  const buttonSet = loadButtonSet(controlBar.set, resources);

  const movieLayer = document.createElement('div');
  movieLayer.className = 'lw-movie-layer';
  const movies = new MovieShelf({
    base: movieBase, layer: movieLayer, pageWidth: project.page.width, pageHeight: project.page.height,
    bytes: (resource) => resources.bytes(resource),
  });
  const views = new Map();
  // What the thumbnail and contents pages and the page texts need of the whole book.
  const bookInfo = {
    pages: layout.pages,
    pageText: project.pageText,
    goToPage: (number) => navigate(layout.viewOfPage(number)),
  };
  const faceView = (index) => {
    if (!views.has(index)) {
      const { photo } = layout.faces[index];
      const addMovie = (still, showProblem, showNote) => movies.addPage(index, photo.resource, still, showProblem, showNote);
      const made = new FaceView(layout.faces[index], resources, bookInfo, addMovie);
      resources.hold(made.wanted());
      views.set(index, made);
    }
    const view = views.get(index);
    view.load();
    return view;
  };
  const facesOf = (view) => {
    const { left, right } = layout.facesOfView(view);
    return [left, right].filter((i) => i !== null);
  };
  const facesNear = (view) => {
    const indices = [];
    for (const v of [view, view + 1, view - 1]) {
      if (v < 0 || v >= layout.viewCount) continue;
      for (const i of facesOf(v)) if (!indices.includes(i)) indices.push(i);
    }
    return indices;
  };
  // Pages this many views away from the reader give their pictures back (and their movie pages
  // leave the shelf), so what the book holds does not grow with the pages visited.
  const KEEP_VIEWS = 4;
  const forgetFar = (view) => {
    for (const [index, far] of views) {
      if (Math.abs(layout.viewOfFace(index) - view) <= KEEP_VIEWS) continue;
      resources.release(far.wanted());
      movies.forgetPage(index);
      views.delete(index);
    }
  };
  // Asks for the resources of faces not yet shown together, so that neighbouring resources in
  // the package are read with one request.
  const loadFaces = (indices, more = []) => {
    const wanted = indices.flatMap((i) => (views.has(i) ? [] : wantedResources(layout.faces[i], bookInfo)));
    resources.load([...wanted, ...more]);
  };
  // The view and its neighbours.
  const prepare = (view) => {
    forgetFar(view);
    const near = facesNear(view);
    loadFaces(near, stageResource ? [stageResource] : []);
    for (const i of near) faceView(i);
  };

  // The movies of the view play at their slots; those of the neighbouring views wait paused.
  const settleMovies = (view) => {
    const { left, right } = layout.facesOfView(view);
    const w = project.page.width;
    const spine = layout.single ? 0 : w;
    const shown = new Map();
    if (left !== null) shown.set(left, { side: 'left', left: spine - w });
    if (right !== null) shown.set(right, { side: 'right', left: spine });
    movies.settle(shown, facesNear(view));
  };

  const half = project.page.width / 2;
  const shiftFor = (view) => {
    if (layout.single) return 0;
    const { left, right } = layout.facesOfView(view);
    if (left === null) return -half;
    if (right === null) return half;
    return 0;
  };
  let bar = null;
  let playback = null; // auto play and sound (playback.js)
  const book = new Flipbook({
    layout,
    pageWidth: project.page.width,
    pageHeight: project.page.height,
    flipTime: project.flipTime,
    faceView,
    onView: (view) => {
      prepare(view);
      book.element.style.setProperty('--lw-shift', `${shiftFor(view)}px`);
      root.dataset.lwView = String(view);
      if (bar) bar.update({ label: layout.label(view), atStart: view === 0, atEnd: view === layout.viewCount - 1 });
      settleMovies(view);
      playback?.viewShown(view);
    },
    onLift: (target) => {
      loadFaces(facesOf(target)); // a far turn reads only the pages it lands on
      movies.turning();
    },
    onTurnStart: (target, duration) => {
      const { left, right } = layout.facesOfView(target);
      movies.preload([left, right].filter((i) => i !== null));
      book.element.style.setProperty('--lw-shift-time', `${Math.round(duration)}ms`);
      book.element.style.setProperty('--lw-shift', `${shiftFor(target)}px`);
      playback?.turnStarted();
    },
  });
  const navigate = (target) => book.turnTo(Math.min(Math.max(target, 0), layout.viewCount - 1));
  const fullScreen = new FullScreen(root, (on) => {
    bar.setFullScreen(on);
    stage.layout();
  });
  let zoom = null; // made once the book is placed in its area
  const thumbsFace = layout.faces.findIndex((face) => face.kind === 'thumbs');
  const commands = {
    first: () => navigate(0),
    previous: () => navigate(book.queuedOrCurrent() - 1),
    next: () => navigate(book.queuedOrCurrent() + 1),
    last: () => navigate(layout.viewCount - 1),
    thumbnails: () => navigate(layout.viewOfFace(thumbsFace)),
    zoom: () => zoom?.toggle(),
    fullScreen: () => fullScreen.toggle(),
    music: () => playback?.setMuted(!playback.muted),
    autoPlay: () => (playback?.playing ? playback.pause() : playback?.play()),
    share: () => shareLink(root),
    help: () => toggleHelp(root),
    download: () => window.open(project.downloadUrl, '_blank', 'noopener'),
  };
  const hidden = [];
  if (thumbsFace < 0) hidden.push('thumbnails');
  if (!project.downloadUrl) hidden.push('download');
  const hasMovies = layout.faces.some((face) => isMovie(face.photo?.resource));
  const buttons = await buttonSet;
  const hasPageMusic = Boolean(playing?.pageMusic.some(Boolean));
  if (playing && !playing.music && !hasPageMusic && !playing.useFlipSound && !hasMovies && !buttons.movie) hidden.push('music');
  bar = new ControlBar({
    set: buttons.set,
    hints: controlBar.hints,
    showHint: controlBar.showHint,
    hidden,
    onCommand: (name) => commands[name]?.(),
    goTo: (number) => {
      if (number < 1 || number > layout.pageCount) return false;
      navigate(layout.viewOfPage(number));
      return true;
    },
  });
  root.dataset.lwButtonSet = bar.set.name;
  // Movies made elsewhere that dress the book (its button set, its scene effect), each heard only
  // while the book's sound is on.
  const looks = { bar: null, muted: false };
  stage.title.before(bar.topElement);
  book.element.append(movieLayer);
  book.element.style.setProperty('--lw-slope', String(project.pageSlope));
  stage.placeBook(book.element, bar.element);
  bar.fit(project.stage.width);
  bar.paint(controlBar, (resource) => resources.url(resource));
  if (buttons.movie) {
    root.dataset.lwBarMovie = controlBar.set.name;
    looks.bar = new ForeignButtons({
      bar, bytes: buttons.movie, name: controlBar.set.name, base: movieBase,
    });
    looks.bar.started.catch((error) => {
      looks.bar?.close();
      looks.bar = null;
      console.warn(`The control-button set's movie is not shown: ${error.message}`);
    });
  }
  if (stage.title.hidden) bar.topElement.hidden = true;
  zoom = new Zoom({
    area: stage.bookArea, layer: stage.zoomLayer, mode: project.zoomMove, onChange: (scale) => bar.setActive('zoom', scale > 1.001),
  });
  stage.bookArea.dataset.lwMove = String(zoom.mode);
  book.element.style.marginLeft = `${-(layout.single ? 1 : 2) * project.page.width / 2}px`;
  book.element.style.marginTop = `${-project.page.height / 2}px`;
  attachInput({ book, bookElement: book.element, navigate });
  const keys = useKeys ? attachKeys({
    target: document,
    current: () => book.queuedOrCurrent(),
    last: () => layout.viewCount - 1,
    navigate,
  }) : { detach() {} };
  const effect = { view: null, closed: false };
  if (project.sceneEffect && project.sceneEffect.resource) {
    startEffect({ root, resource: project.sceneEffect.resource, resources, effect, movieBase, looks });
  }

  if (project.logo) drawLogo(stage.element, project.logo, project.stage, resources);
  if (stageResource) {
    resources.url(stageResource).then((url) => stage.setBackgroundFile(url, stageFile.fillType), () => {});
  }
  const start = Math.min(Math.max(firstView, 0), layout.viewCount - 1);
  book.show(start);
  const { left, right } = layout.facesOfView(start);
  await Promise.all([left, right].filter((i) => i !== null).map((i) => faceView(i).load()));
  root.dataset.lwFirstPageMs = String(Math.round(performance.now()));
  root.dataset.lwReady = 'true';
  if (project.openFullScreen) fullScreen.openAtStart();
  if (playing) playback = new Playback({
    root,
    settings: playing,
    navigate,
    current: () => book.queuedOrCurrent(),
    last: () => layout.viewCount - 1,
    musicUrl: (resource) => resources.url(resource),
    pageMusicOf: (view) => pageMusicOf(layout, playing.pageMusic, view),
    onState: (action, on) => bar.setActive(action, on),
    onMuted: (muted) => {
      movies.setMuted(muted);
      looks.muted = muted;
      looks.bar?.setMuted(muted);
      effect.view?.setMuted?.(muted);
    },
  });
  return {
    close() {
      playback?.close();
      effect.closed = true;
      effect.view?.close();
      looks.bar?.close();
      keys.detach();
      stage.detach();
      zoom.detach();
      fullScreen.detach();
      movies.close();
      resources.close();
      root.replaceChildren();
    },
  };
}

// The own music of the pages a view shows: the left page's first, then the right one's.
function pageMusicOf(layout, pageMusic, view) {
  const { left, right } = layout.facesOfView(view);
  for (const index of [left, right]) {
    const face = index === null ? null : layout.faces[index];
    const track = face?.kind === 'page' ? pageMusic[face.number - 1] : null;
    if (track) return track;
  }
  return null;
}

// The project's control-button set: { set, movie }. A set made elsewhere gives its movie's bytes
// and the small row of the book's own buttons beside it; a book without a set, or whose set
// cannot be read, shows the built-in set (the reason goes to the console).
async function loadButtonSet(resource, resources) {
  if (!resource) return { set: BUILT_IN_SET };
  try {
    const bytes = await resources.bytes(resource);
    const description = await lookDescription(bytes, resource.name, 'leafwright-buttons');
    if (!description) return { set: BESIDE_MOVIE_SET, movie: bytes };
    return { set: readButtonSet(description) };
  } catch (error) {
    console.warn(`The built-in buttons are shown: ${error.message}`);
    return { set: BUILT_IN_SET };
  }
}

// Shares the book's address where the system offers sharing, else copies it.
async function shareLink(root) {
  const url = location.href;
  try {
    if (navigator.share) {
      await navigator.share({ title: document.title, url });
      return;
    }
    await navigator.clipboard.writeText(url);
    showNotice(root, 'Link copied');
  } catch {
    showNotice(root, url);
  }
}

// Reads the effect's description and starts it, or plays an effect made elsewhere as a movie; an
// effect that cannot be shown leaves the book as it is (the reason goes to the console).
async function startEffect({ root, resource, resources, effect, movieBase, looks }) {
  try {
    const bytes = await resources.bytes(resource);
    const description = await lookDescription(bytes, resource.name, 'leafwright-effect');
    if (effect.closed) return;
    if (description) {
      effect.view = new SceneEffect(root, readEffect(description));
      root.dataset.lwEffect = effect.view.effect.name || resource.name;
      return;
    }
    effect.view = new ForeignEffect({ root, bytes, name: resource.name, base: movieBase });
    effect.view.setMuted(looks.muted);
    root.dataset.lwEffect = resource.name;
    await effect.view.started;
  } catch (error) {
    if (effect.view instanceof ForeignEffect) effect.view.close();
    console.warn(`The scene effect is not shown: ${error.message}`);
  }
}

// Full screen for the whole player. Browsers allow it only after a gesture of the reader, so a
// book that opens full screen asks at start and, if refused, at the reader's first click or key.
class FullScreen {
  constructor(root, onChange) {
    this.root = root;
    this.changed = () => onChange(document.fullscreenElement === root);
    document.addEventListener('fullscreenchange', this.changed);
  }

  toggle() {
    if (document.fullscreenElement) return document.exitFullscreen().catch(() => {});
    return this.enter();
  }

  enter() {
    return this.root.requestFullscreen ? this.root.requestFullscreen() : Promise.reject(new Error('unsupported'));
  }

  openAtStart() {
    this.enter().catch(() => {
      const once = () => {
        window.removeEventListener('pointerup', once, true);
        window.removeEventListener('keydown', once, true);
        if (!document.fullscreenElement) this.enter().catch(() => {});
      };
      window.addEventListener('pointerup', once, true);
      window.addEventListener('keydown', once, true);
    });
  }

  detach() {
    document.removeEventListener('fullscreenchange', this.changed);
  }
}
