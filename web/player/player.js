// Shows a book from an opened package: reads the project text, builds the stage, the book and the
// navigation, and loads each page's resources when the page is about to be shown (the current
// view and its neighbours). The HTML page runs `startBook`; the editor's preview runs `openBook`.

import { BookLayout } from './book.js';
import { ControlBar } from './controls.js';
import { FaceView } from './faces.js';
import { Flipbook } from './flipbook.js';
import { attachInput, attachKeys } from './input.js';
import { HEAD_READ, PackageReader, TRAILER_LENGTH } from './package.js';
import { readProject } from './project.js';
import { ResourceLoader } from './resources.js';
import { RangeSource } from './source.js';
import { Stage } from './stage.js';
import { installStyles } from './styles.js';

// Opens the package at a web address inside `root` (the editor's preview).
export async function openBook(root, url) {
  const source = await RangeSource.open(url, TRAILER_LENGTH, HEAD_READ);
  const reader = await PackageReader.open(source);
  return startBook({ root, reader });
}

export async function startBook({ root, reader }) {
  installStyles();
  const project = readProject(await reader.projectText());
  const { resourceBase, resourceLength } = reader.layout;
  const resources = new ResourceLoader((offset, length) => reader.bytes(offset, length), resourceBase, resourceLength);
  const layout = new BookLayout(project);
  root.classList.add('lw-root');
  root.replaceChildren();
  const stage = new Stage({ root, project });
  const stageFile = project.stage.background;
  const stageResource = stageFile.useFile && stageFile.resource && stageFile.resource.type ? stageFile.resource : null;

  const views = new Map();
  const faceView = (index) => {
    if (!views.has(index)) views.set(index, new FaceView(layout.faces[index], resources));
    const view = views.get(index);
    view.load();
    return view;
  };
  const facesNear = (view) => {
    const indices = [];
    for (const v of [view, view + 1, view - 1]) {
      if (v < 0 || v >= layout.viewCount) continue;
      const { left, right } = layout.facesOfView(v);
      for (const i of [left, right]) if (i !== null && !indices.includes(i)) indices.push(i);
    }
    return indices;
  };
  // Asks for the resources of the view and its neighbours together, so that neighbouring
  // resources in the package are read with one request.
  // Pages this many views away from the reader give their pictures back.
  const KEEP_VIEWS = 4;
  const forgetFar = (view) => {
    for (const [index, faceView] of views) {
      if (Math.abs(layout.viewOfFace(index) - view) <= KEEP_VIEWS) continue;
      resources.forget(faceView.wanted());
      views.delete(index);
    }
  };
  const prepare = (view) => {
    forgetFar(view);
    const near = facesNear(view);
    const wanted = near.flatMap((i) => (views.has(i) ? [] : new FaceView(layout.faces[i], resources).wanted()));
    if (stageResource) wanted.push(stageResource);
    resources.load(wanted);
    for (const i of near) faceView(i);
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
    },
    onTurnStart: (target, duration) => {
      book.element.style.setProperty('--lw-shift-time', `${Math.round(duration)}ms`);
      book.element.style.setProperty('--lw-shift', `${shiftFor(target)}px`);
    },
  });
  const navigate = (target) => book.turnTo(Math.min(Math.max(target, 0), layout.viewCount - 1));
  const fullScreen = new FullScreen(root, (on) => {
    bar.setFullScreen(on);
    stage.layout();
  });
  bar = new ControlBar({
    onCommand: (name) => {
      const commands = {
        first: () => navigate(0),
        previous: () => navigate(book.queuedOrCurrent() - 1),
        next: () => navigate(book.queuedOrCurrent() + 1),
        last: () => navigate(layout.viewCount - 1),
        fullScreen: () => fullScreen.toggle(),
      };
      commands[name]();
    },
  });
  stage.placeBook(book.element, bar.element);
  book.element.style.marginLeft = `${-(layout.single ? 1 : 2) * project.page.width / 2}px`;
  book.element.style.marginTop = `${-project.page.height / 2}px`;
  attachInput({ book, bookElement: book.element, navigate });
  const keys = attachKeys({
    target: document,
    current: () => book.queuedOrCurrent(),
    last: () => layout.viewCount - 1,
    navigate,
  });

  if (stageResource) {
    resources.url(stageResource).then((url) => stage.setBackgroundFile(url, stageFile.fillType), () => {});
  }
  book.show(0);
  const { left, right } = layout.facesOfView(0);
  await Promise.all([left, right].filter((i) => i !== null).map((i) => faceView(i).load()));
  root.dataset.lwFirstPageMs = String(Math.round(performance.now()));
  root.dataset.lwReady = 'true';
  if (project.openFullScreen) fullScreen.openAtStart();
  return {
    close() {
      keys.detach();
      stage.detach();
      fullScreen.detach();
      resources.close();
      root.replaceChildren();
    },
  };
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
