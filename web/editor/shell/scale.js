// The editor's size scale: the root font size over its usual 16px. It is 1 on most screens and
// 1.5 on a 4K screen shown at one device pixel per CSS pixel (tokens.css); geometry that script
// lays out in pixels (the page grid, the page and face previews) multiplies by it.
export function uiScale() {
  return (parseFloat(getComputedStyle(document.documentElement).fontSize) || 16) / 16;
}
