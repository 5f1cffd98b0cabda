// The geometry of a soft page turn. Worked in the turning page's own frame: the spine at x = 0,
// the page over 0..w and 0..h (y down). The grabbed corner C is folded onto the pointer P; the fold
// is the line halfway between them, and the folded part shows the leaf's back mirrored.

// Keeps the pointer where paper can reach: no farther from the spine's corners than the page's
// bottom (or top) edge and its diagonal.
export function reachablePoint(point, corner, w, h) {
  const near = { x: 0, y: corner.y };
  const far = { x: 0, y: h - corner.y };
  let p = limitDistance(point, near, w);
  p = limitDistance(p, far, Math.hypot(w, h));
  return p;
}

function limitDistance(point, centre, radius) {
  const dx = point.x - centre.x;
  const dy = point.y - centre.y;
  const distance = Math.hypot(dx, dy);
  if (distance <= radius) return point;
  return { x: centre.x + (dx * radius) / distance, y: centre.y + (dy * radius) / distance };
}

// The fold for a pointer (already reachable): the part of the page still flat, the folded part
// in the back face's own frame, the matrix placing the back face, and the fold line.
export function foldAt(point, corner, w, h) {
  const dx = corner.x - point.x;
  const dy = corner.y - point.y;
  const length = Math.hypot(dx, dy);
  if (length < 0.5) return null;
  const n = { x: dx / length, y: dy / length };
  const m = { x: (corner.x + point.x) / 2, y: (corner.y + point.y) / 2 };
  const page = [{ x: 0, y: 0 }, { x: w, y: 0 }, { x: w, y: h }, { x: 0, y: h }];
  const side = (p) => (p.x - m.x) * n.x + (p.y - m.y) * n.y;
  const flat = clipPolygon(page, (p) => -side(p));
  const folded = clipPolygon(page, side);
  // Reflection across the fold: X - 2((X - M).n) n, after the back face's mirror u -> w - u.
  const q = { a: 1 - 2 * n.x * n.x, b: -2 * n.x * n.y, d: 1 - 2 * n.y * n.y };
  const mn = m.x * n.x + m.y * n.y;
  const matrix = [
    -q.a, -q.b, // image of the u axis
    q.b, q.d, // image of the v axis
    q.a * w + 2 * mn * n.x, q.b * w + 2 * mn * n.y,
  ];
  const backClip = folded.map((p) => ({ x: w - p.x, y: p.y }));
  return { flat, folded, backClip, matrix, normal: n, middle: m, foldedArea: area(folded) };
}

// Sutherland-Hodgman against one half-plane: keeps the points where inside(p) >= 0.
function clipPolygon(points, inside) {
  const out = [];
  for (let i = 0; i < points.length; ++i) {
    const a = points[i];
    const b = points[(i + 1) % points.length];
    const da = inside(a);
    const db = inside(b);
    if (da >= 0) out.push(a);
    if ((da >= 0) !== (db >= 0)) {
      const t = da / (da - db);
      out.push({ x: a.x + (b.x - a.x) * t, y: a.y + (b.y - a.y) * t });
    }
  }
  return out;
}

function area(points) {
  let sum = 0;
  for (let i = 0; i < points.length; ++i) {
    const a = points[i];
    const b = points[(i + 1) % points.length];
    sum += a.x * b.y - b.x * a.y;
  }
  return Math.abs(sum) / 2;
}

export function cssPolygon(points) {
  if (points.length < 3) return 'polygon(0 0, 0 0, 0 0)';
  return `polygon(${points.map((p) => `${p.x.toFixed(2)}px ${p.y.toFixed(2)}px`).join(', ')})`;
}
