// The book's font names (the families of the system the format comes from, such as "Tahoma") as
// CSS font stacks that exist everywhere. One mapping for the player and the editor.

const STACKS = {
  tahoma: 'Tahoma, Verdana, "DejaVu Sans", sans-serif',
  verdana: 'Verdana, "DejaVu Sans", sans-serif',
  arial: 'Arial, "Liberation Sans", Helvetica, sans-serif',
  'arial black': '"Arial Black", "DejaVu Sans", sans-serif',
  helvetica: 'Helvetica, Arial, "Liberation Sans", sans-serif',
  'trebuchet ms': '"Trebuchet MS", "DejaVu Sans", sans-serif',
  georgia: 'Georgia, "DejaVu Serif", serif',
  'times new roman': '"Times New Roman", "Liberation Serif", "DejaVu Serif", serif',
  garamond: 'Garamond, "EB Garamond", "DejaVu Serif", serif',
  'courier new': '"Courier New", "Liberation Mono", "DejaVu Sans Mono", monospace',
  'comic sans ms': '"Comic Sans MS", "Comic Neue", cursive, sans-serif',
  impact: 'Impact, "Arial Black", sans-serif',
};

// The font names the editor offers, in its order.
export const FONT_NAMES = ['Tahoma', 'Verdana', 'Arial', 'Arial Black', 'Trebuchet MS', 'Georgia', 'Times New Roman',
  'Garamond', 'Courier New', 'Comic Sans MS', 'Impact'];

export function fontStack(name) {
  const known = STACKS[String(name || '').trim().toLowerCase()];
  if (known) return known;
  const clean = String(name || '').replace(/["\\;{}]/g, '').trim();
  return clean ? `"${clean}", Tahoma, Verdana, sans-serif` : STACKS.tahoma;
}
