// Draws one face of a leaf: its background (colour with its opacity, or a file tiled or
// stretched), its content (an image page from its working copy; the thumbnail or contents page;
// a movie page through the book's movie shelf; a blank page shows the background only), its text
// elements and its page text. Files are asked for only when the face is about to be shown.

import { drawContents, drawThumbnails, listedPages } from './labelled.js';
import { isMovie } from './movie.js';
import { linkPicture, placePicture } from './picture.js';
import { drawPageText, drawTexts } from './texts.js';

export class FaceView {
  // `book`: { pages (the page faces), pageText (style), goToPage(number), title }.
  // `addMovie(still, showProblem, showNote)` hands a movie page to the book's movie shelf.
  constructor(face, resources, book, addMovie = null) {
    this.face = face;
    this.resources = resources;
    this.book = book;
    this.addMovie = addMovie;
    this.element = document.createElement('div');
    this.element.className = `lw-face lw-face-${face.kind}`;
    this.element.style.backgroundColor = withAlpha(face.background.color, face.background.alpha ?? 1);
    this.loading = null;
  }

  // The resources this face needs; the page asks for them together with its neighbours'.
  wanted() {
    return wantedResources(this.face, this.book);
  }

  // Fills the face in; resolves when its images are drawn (or have failed).
  load() {
    if (!this.loading) this.loading = this.fill();
    return this.loading;
  }

  async fill() {
    const { background, photo, kind } = this.face;
    const jobs = [];
    if (background.useFile && background.resource && background.resource.type) {
      jobs.push(this.resources.url(background.resource).then((url) => {
        const layer = document.createElement('div');
        layer.className = 'lw-face-background';
        layer.style.backgroundImage = `url("${url}")`;
        layer.style.opacity = String(background.alpha ?? 1);
        layer.classList.add(background.fillType === 'tile' ? 'lw-tile' : 'lw-stretch');
        this.element.prepend(layer);
      }, () => {}));
    }
    if (kind === 'thumbs') {
      drawThumbnails(this.element, {
        pages: this.book.pages,
        labelColor: this.face.labelColor,
        goToPage: this.book.goToPage,
        pictureOf: (page) => (page.photo && page.photo.resource && page.photo.resource.type
          ? this.resources.url(page.photo.resource) : Promise.resolve(null)),
      });
    } else if (kind === 'contents') {
      drawContents(this.element, {
        pages: this.book.pages, labelColor: this.face.labelColor, goToPage: this.book.goToPage, title: 'Contents',
      });
    }
    if (photo && photo.resource && photo.resource.type) {
      jobs.push(this.resources.url(photo.resource).then(async (url) => {
        const image = new Image();
        image.className = 'lw-photo';
        image.alt = photo.caption;
        image.draggable = false;
        image.src = url;
        placePicture(image, photo.placement);
        await image.decode();
        this.element.append(image);
        linkPicture(this.element, photo);
        this.drawWords();
      }).catch((error) => this.showProblem(`${this.face.label}: ${error.message}`)));
    } else {
      if (photo && isMovie(photo.resource) && this.addMovie) {
        const still = document.createElement('canvas');
        still.className = 'lw-photo lw-movie-still';
        still.hidden = true;
        this.element.append(still);
        this.addMovie(still, (reason) => {
          still.remove();
          this.showProblem(`${photo.caption || this.face.label} cannot be played: ${reason}.`);
        }, (reason) => {
          still.remove();
          this.showProblem(`${photo.caption || this.face.label} shows no picture: ${reason}.`);
        });
      } else if (photo && photo.resource) {
        this.showProblem(`${photo.caption || this.face.label}: this kind of page is not shown yet.`);
      } else if (photo && photo.fileType === 'flv') {
        this.showProblem(`${photo.caption || this.face.label} cannot be played: the video could not be made into a movie.`);
      }
      this.drawWords();
    }
    await Promise.allSettled(jobs);
  }

  // Texts and the page text go over the picture.
  drawWords() {
    drawTexts(this.element, this.face.texts || []);
    if (this.face.kind === 'page') drawPageText(this.element, this.face.photo?.caption, this.book.pageText);
  }

  showProblem(text) {
    const note = document.createElement('div');
    note.className = 'lw-face-note';
    note.textContent = text;
    this.element.append(note);
  }
}

// The resources a face draws: its background file, its picture and, for the thumbnail page, the
// listed pages' pictures. A movie reads its own bytes when it starts.
export function wantedResources(face, book) {
  const list = [];
  const { background, photo } = face;
  if (background.useFile && background.resource && background.resource.type) list.push(background.resource);
  if (photo && photo.resource && photo.resource.type) list.push(photo.resource);
  if (face.kind === 'thumbs') {
    for (const page of listedPages(book.pages)) {
      if (page.photo && page.photo.resource && page.photo.resource.type) list.push(page.photo.resource);
    }
  }
  return list;
}

export function withAlpha(color, alpha) {
  const value = parseInt(color.slice(1), 16);
  return `rgba(${value >> 16}, ${(value >> 8) & 255}, ${value & 255}, ${alpha})`;
}
