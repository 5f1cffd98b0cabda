// The start of a published book's HTML page: finds the package the page names, reads it from
// the web server (or, for a page opened from a folder, from the file the reader chooses), takes
// the book engine out of it and runs it. Any failure ends in a clear message, never a blank page.

import { PackageError } from './bytes.js';
import { chooseBookFile, showError, showLoading } from './messages.js';
import { HEAD_READ, PackageReader, TAIL_READ } from './package.js';
import { FileSource, RangeSource } from './source.js';

export async function boot(root) {
  const packageName = root.dataset.package;
  let stopLoading = () => {};
  try {
    let source;
    if (location.protocol === 'file:') {
      const file = await chooseBookFile(root, packageName);
      stopLoading = showLoading(root);
      source = new FileSource(file);
    } else {
      stopLoading = showLoading(root);
      source = await RangeSource.open(new URL(packageName, location.href).href, TAIL_READ, HEAD_READ);
    }
    const reader = await PackageReader.open(source);
    const engine = runEngine(await reader.engineText(), source.name);
    await engine.startBook({ root, reader });
  } catch (error) {
    root.replaceChildren();
    showError(root, error);
  } finally {
    stopLoading();
  }
}

// The engine is one script whose value is an object with `startBook`.
function runEngine(text, name) {
  let engine;
  try {
    engine = (0, eval)(text); // eslint-disable-line no-eval
  } catch (error) {
    throw new PackageError(`The book engine in "${name}" does not run here: ${error.message}`);
  }
  if (!engine || typeof engine.startBook !== 'function') {
    throw new PackageError(`"${name}" holds no book engine this page can run.`);
  }
  return engine;
}
