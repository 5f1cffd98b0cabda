// The keyboard shortcuts of the title strip's menus, declared once: the menus show them and one
// key handler runs them. Keys typed into a text box stay the box's own (its undo, its selection),
// and nothing runs while a host form is open or before the editor is ready.
export const SHORTCUTS = [
  { command: 'miNew', key: 'n', ctrl: true, shift: false, label: 'Ctrl+N' },
  { command: 'miOpen', key: 'o', ctrl: true, shift: false, label: 'Ctrl+O' },
  { command: 'miSave', key: 's', ctrl: true, shift: false, label: 'Ctrl+S' },
  { command: 'miSaveAs', key: 's', ctrl: true, shift: true, label: 'Ctrl+Shift+S' },
  { command: 'miUndo', key: 'z', ctrl: true, shift: false, label: 'Ctrl+Z' },
  { command: 'miRedo', key: 'z', ctrl: true, shift: true, label: 'Ctrl+Shift+Z' },
  { command: 'fullScreen', key: 'F11', ctrl: false, shift: false, label: 'F11' },
];

export function shortcutLabel(command) {
  return SHORTCUTS.find((shortcut) => shortcut.command === command)?.label ?? '';
}

function matches(shortcut, event) {
  const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
  return key === shortcut.key && (event.ctrlKey || event.metaKey) === shortcut.ctrl && event.shiftKey === shortcut.shift
    && !event.altKey;
}

function typingIn(target) {
  return target instanceof Element && Boolean(target.closest('input, textarea, select, [contenteditable="true"]'));
}

// `mainWindow`: sends the commands (`command(name)`) and toggles full screen.
export function installShortcuts(mainWindow) {
  document.addEventListener('keydown', (event) => {
    const shortcut = SHORTCUTS.find((entry) => matches(entry, event));
    if (!shortcut) return;
    if (shortcut.command === 'fullScreen') {
      event.preventDefault();
      if (document.fullscreenElement) mainWindow.restore();
      else mainWindow.maximise();
      return;
    }
    if (typingIn(event.target) && (shortcut.command === 'miUndo' || shortcut.command === 'miRedo')) return;
    event.preventDefault(); // the browser's own Save, Open and New stay out of the way
    if (!mainWindow.state.editorReady) return;
    if (document.querySelector('.modal-layer:not([hidden]) .host-form')) return;
    mainWindow.command(shortcut.command);
  });
}
