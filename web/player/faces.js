// Draws one face of a leaf: its background (colour, or a file tiled or stretched) and its
// content (an image page from its packed working copy; a blank page shows the background only).
// Resources are asked for only when the face is about to be shown.

export class FaceView {
  constructor(face, resources) {
    this.face = face;
    this.resources = resources;
    this.element = document.createElement('div');
    this.element.className = `lw-face lw-face-${face.kind}`;
    this.element.style.backgroundColor = face.background.color;
    this.loading = null;
  }

  // The resources this face needs; the page asks for them together with its neighbours'.
  wanted() {
    const list = [];
    const { background, photo } = this.face;
    if (background.useFile && background.resource && background.resource.type) list.push(background.resource);
    if (photo && photo.resource && photo.resource.type) list.push(photo.resource);
    return list;
  }

  // Fills the face in; resolves when its images are drawn (or have failed).
  load() {
    if (!this.loading) this.loading = this.fill();
    return this.loading;
  }

  async fill() {
    const { background, photo } = this.face;
    const jobs = [];
    if (background.useFile && background.resource && background.resource.type) {
      jobs.push(this.resources.url(background.resource).then((url) => {
        const layer = document.createElement('div');
        layer.className = 'lw-face-background';
        layer.style.backgroundImage = `url("${url}")`;
        layer.classList.add(background.fillType === 'tile' ? 'lw-tile' : 'lw-stretch');
        this.element.prepend(layer);
      }));
    }
    if (photo && photo.resource && photo.resource.type) {
      jobs.push(this.resources.url(photo.resource).then(async (url) => {
        const image = new Image();
        image.className = 'lw-photo';
        image.alt = photo.caption;
        image.draggable = false;
        image.src = url;
        await image.decode();
        this.element.append(image);
      }).catch((error) => this.showProblem(`${this.face.label}: ${error.message}`)));
    } else if (photo && photo.resource) {
      this.showProblem(`${photo.caption || this.face.label}: this kind of page is not shown yet.`);
    }
    await Promise.allSettled(jobs);
  }

  showProblem(text) {
    const note = document.createElement('div');
    note.className = 'lw-face-note';
    note.textContent = text;
    this.element.append(note);
  }
}
