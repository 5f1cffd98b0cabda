// The scene effect over the book: particles (snow, petals, hearts, ...) drawn on a canvas from
// the effect's description (shapes as path data in a 24 x 24 box, colours, count for a 900 x 600
// stage, size, speed, drift, spin, opacity, twinkle, wind, direction, blend). The canvas never takes a click, and
// nothing is drawn while the page is hidden or the book is off screen.

const BASE_AREA = 900 * 600;
const MAX_PARTICLES = 900;

// A described effect as the player uses it; throws on a description it cannot use.
export function readEffect(description) {
  const d = description || {};
  if (d.format !== 'leafwright-effect') throw new Error('not a scene effect description');
  const range = (value, low, high) => {
    const pair = Array.isArray(value) && value.length === 2 ? value.map(Number) : [low, high];
    return pair.every(Number.isFinite) ? [Math.min(...pair), Math.max(...pair)] : [low, high];
  };
  const shapes = (Array.isArray(d.shapes) ? d.shapes : [])
    .filter((s) => s && typeof s.path === 'string' && Array.isArray(s.colors) && s.colors.length)
    .map((s) => ({
      path: new Path2D(s.path),
      colors: s.colors.map(String),
      weight: Number(s.weight) > 0 ? Number(s.weight) : 1,
      stroke: s.paint === 'stroke',
      strokeWidth: Number(s.strokeWidth) > 0 ? Number(s.strokeWidth) : 1.5,
    }));
  if (!shapes.length) throw new Error('the effect has no shapes');
  return {
    name: String(d.name || ''),
    count: Math.min(Math.max(Math.round(Number(d.count) || 0), 1), 400),
    direction: ['down', 'up', 'float'].includes(d.direction) ? d.direction : 'down',
    size: range(d.size, 6, 14),
    speed: range(d.speed, 20, 60),
    drift: range(d.drift, 0, 20),
    driftPeriod: range(d.driftPeriod, 3, 6),
    spin: range(d.spin, -30, 30),
    opacity: range(d.opacity, 0.6, 1),
    twinkle: Array.isArray(d.twinkle) ? range(d.twinkle, 1, 3) : null,
    blend: d.blend === 'screen' ? 'screen' : 'normal',
    wind: Number.isFinite(Number(d.wind)) ? Number(d.wind) : 0,
    shapes,
  };
}

export class SceneEffect {
  constructor(root, effect) {
    this.root = root;
    this.effect = effect;
    this.canvas = document.createElement('canvas');
    this.canvas.className = 'lw-effect';
    this.canvas.setAttribute('aria-hidden', 'true');
    this.canvas.style.mixBlendMode = effect.blend; // "screen" lightens what lies beneath
    this.context = this.canvas.getContext('2d');
    this.particles = [];
    this.frame = 0;
    this.last = 0;
    this.visible = !document.hidden;
    this.onScreen = true;
    this.tick = (time) => this.draw(time);
    this.onVisibility = () => {
      this.visible = !document.hidden;
      this.run();
    };
    this.onResize = () => this.resize();
    document.addEventListener('visibilitychange', this.onVisibility);
    window.addEventListener('resize', this.onResize);
    if (typeof IntersectionObserver !== 'undefined') {
      this.observer = new IntersectionObserver((entries) => {
        this.onScreen = entries.some((entry) => entry.isIntersecting);
        this.run();
      });
      this.observer.observe(root);
    }
    root.append(this.canvas);
    this.resize();
    this.run();
  }

  get running() {
    return this.frame !== 0;
  }

  resize() {
    const width = Math.max(1, this.root.clientWidth);
    const height = Math.max(1, this.root.clientHeight);
    const ratio = Math.min(window.devicePixelRatio || 1, 2);
    this.canvas.width = Math.round(width * ratio);
    this.canvas.height = Math.round(height * ratio);
    this.width = width;
    this.height = height;
    this.ratio = ratio;
    this.scale = Math.sqrt((width * height) / BASE_AREA);
    const wanted = Math.min(MAX_PARTICLES, Math.max(1, Math.round(this.effect.count * (width * height) / BASE_AREA)));
    while (this.particles.length < wanted) this.particles.push(this.spawn(true));
    this.particles.length = wanted;
  }

