// Where the editor fetches a file the project or the catalogue names: installation files of the
// program folder from the host's /res/ and /skin/ routes, every other file through /media. The
// program folder is learnt from the path of the book engine's data file the host reports.

let programFolder = '';

// `dataFile`: the full path of flmres.dat, which lies in the program folder.
export function learnProgramFolder(dataFile) {
  programFolder = String(dataFile).replace(/\\/g, '/').replace(/\/[^/]*$/, '');
}

export function fileAddress(path) {
  const file = String(path).replace(/\\/g, '/');
  if (programFolder && file.startsWith(`${programFolder}/`)) {
    const relative = file.slice(programFolder.length + 1);
    if (/^(res|skin)\//.test(relative)) return `/${relative.split('/').map(encodeURIComponent).join('/')}`;
  }
  return `/media?path=${encodeURIComponent(path)}`;
}

// "CherryBlossom.jpg" -> "Cherry Blossom", "Christmas01.jpg" -> "Christmas 1", "succinct" -> "Succinct".
export function displayName(path) {
  const base = String(path).replace(/\\/g, '/').split('/').pop().replace(/\.[^.]*$/, '');
  const spaced = base.replace(/([a-z])([A-Z])/g, '$1 $2').replace(/([A-Za-z])0*(\d+)$/, '$1 $2').replace(/[-_]+/g, ' ');
  return spaced.charAt(0).toUpperCase() + spaced.slice(1);
}
