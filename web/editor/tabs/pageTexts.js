// The texts of a page on the Pages tab's preview: drawn read-only as the book draws them, and the
// "Texts…" button that opens the Design tab's texts editor on that page, where they are edited.
import { styleText } from '/web/player/texts.js';
import * as look from './look.js';
import { OPEN_TEXTS_EVENT, textStyle } from './texts.js';

const DESIGN_TAB = 1;

// Draws the texts of `page` over `sheet`, which shows the page at `scale` of its size.
export function drawPageTexts(sheet, page, width, height, scale) {
  const list = look.child(page, 'Texts');
  const texts = list ? [...list.children].filter((node) => node.localName === 'TText') : [];
  if (!texts.length) return;
  const layer = document.createElement('div');
  layer.className = 'preview-texts';
  layer.id = 'previewTexts';
  Object.assign(layer.style, { width: `${width}px`, height: `${height}px`, transform: `scale(${scale})` });
  for (const node of texts) {
    const style = textStyle(node);
    const item = document.createElement('div');
    item.className = 'lw-text preview-text';
    item.dir = 'auto';
    item.textContent = style.text;
    styleText(item, style);
    Object.assign(item.style, { left: `${style.x}px`, top: `${style.y}px`, textAlign: style.align });
    layer.append(item);
  }
  sheet.append(layer);
}

// The button under the preview: the Design tab (the host decides whether it may open) with the
// texts editor on page `index`.
export function pageTextsButton(bridge, index) {
  const button = document.createElement('button');
  Object.assign(button, { type: 'button', id: 'btnPageTexts', className: 'pages-button page-texts-button', textContent: 'Texts…',
    title: 'Add and edit the texts of this page on the Design tab' });
  button.addEventListener('click', () => {
    document.dispatchEvent(new CustomEvent(OPEN_TEXTS_EVENT, { detail: { face: `page${index}` } }));
    bridge.call('f2d_MainBtnClick', DESIGN_TAB);
  });
  return button;
}