  spawn(anywhere) {
    const e = this.effect;
    const between = ([low, high]) => low + Math.random() * (high - low);
    let total = 0;
    for (const shape of e.shapes) total += shape.weight;
    let pick = Math.random() * total;
    let shape = e.shapes[0];
    for (const candidate of e.shapes) {
      shape = candidate;
      if ((pick -= candidate.weight) < 0) break;
    }
    const size = between(e.size) * Math.max(this.scale, 0.35);
    const edge = e.direction === 'up' ? this.height + size : -size;
    return {
      shape,
      color: shape.colors[Math.floor(Math.random() * shape.colors.length)],
      size,
      x: Math.random() * this.width,
      y: anywhere || e.direction === 'float' ? Math.random() * this.height : edge,
      speed: between(e.speed) * Math.max(this.scale, 0.35),
      heading: Math.random() * Math.PI * 2,
      drift: between(e.drift) * this.scale,
      period: Math.max(0.5, between(e.driftPeriod)),
      phase: Math.random() * Math.PI * 2,
      angle: Math.random() * 360,
      spin: between(e.spin),
      opacity: between(e.opacity),
      twinkle: e.twinkle ? Math.max(0.2, between(e.twinkle)) : 0,
      age: 0,
    };
  }

  run() {
    const wanted = this.visible && this.onScreen && !this.closed;
    if (wanted && !this.frame) {
      this.last = 0;
      this.frame = requestAnimationFrame(this.tick);
    } else if (!wanted && this.frame) {
      cancelAnimationFrame(this.frame);
      this.frame = 0;
    }
  }

  draw(time) {
    this.frame = 0;
    const dt = this.last ? Math.min((time - this.last) / 1000, 0.1) : 0;
    this.last = time;
    const e = this.effect;
    const c = this.context;
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.clearRect(0, 0, this.canvas.width, this.canvas.height);
    for (let i = 0; i < this.particles.length; ++i) {
      let p = this.particles[i];
      p.age += dt;
      if (e.direction === 'float') {
        p.heading += (Math.random() - 0.5) * dt;
        p.x += Math.cos(p.heading) * p.speed * dt * 0.5;
        p.y += Math.sin(p.heading) * p.speed * dt * 0.5;
      } else {
        p.y += (e.direction === 'up' ? -1 : 1) * p.speed * dt;
      }
      p.x += e.wind * this.scale * dt;
      p.angle += p.spin * dt;
      const sway = Math.sin(p.phase + (p.age * Math.PI * 2) / p.period) * p.drift;
      const x = p.x + sway;
      const margin = p.size + p.drift + 2;
      if (e.direction === 'float') {
        if (p.y < -margin) p.y = this.height + margin;
        if (p.y > this.height + margin) p.y = -margin;
        if (p.x < -margin) p.x = this.width + margin;
        if (p.x > this.width + margin) p.x = -margin;
      } else {
        const gone = (e.direction === 'down' ? p.y > this.height + margin : p.y < -margin) ||
          x < -margin - this.width * 0.2 || x > this.width + margin + this.width * 0.2;
        if (gone) p = this.particles[i] = this.spawn(false);
      }
      const k = (p.size / 24) * this.ratio;
      const angle = (p.angle * Math.PI) / 180;
      const cos = Math.cos(angle) * k;
      const sin = Math.sin(angle) * k;
      const px = (p.x + Math.sin(p.phase + (p.age * Math.PI * 2) / p.period) * p.drift) * this.ratio;
      const py = p.y * this.ratio;
      c.setTransform(cos, sin, -sin, cos, px - 12 * cos + 12 * sin, py - 12 * sin - 12 * cos);
      const pulse = p.twinkle ? 0.35 + 0.65 * (0.5 + 0.5 * Math.sin(p.phase + (p.age * Math.PI * 2) / p.twinkle)) : 1;
      c.globalAlpha = p.opacity * pulse;
      if (p.shape.stroke) {
        c.strokeStyle = p.color;
        c.lineWidth = p.shape.strokeWidth;
        c.lineCap = 'round';
        c.stroke(p.shape.path);
      } else {
        c.fillStyle = p.color;
        c.fill(p.shape.path);
      }
    }
    c.globalAlpha = 1;
    this.run();
  }

  close() {
    this.closed = true;
    this.run();
    document.removeEventListener('visibilitychange', this.onVisibility);
    window.removeEventListener('resize', this.onResize);
    this.observer?.disconnect();
    this.canvas.remove();
  }
}
