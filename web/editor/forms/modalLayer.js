// The modal layer where host forms are shown: one renderer per form kind, forms stacked in the
// order the host opened them; control events go back to the host, which closes the form.
import { UI_TO_HOST, UI_TO_PAGE } from '../uiVocabulary.js';

const renderers = new Map();

export function registerFormRenderer(kind, render) {
  renderers.set(kind, render);
}

export class ModalLayer {
  constructor(element, ui) {
    this.element = element;
    this.ui = ui;
    this.open = new Map(); // id -> element
    ui.on(UI_TO_PAGE.formOpen, (message) => this.show(message.id, message.form));
    ui.on(UI_TO_PAGE.formClose, (message) => this.close(message.id));
    ui.on(UI_TO_PAGE.formUpdate, (message) => this.open.get(message.id)?.update?.(message.changes));
    ui.addEventListener('close', () => this.closeAll());
    document.addEventListener('keydown', (event) => this.onKey(event));
  }

  // Sends one control event of form `id`; the form stays until the host closes it.
  event(id, control, event, value) {
    const message = { type: UI_TO_HOST.formEvent, id, control, event };
    if (value !== undefined) message.value = value;
    this.ui.post(message);
  }

  show(id, form) {
    const render = renderers.get(form.kind);
    const frame = document.createElement('div');
    frame.className = 'host-form';
    frame.dataset.formId = id;
    frame.dataset.kind = form.kind;
    frame.setAttribute('role', 'dialog');
    frame.setAttribute('aria-modal', 'true');
    const title = document.createElement('div');
    title.className = 'host-form-title';
    title.textContent = form.caption ?? '';
    frame.append(title);
    const body = document.createElement('div');
    body.className = 'host-form-body';
    frame.append(body);
    const send = (control, event, value) => {
      frame.classList.add('waiting');
      this.event(id, control, event, value);
    };
    if (render) {
      render(body, form, send);
    } else {
      body.textContent = `This form (${form.kind}) cannot be shown by this page.`;
    }
    this.element.append(frame);
    this.element.hidden = false;
    this.open.set(id, frame);
    frame.querySelector('[data-default="true"]')?.focus();
  }

  close(id) {
    const frame = this.open.get(id);
    frame?.onClose?.();
    frame?.remove();
    this.open.delete(id);
    this.element.hidden = this.open.size === 0;
  }

  closeAll() {
    for (const id of [...this.open.keys()]) this.close(id);
  }

  // Escape presses the form's cancel control when it has one.
  onKey(event) {
    if (event.key !== 'Escape' || this.open.size === 0) return;
    const top = [...this.open.values()].at(-1);
    top.querySelector('[data-control="cancel"]')?.click();
  }
}
