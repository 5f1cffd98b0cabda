// Benchmark: the time the book player spends drawing one frame of a scene effect, in Chromium, for
// a light and the heaviest allowed effect on a 1280 x 800 window. Prints the median and the 95th
// percentile of the drawing time per frame over 600 frames.
//   node bench/player_effect_frame.mjs
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { launchBrowser } from '../tests/player/browser-session.mjs';
import { SNOW } from '../tests/player/described-movie.mjs';

const source = (await readFile(path.join(process.cwd(), 'web/player/effect.js'), 'utf8')).replace(/^export /gm, '');
const browser = await launchBrowser();
const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
await page.setContent('<div id="root" style="position:fixed;inset:0;background:#345"></div>');
await page.addScriptTag({ content: `${source}\nwindow.SceneEffect = SceneEffect; window.readEffect = readEffect;` });
for (const count of [SNOW.count, 400]) {
  const times = await page.evaluate(async (description) => {
    const effect = new window.SceneEffect(document.getElementById('root'), window.readEffect(description));
    const draw = effect.draw.bind(effect);
    const times = [];
    effect.draw = (time) => {
      const start = performance.now();
      draw(time);
      times.push(performance.now() - start);
    };
    await new Promise((resolve) => {
      const wait = () => (times.length >= 600 ? resolve() : setTimeout(wait, 50));
      wait();
    });
    effect.close();
    return times.sort((a, b) => a - b);
  }, { ...SNOW, count });
  const at = (q) => times[Math.floor(q * (times.length - 1))].toFixed(2);
  console.log(`count ${count} (${Math.round(count * (1280 * 800) / (900 * 600))} particles): median ${at(0.5)} ms, p95 ${at(0.95)} ms per frame`);
}
await browser.close();
