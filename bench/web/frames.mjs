// Frame times of the game's page in headless Chromium (WebGL 2 on SwiftShader): runs
// `zorvek --bench-frames N` in the page and prints the game's own figures (each frame timed with the
// GPU's work waited for), and the time from opening the page to its first frame.
//
//   node bench/web/frames.mjs [WIDTHxHEIGHT] [FRAMES] [SCENE]      (defaults: 1280x720 600 sandbox)
//   ZORVEK_WEB_ARGS=headless node bench/web/frames.mjs      (more of the command line, as in the address)
//   ZORVEK_WEB_DPR=3 node bench/web/frames.mjs 390x844     (a screen of that many device pixels to the CSS pixel)
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from '../../tests/web/node_modules/playwright-core/index.mjs';
import { serve } from '../../tests/web/serve.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const app = resolve(process.env.ZORVEK_WEB_APP || join(root, 'build/web/app'));
const [size = '1280x720', frames = '600', scene = 'sandbox'] = process.argv.slice(2);
const [width, height] = size.split('x').map(Number);
const executablePath = process.env.CHROMIUM || '/usr/bin/chromium';
if (!existsSync(join(app, 'zorvek.wasm'))) {
  console.error(`bench: no web build in ${app}; build it with scripts/web`);
  process.exit(1);
}

const server = await serve(app, 0);
const browser = await chromium.launch({
  executablePath, headless: true,
  args: ['--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic',
    '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
try {
  const page = await browser.newPage({ viewport: { width, height }, deviceScaleFactor: Number(process.env.ZORVEK_WEB_DPR || 1) });
  const started = Date.now();
  const extra = process.env.ZORVEK_WEB_ARGS ? `&${process.env.ZORVEK_WEB_ARGS}` : '';
  await page.goto(`http://127.0.0.1:${server.address().port}/?scene=${scene}&bench-frames=${frames}${extra}`);
  await page.waitForFunction(() => window.zorvekFirstFrameMs, null, { timeout: 60000 });
  console.log(`first frame ${Date.now() - started} ms after opening the page`);
  const line = await page.waitForFunction(() => (window.zorvekLog || []).find((l) => /^frames \d+/.test(l)),
    null, { timeout: 600000, polling: 250 });
  const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  console.log(`browser ${width}x${height} (canvas ${canvas[0]}x${canvas[1]}): ${await line.jsonValue()}`);
  // The sound's own lines: when the music is first heard, how long the clips' making held a frame.
  for (const l of await page.evaluate(() => (window.zorvekLog || []).filter((l) => /Audio:/.test(l)))) console.log(l);
} finally {
  await browser.close();
  server.close();
}
