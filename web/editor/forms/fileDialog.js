// Renders the host's open and save dialogs and its folder browser: places, the folder path, the
// folder's entries as the host lists them, the file name box and the filter list. Navigation asks
// the host for a new listing; OK sends the folder and the typed or selected names, and the host
// checks them before it closes the dialog.
import { registerFormRenderer } from './modalLayer.js';

const SIZE_UNITS = ['bytes', 'KB', 'MB', 'GB'];

function formatSize(size) {
  let value = size;
  let unit = 0;
  while (value >= 1024 && unit < SIZE_UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  return unit === 0 ? `${value} bytes` : `${value.toFixed(value < 10 ? 1 : 0)} ${SIZE_UNITS[unit]}`;
}

function formatDate(seconds) {
  if (!seconds) return '';
  const date = new Date(seconds * 1000);
  const pad = (n) => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())} ${pad(date.getHours())}:${pad(date.getMinutes())}`;
}

function joinPath(folder, name) {
  return folder.endsWith('/') ? folder + name : `${folder}/${name}`;
}

// The names typed in the file name box: "a" "b" for several, else the text as one name.
export function typedNames(text, multiSelect) {
  const trimmed = text.trim();
  if (multiSelect && trimmed.startsWith('"')) {
    return [...trimmed.matchAll(/"([^"]+)"/g)].map((match) => match[1]);
  }
  return trimmed ? [trimmed] : [];
}

function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function renderDialog(body, form, send) {
  const frame = body.parentElement;
  const foldersOnly = form.kind === 'folderBrowser';
  const multiSelect = Boolean(form.multiSelect);
  frame.classList.add('file-dialog');
  let folder = form.folder;
  let filter = form.filterIndex ?? 1;

  const places = element('nav', 'file-places');
  for (const place of form.places ?? []) {
    const button = element('button', 'file-place', place.name);
    button.type = 'button';
    button.dataset.path = place.path;
    button.addEventListener('click', () => list(place.path));
    places.append(button);
  }

  const pathRow = element('div', 'file-path-row');
  const up = element('button', 'file-up', '↑');
  up.type = 'button';
  up.title = 'Up one level';
  up.dataset.control = 'up';
  const pathBox = element('input', 'file-path');
  pathBox.type = 'text';
  pathBox.dataset.control = 'folder';
  pathBox.setAttribute('aria-label', 'Folder');
  const newFolder = element('button', 'file-new-folder', 'New Folder');
  newFolder.type = 'button';
  newFolder.title = 'Make a new folder here';
  newFolder.dataset.control = 'newFolder';
  pathRow.append(up, pathBox, newFolder);
  // The new folder's name, typed in place; the host makes the folder and shows it.
  const newFolderRow = element('div', 'file-new-folder-row');
  newFolderRow.hidden = true;
  const newFolderName = element('input', 'file-new-folder-name');
  newFolderName.type = 'text';
  newFolderName.dataset.control = 'newFolderName';
  newFolderName.setAttribute('aria-label', 'Name of the new folder');
  newFolderName.placeholder = 'Name of the new folder';
  const makeFolder = element('button', '', 'Make Folder');
  makeFolder.type = 'button';
  makeFolder.dataset.control = 'newFolderMake';
  newFolderRow.append(newFolderName, makeFolder);

  const table = element('div', 'file-list');
  table.setAttribute('role', 'listbox');
  if (multiSelect) table.setAttribute('aria-multiselectable', 'true');
  const header = element('div', 'file-row file-header');
  header.append(element('span', 'file-name', 'Name'), element('span', 'file-size', foldersOnly ? '' : 'Size'),
    element('span', 'file-date', 'Modified'));
  const rows = element('div', 'file-rows');
  const error = element('p', 'file-error');
  error.hidden = true;
  table.append(header, rows, error);

  const nameRow = element('label', 'file-field');
  const nameBox = element('input', 'file-name-box');
  nameBox.type = 'text';
  nameBox.dataset.control = 'fileName';
  nameRow.append(element('span', '', foldersOnly ? 'Folder:' : 'File name:'), nameBox);
  const typeRow = element('label', 'file-field');
  const typeBox = element('select', 'file-type');
  typeBox.dataset.control = 'filter';
  (form.filters ?? []).forEach((entry, index) => {
    const option = element('option', '', entry.name);
    option.value = String(index + 1);
    typeBox.append(option);
  });
  typeBox.value = String(filter);
  typeRow.append(element('span', '', 'Files of type:'), typeBox);
  typeRow.hidden = foldersOnly;

  const buttons = element('div', 'host-form-buttons');
  const ok = element('button', '', form.okCaption ?? 'OK');
  ok.type = 'button';
  ok.dataset.control = 'btnOK';
  ok.dataset.default = 'true';
  const cancel = element('button', '', 'Cancel');
  cancel.type = 'button';
  cancel.dataset.control = 'cancel';
  buttons.append(ok, cancel);

  const main = element('div', 'file-main');
  const fields = element('div', 'file-fields');
  fields.append(nameRow, typeRow);
  main.append(pathRow, newFolderRow, table, fields);
  const layout = element('div', 'file-layout');
  layout.append(places, main);
  body.append(layout, buttons);

  function list(path) {
    send('folder', 'list', { path, filter });
  }

  function selectedNames() {
    return [...rows.querySelectorAll('.file-row.selected')].map((row) => row.dataset.name);
  }

  function showSelection() {
    const names = selectedNames().filter((name) => foldersOnly || rows.querySelector(`[data-name="${CSS.escape(name)}"]`)?.dataset.folder !== 'true');
    if (names.length === 0) return;
    nameBox.value = names.length > 1 ? names.map((name) => `"${name}"`).join(' ') : names[0];
  }

  function show(state) {
    frame.classList.remove('waiting');
    if (state.folder && state.folder !== folder) {
      newFolderRow.hidden = true;
      newFolderName.value = '';
    }
    folder = state.folder ?? folder;
    pathBox.value = folder;
    up.disabled = !state.parent || state.parent === folder;
    up.dataset.parent = state.parent ?? '';
    rows.replaceChildren();
    error.hidden = !state.error;
    error.textContent = state.error ?? '';
    for (const entry of state.entries ?? []) {
      const row = element('div', `file-row ${entry.folder ? 'is-folder' : 'is-file'}`);
      row.setAttribute('role', 'option');
      row.dataset.name = entry.name;
      row.dataset.folder = String(entry.folder);
      const name = element('span', 'file-name');
      name.append(element('span', entry.folder ? 'file-icon folder-icon' : 'file-icon doc-icon'), element('span', '', entry.name));
      row.append(name, element('span', 'file-size', entry.folder ? '' : formatSize(entry.size)),
        element('span', 'file-date', formatDate(entry.modified)));
      row.addEventListener('click', (event) => {
        if (!(multiSelect && (event.ctrlKey || event.metaKey))) {
          for (const other of rows.querySelectorAll('.selected')) other.classList.remove('selected');
        }
        row.classList.toggle('selected', true);
        if (foldersOnly) nameBox.value = joinPath(folder, entry.name);
        else showSelection();
      });
      row.addEventListener('dblclick', () => {
        if (entry.folder) list(joinPath(folder, entry.name));
        else accept([entry.name]);
      });
      rows.append(row);
    }
    if (foldersOnly) nameBox.value = folder;
  }

  function accept(names) {
    if (foldersOnly) {
      send('btnOK', 'click', { folder: nameBox.value.trim() || folder });
      return;
    }
    if (names.length === 0) return;
    send('btnOK', 'click', { folder, names, filter });
  }

  up.addEventListener('click', () => list(up.dataset.parent));
  newFolder.addEventListener('click', () => {
    newFolderRow.hidden = !newFolderRow.hidden;
    if (!newFolderRow.hidden) newFolderName.focus();
  });
  const createFolder = () => {
    const name = newFolderName.value.trim();
    if (!name) return;
    send('folder', 'create', { path: folder, name });
  };
  makeFolder.addEventListener('click', createFolder);
  newFolderName.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      event.stopPropagation();
      createFolder();
    } else if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      newFolderRow.hidden = true;
    }
  });
  pathBox.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      list(pathBox.value.trim());
    }
  });
  typeBox.addEventListener('change', () => {
    filter = Number(typeBox.value);
    list(folder);
  });
  nameBox.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      ok.click();
    }
  });
  ok.addEventListener('click', () => accept(typedNames(nameBox.value, multiSelect)));
  cancel.addEventListener('click', () => send('cancel', 'click'));

  nameBox.value = form.fileName ?? '';
  show(form);
  frame.update = show;
  setTimeout(() => nameBox.focus(), 0);
}

for (const kind of ['openDialog', 'saveDialog', 'folderBrowser']) registerFormRenderer(kind, renderDialog);
