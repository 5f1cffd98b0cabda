// Text on a face: the page's text elements (each at its place, in its own style, with its link)
// and the page text (the page's caption in the book's page-text style, along the page's foot).

import { fontStack } from './fonts.js';
import { linkElement } from './links.js';

// Applies a text style (font, size, colour, bold, italic, underline) to an element.
export function styleText(element, style) {
  Object.assign(element.style, {
    fontFamily: fontStack(style.fontName),
    fontSize: `${style.fontSize}px`,
    color: style.color,
    fontWeight: style.bold ? 'bold' : 'normal',
    fontStyle: style.italic ? 'italic' : 'normal',
    textDecoration: style.underline ? 'underline' : 'none',
  });
}

// A text, as a link when it has one (links open in a new window and never turn the page).
export function textElement(tag, text, url) {
  if (!url) {
    const element = document.createElement(tag);
    element.textContent = text;
    return element;
  }
  const link = linkElement(url);
  link.textContent = text;
  link.className = 'lw-link';
  return link;
}

export function drawTexts(face, texts) {
  for (const text of texts) {
    const element = textElement('div', text.text, text.url);
    element.classList.add('lw-text', 'lw-noflip'); // selectable: a press on a text never turns the page
    element.dir = 'auto';
    element.style.left = `${text.x}px`;
    element.style.top = `${text.y}px`;
    element.style.textAlign = text.align;
    styleText(element, text);
    face.append(element);
  }
}

export function drawPageText(face, caption, style) {
  if (!style.show || !caption) return;
  const element = document.createElement('div');
  element.className = 'lw-page-text';
  element.textContent = caption;
  styleText(element, style);
  face.append(element);
}
