// The player's look: stage, book, leaves, shadows, navigation bar and messages. Installed once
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
.lw-book { position: absolute; left: 50%; top: 50%; transform-origin: 50% 50%;
  transform: scale(var(--lw-fit, 1)) translateX(var(--lw-shift, 0px));
  transition: transform var(--lw-shift-time, 0ms) ease-in-out; }
.lw-slot { position: absolute; top: 0; }
.lw-slot:not(.lw-empty) { box-shadow: 0 6px 22px rgba(0,0,0,.45); }
.lw-slot.lw-empty { visibility: hidden; }
.lw-slot::after { content: ""; position: absolute; top: 0; bottom: 0; width: 14%; pointer-events: none; }
.lw-left::after { right: 0; background: linear-gradient(to left, rgba(0,0,0,.22), rgba(0,0,0,0)); }
.lw-right::after { left: 0; background: linear-gradient(to right, rgba(0,0,0,.22), rgba(0,0,0,0)); }
.lw-single .lw-right::after { display: none; }
.lw-single .lw-left { display: none; }
.lw-single { overflow: hidden; }
.lw-face { position: absolute; inset: 0; overflow: hidden; }
.lw-face-background { position: absolute; inset: 0; }
.lw-photo { position: absolute; inset: 0; width: 100%; height: 100%; object-fit: contain;
  pointer-events: none; }
.lw-face-note { position: absolute; left: 8%; right: 8%; top: 45%; text-align: center; color: #666;
  font-size: 14px; }
.lw-mirror { position: absolute; inset: 0; transform: scaleX(-1); }
.lw-sheet { position: absolute; top: 0; pointer-events: none; }
.lw-sheet.lw-mirrored { transform: scaleX(-1); }
.lw-sheet-front, .lw-sheet-back { position: absolute; left: 0; top: 0; width: 100%; height: 100%;
  transform-origin: 0 0; }
.lw-sheet-back { box-shadow: 0 0 12px rgba(0,0,0,.25); }
.lw-front-shade { position: absolute; inset: 0; background: #000; opacity: 0; pointer-events: none; }
.lw-under-shadow { position: absolute; left: 0; top: 0; transform-origin: 0 0;
  background: linear-gradient(to right, rgba(0,0,0,.55), rgba(0,0,0,0)); }
.lw-sheet > .lw-back-shade { position: absolute; left: 0; top: 0; transform-origin: 0 0;
  background: linear-gradient(to right, rgba(0,0,0,.28), rgba(255,255,255,.16) 18%,
    rgba(255,255,255,0) 45%, rgba(0,0,0,.06) 100%); }
.lw-hard .lw-sheet-front { transform-origin: 0 50%; backface-visibility: hidden; }
.lw-hard .lw-sheet-back { left: -100%; transform-origin: 100% 50%; backface-visibility: hidden; box-shadow: none; }
.lw-hard .lw-back-shade { position: absolute; inset: 0; background: #000; opacity: 0; }
.lw-bar { position: absolute; left: 50%; bottom: 8px; transform: translateX(-50%); display: flex;
  align-items: center; gap: 2px; padding: 3px 8px; border-radius: 18px; background: rgba(0,0,0,.45);
  box-shadow: 0 2px 8px rgba(0,0,0,.3); }
.lw-button { width: 32px; height: 30px; border: 0; border-radius: 15px; background: transparent;
  color: #eee; cursor: pointer; display: grid; place-items: center; padding: 0; }
.lw-button svg { width: 20px; height: 20px; fill: currentColor; }
.lw-button:hover:not(:disabled) { background: rgba(255,255,255,.16); }
.lw-button:focus-visible { outline: 2px solid #9cf; }
.lw-button:disabled { opacity: .35; cursor: default; }
.lw-page-number { min-width: 92px; text-align: center; color: #eee; font-size: 13px; }
`;

export function installStyles() {
  if (document.getElementById('lw-player-style')) return;
  const style = document.createElement('style');
  style.id = 'lw-player-style';
  style.textContent = CSS;
  document.head.append(style);
}
