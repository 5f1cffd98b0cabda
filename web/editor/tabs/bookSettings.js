// The Design tab's book settings strip: buttons that open the host's output settings, advanced
// settings and music dialogs, and a summary that follows what the host reports after they close.
// The settings reach the tabs as a "settings" event of the main window (detail: the XML).

function button(id, text, onClick) {
  const element = document.createElement('button');
  element.type = 'button';
  element.id = id;
  element.className = 'book-settings-button';
  element.textContent = text;
  element.addEventListener('click', onClick);
  return element;
}

// A short line about the settings: size, play, loop, zoom, paper.
function describe(xml) {
  const doc = new DOMParser().parseFromString(xml, 'application/xml');
  const setting = doc.documentElement;
  if (!setting || setting.nodeName === 'parsererror') return '';
  const value = (name) => setting.getAttribute(name) ?? setting.querySelector(`:scope > ${name}`)?.textContent ?? '';
  const play = value('PlayType') === '0' ? 'auto play' : 'manual play';
  const loop = value('LoopType') === '0' ? 'loops' : 'stops at the end';
  return `${value('SwfWd')} × ${value('SwfHt')}, ${play}, ${loop}`;
}

export function mountBookSettings({ bridge, root, mainWindow }) {
  const strip = document.createElement('div');
  strip.className = 'book-settings';
  strip.id = 'bookSettings';
  const summary = document.createElement('span');
  summary.className = 'book-settings-summary';
  summary.id = 'bookSettingsSummary';
  const music = document.createElement('span');
  music.className = 'book-settings-summary';
  music.id = 'bookMusicSummary';
  strip.append(
    button('btnBookSettings', 'Book Settings…', () => bridge.call('f2d_btnSettingsClick')),
    button('btnBookAdvSettings', 'Advanced…', () => bridge.call('f2d_btnBookAdvSettingClick')),
    button('btnMusicEdit', '♪ Music…', () => bridge.call('f2d_MusicEditClick')),
    summary, music);
  root.prepend(strip);
  const settingsChanged = (xml) => {
    strip.dataset.settings = xml;
    summary.textContent = describe(xml);
    mainWindow.element.dispatchEvent(new CustomEvent('settings', { detail: xml }));
  };
  bridge.on('d2f_SettingChange', settingsChanged);
  bridge.on('d2f_OutputSettingChange', settingsChanged);
  bridge.on('d2f_btnSettingsClick', () => { strip.dataset.titleBarSetting = 'opened'; });
  bridge.on('d2f_UpdateMusicFile', (file, useMusic) => {
    const on = useMusic === true || useMusic === 'true';
    strip.dataset.music = on ? file : '';
    music.textContent = on ? `Music: ${file ? file.split('/').pop() : '(no file)'}` : 'No music';
  });
  return strip;
}
