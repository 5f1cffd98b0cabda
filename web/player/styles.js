// The player's look: stage, book, leaves, shadows, movies, navigation bar and messages. Installed once
// into the page as one style sheet, so a published page needs no other file.

const CSS = `
.lw-root { position: fixed; inset: 0; overflow: hidden; background: #303030; user-select: none;
  -webkit-user-select: none; touch-action: none; font-family: Tahoma, Verdana, "DejaVu Sans", sans-serif; }
.lw-stage-background { position: absolute; inset: 0; }
.lw-tile { background-repeat: repeat; }
.lw-stretch { background-repeat: no-repeat; background-size: 100% 100%; }
.lw-stage { position: absolute; left: 50%; top: 50%; transform-origin: 50% 50%; }
.lw-title { position: absolute; left: 0; right: 0; top: 0; height: 48px; margin: 0; display: flex;
  align-items: center; justify-content: center; white-space: nowrap; overflow: hidden;
  text-overflow: ellipsis; text-shadow: 0 1px 2px rgba(0,0,0,.45); }
.lw-book-area { position: absolute; }
.lw-zoom { position: absolute; inset: 0; transform-origin: 0 0; }
.lw-book-area.lw-zoomed { overflow: hidden; cursor: zoom-out; }
.lw-book-area.lw-zoomed[data-lw-move="3"] { cursor: grab; }
.lw-book-area.lw-zoomed[data-lw-move="3"]:active { cursor: grabbing; }
.lw-book { position: absolute; left: 50%; top: 50%; transform-origin: 50% 50%;
  transform: scale(var(--lw-fit, 1)) translateX(var(--lw-shift, 0px));
  transition: transform var(--lw-shift-time, 0ms) ease-in-out; }
.lw-slot { position: absolute; top: 0; }
.lw-slot:not(.lw-empty) { box-shadow: 0 6px 22px rgba(0,0,0,.45); }
.lw-slot.lw-empty { visibility: hidden; }
.lw-slot::after { content: ""; position: absolute; top: 0; bottom: 0; width: 14%; pointer-events: none; }
.lw-left::after { right: 0; background: linear-gradient(to left, rgba(0,0,0,calc(.22 * var(--lw-slope, 1))), rgba(0,0,0,0)); }
.lw-right::after { left: 0; background: linear-gradient(to right, rgba(0,0,0,calc(.22 * var(--lw-slope, 1))), rgba(0,0,0,0)); }
.lw-single .lw-right::after { display: none; }
.lw-single .lw-left { display: none; }
.lw-single { overflow: hidden; }
.lw-face { position: absolute; inset: 0; overflow: hidden; }
.lw-face-background { position: absolute; inset: 0; }
.lw-photo { position: absolute; inset: 0; width: 100%; height: 100%; object-fit: contain;
  pointer-events: none; }
.lw-face-note { position: absolute; left: 8%; right: 8%; top: 45%; text-align: center; color: #666;
  font-size: 14px; }
.lw-movie-still[hidden] { display: none; }
.lw-movie-layer { position: absolute; left: 0; top: 0; width: 0; height: 0; }
.lw-movie { position: absolute; top: 0; pointer-events: none; }
.lw-movie[hidden] { display: none; }
.lw-movie.lw-movie-unseen { opacity: 0; }
.lw-movie.lw-movie-unseen .lw-movie-player { pointer-events: none; }
.lw-movie.lw-movie-blind .lw-movie-player { opacity: 0; }
.lw-movie-player { position: absolute; left: 0; top: 0; width: 100%; height: 100%; display: block;
  pointer-events: auto; }
.lw-movie::after { content: ""; position: absolute; top: 0; bottom: 0; width: 14%; pointer-events: none; }
.lw-movie[data-side="left"]::after { right: 0; background: linear-gradient(to left, rgba(0,0,0,calc(.22 * var(--lw-slope, 1))), rgba(0,0,0,0)); }
.lw-movie[data-side="right"]::after { left: 0; background: linear-gradient(to right, rgba(0,0,0,calc(.22 * var(--lw-slope, 1))), rgba(0,0,0,0)); }
.lw-single .lw-movie::after { display: none; }
.lw-mirror { position: absolute; inset: 0; transform: scaleX(-1); }
.lw-sheet { position: absolute; top: 0; pointer-events: none; }
.lw-sheet.lw-mirrored { transform: scaleX(-1); }
.lw-sheet-front, .lw-sheet-back { position: absolute; left: 0; top: 0; width: 100%; height: 100%;
  transform-origin: 0 0; }
.lw-sheet-back { box-shadow: 0 0 12px rgba(0,0,0,.25); }
.lw-front-shade { position: absolute; inset: 0; background: rgba(0,0,0,var(--lw-slope, 1)); opacity: 0; pointer-events: none; }
.lw-under-shadow { position: absolute; left: 0; top: 0; transform-origin: 0 0;
  background: linear-gradient(to right, rgba(0,0,0,calc(.55 * var(--lw-slope, 1))), rgba(0,0,0,0)); }
.lw-sheet > .lw-back-shade { position: absolute; left: 0; top: 0; transform-origin: 0 0;
  background: linear-gradient(to right, rgba(0,0,0,calc(.28 * var(--lw-slope, 1))),
    rgba(255,255,255,calc(.16 * var(--lw-slope, 1))) 18%, rgba(255,255,255,0) 45%,
    rgba(0,0,0,calc(.06 * var(--lw-slope, 1))) 100%); }
.lw-hard .lw-sheet-front { transform-origin: 0 50%; backface-visibility: hidden; }
.lw-hard .lw-sheet-back { left: -100%; transform-origin: 100% 50%; backface-visibility: hidden; box-shadow: none; }
.lw-hard .lw-back-shade { position: absolute; inset: 0; background: #000; opacity: 0; }
.lw-bar-top { position: absolute; left: 0; right: 0; top: 0; height: 48px; pointer-events: none; }
.lw-bar-top[hidden] { display: none; }
.lw-bar { position: absolute; left: 0; right: 0; bottom: 0; height: 52px; display: flex; align-items: center;
  justify-content: center; z-index: 3; }
.lw-bar-skin { position: absolute; left: 0; top: 0; width: 100%; height: 100%; display: block; pointer-events: none; }
.lw-bar-row { position: relative; display: flex; align-items: center; gap: var(--lw-gap, 2px); padding: 0 10px;
  transform-origin: 50% 50%; }
.lw-bar-plain .lw-bar-row { border-radius: 999px; }
.lw-button { width: var(--lw-button-size, 32px); height: var(--lw-button-size, 32px); border: 0; padding: 0;
  background: var(--lw-face, transparent); color: var(--lw-icon, #eee); cursor: pointer; display: grid;
  place-items: center; transition: background-color .12s ease, color .12s ease; }
.lw-shape-circle .lw-button { border-radius: 50%; }
.lw-shape-rounded .lw-button { border-radius: calc(var(--lw-button-size, 32px) / 4); }
.lw-shape-none .lw-button { border-radius: 3px; }
.lw-button svg { width: var(--lw-icon-size, 20px); height: var(--lw-icon-size, 20px); fill: currentColor; }
.lw-button svg.lw-stroke { fill: none; stroke: currentColor; stroke-linecap: round; stroke-linejoin: round; }
.lw-button:hover:not(:disabled) { background: var(--lw-face-hover, rgba(255,255,255,.16)); color: var(--lw-icon-hover, #fff); }
.lw-button[aria-pressed="true"] { background: var(--lw-face-hover, rgba(255,255,255,.16)); }
.lw-button:focus-visible, .lw-page-number:focus-visible { outline: 2px solid #9cf; outline-offset: 1px; }
.lw-button:disabled { opacity: .35; cursor: default; }
.lw-separator { width: 1px; height: calc(var(--lw-button-size, 32px) * .6); margin: 0 5px; background: var(--lw-label, #eee);
  opacity: .35; }
.lw-page-field { display: inline-flex; align-items: center; margin: 0 4px; }
.lw-page-number { min-width: 84px; padding: 4px 8px; border-radius: 11px; text-align: center; color: var(--lw-label, #eee);
  background: var(--lw-label-background, transparent); font-size: 13px; cursor: text; white-space: nowrap; }
.lw-page-number[hidden], .lw-goto[hidden] { display: none; }
.lw-goto { width: 84px; box-sizing: border-box; padding: 3px 8px; border-radius: 11px; border: 1px solid var(--lw-label, #eee);
  background: var(--lw-label-background, transparent); color: var(--lw-label, #eee); font: inherit; font-size: 13px;
  text-align: center; outline: none; }
.lw-goto::placeholder { color: var(--lw-label, #eee); opacity: .55; }
.lw-notice { position: absolute; left: 50%; bottom: 76px; transform: translateX(-50%); padding: 8px 16px; border-radius: 16px;
  background: rgba(20,20,22,.88); color: #f4f4f4; font-size: 13px; z-index: 10; max-width: 80%; overflow: hidden;
  text-overflow: ellipsis; white-space: nowrap; box-shadow: 0 4px 14px rgba(0,0,0,.35); }
.lw-help-card { position: absolute; left: 50%; top: 50%; transform: translate(-50%, -50%); width: min(420px, 86%);
  padding: 18px 22px 16px; border-radius: 10px; background: rgba(252,252,250,.97); color: #242428; z-index: 10;
  box-shadow: 0 14px 40px rgba(0,0,0,.45); font-size: 13px; user-select: text; }
.lw-help-card h2 { margin: 0 0 10px; font-size: 17px; }
.lw-help-card dl { margin: 0; display: grid; grid-template-columns: auto 1fr; gap: 6px 14px; }
.lw-help-card dt { font-weight: bold; }
.lw-help-card dd { margin: 0; }
.lw-help-close { display: block; margin: 14px 0 0 auto; padding: 5px 16px; border-radius: 6px; border: 1px solid #b8b8bc;
  background: #fff; font: inherit; cursor: pointer; }
.lw-title[hidden] { display: none; }
.lw-title a { color: inherit; text-decoration: inherit; }
.lw-title a:hover { text-decoration: underline; }
.lw-text { position: absolute; white-space: pre; line-height: 1.2; user-select: text; -webkit-user-select: text;
  cursor: text; }
.lw-text.lw-link { cursor: pointer; }
.lw-photo.lw-placed, .lw-photo-link.lw-placed { inset: auto; object-fit: fill; transform-origin: 0 0; }
.lw-photo-link { position: absolute; inset: 0; cursor: pointer; }
.lw-logo { position: absolute; display: block; transform-origin: 50% 50%; }
.lw-logo img { display: block; width: 100%; height: 100%; }
.lw-page-text { position: absolute; left: 6%; right: 6%; bottom: 3.5%; text-align: center; white-space: nowrap;
  overflow: hidden; text-overflow: ellipsis; pointer-events: none; }
.lw-thumbs { position: absolute; inset: 8% 7% 7%; display: grid; gap: 3% 5%; grid-auto-rows: minmax(0, 1fr); }
.lw-thumb { border: 0; padding: 0; background: none; cursor: pointer; display: flex; flex-direction: column;
  align-items: stretch; gap: 4px; font: inherit; }
.lw-thumb { min-height: 0; }
.lw-thumb-picture { display: block; flex: 1; min-height: 0; background-size: cover; background-position: center;
  box-shadow: 0 1px 4px rgba(0,0,0,.35); border-radius: 2px; transition: transform .15s ease; }
.lw-thumb:hover .lw-thumb-picture, .lw-thumb:focus-visible .lw-thumb-picture { transform: scale(1.05); }
.lw-thumb-label { font-size: 12px; text-align: center; }
.lw-thumb.lw-more { justify-content: center; font-size: 13px; }
.lw-contents { position: absolute; inset: 8% 9% 6%; display: flex; flex-direction: column; gap: 2px; overflow: hidden; }
.lw-contents-title { font-size: 24px; font-weight: bold; letter-spacing: .04em; margin-bottom: 10px;
  padding-bottom: 6px; border-bottom: 1px solid currentColor; }
.lw-contents-entry { display: flex; align-items: baseline; gap: 8px; border: 0; background: none; padding: 3px 0;
  font: inherit; font-size: 14px; cursor: pointer; text-align: left; }
.lw-contents-entry:hover .lw-contents-caption { text-decoration: underline; }
.lw-contents-caption { flex: 1; overflow: hidden; text-overflow: ellipsis; white-space: nowrap; }
.lw-contents-caption::after { content: ""; }
.lw-contents-number { font-variant-numeric: tabular-nums; opacity: .8; }
.lw-effect { position: absolute; inset: 0; width: 100%; height: 100%; pointer-events: none; z-index: 5; }
.lw-effect-movie, .lw-effect-movie * { pointer-events: none; }
.lw-effect-player { position: absolute; left: 0; top: 0; width: 100%; height: 100%; display: block; }
.lw-bar-with-movie { gap: 6px; padding: 0 6px; }
.lw-bar-movie { position: relative; flex: 1 1 auto; align-self: stretch; min-width: 0; }
.lw-bar-with-movie .lw-bar-row { flex: none; padding: 0 4px; }
.lw-bar-player { position: absolute; left: 0; top: 0; width: 100%; height: 100%; display: block; }
`;

export function installStyles() {
  if (document.getElementById('lw-player-style')) return;
  const style = document.createElement('style');
  style.id = 'lw-player-style';
  style.textContent = CSS;
  document.head.append(style);
}
