// What the reader sees when the book cannot be shown at once: a clear message for a damaged,
// foreign or missing book, and, for a page opened from disk, a way to choose or drop the book file.

const CSS = `
.lw-message { position: fixed; inset: 0; display: grid; place-items: center; background: #303030;
  color: #eee; font: 15px/1.5 Tahoma, Verdana, "DejaVu Sans", sans-serif; }
.lw-message-box { max-width: 460px; margin: 16px; padding: 24px 28px; border-radius: 10px;
  background: #3c3c3c; box-shadow: 0 8px 30px rgba(0,0,0,.45); text-align: center; }
.lw-message-box h2 { margin: 0 0 8px; font-size: 18px; font-weight: normal; color: #fff; }
.lw-message-box p { margin: 8px 0; overflow-wrap: anywhere; }
.lw-message-box button { margin-top: 12px; padding: 8px 18px; border: 0; border-radius: 6px;
  background: #5a8dd6; color: #fff; font: inherit; cursor: pointer; }
.lw-message.lw-dropping .lw-message-box { outline: 3px dashed #5a8dd6; outline-offset: 6px; }
.lw-loading { position: fixed; left: 50%; top: 50%; width: 36px; height: 36px; margin: -18px;
  border: 3px solid rgba(255,255,255,.2); border-top-color: #eee; border-radius: 50%;
  animation: lw-spin 0.9s linear infinite; }
@keyframes lw-spin { to { transform: rotate(360deg); } }
`;

function installMessageStyles() {
  if (document.getElementById('lw-message-style')) return;
  const style = document.createElement('style');
  style.id = 'lw-message-style';
  style.textContent = CSS;
  document.head.append(style);
}

function box(root, heading, lines) {
  installMessageStyles();
  const layer = document.createElement('div');
  layer.className = 'lw-message';
  const panel = document.createElement('div');
  panel.className = 'lw-message-box';
  panel.setAttribute('role', 'alert');
  const title = document.createElement('h2');
  title.textContent = heading;
  panel.append(title);
  for (const line of lines) {
    const p = document.createElement('p');
    p.textContent = line;
    panel.append(p);
  }
  layer.append(panel);
  root.append(layer);
  return { layer, panel };
}

export function showLoading(root) {
  installMessageStyles();
  const spinner = document.createElement('div');
  spinner.className = 'lw-loading';
  root.append(spinner);
  return () => spinner.remove();
}

// Shows why the book cannot be opened.
export function showError(root, error) {
  const text = error && error.name === 'PackageError' ? error.message
    : `The book could not be opened: ${error && error.message ? error.message : error}`;
  box(root, 'This book cannot be opened', [text]);
}

// Asks for the book file when the page was opened from disk; resolves with the chosen File.
export function chooseBookFile(root, packageName) {
  return new Promise((resolve) => {
    const { layer, panel } = box(root, 'Open the book', [
      `This page was opened from a folder, where the browser does not let it read "${packageName}" by itself.`,
      'Choose that file, or drop it here.',
    ]);
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = '.swf';
    input.hidden = true;
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = 'Choose the book file';
    button.addEventListener('click', () => input.click());
    panel.append(button, input);
    const done = (file) => {
      if (!file) return;
      layer.remove();
      resolve(file);
    };
    input.addEventListener('change', () => done(input.files[0]));
    layer.addEventListener('dragover', (event) => {
      event.preventDefault();
      layer.classList.add('lw-dropping');
    });
    layer.addEventListener('dragleave', () => layer.classList.remove('lw-dropping'));
    layer.addEventListener('drop', (event) => {
      event.preventDefault();
      done(event.dataTransfer.files[0]);
    });
  });
}
