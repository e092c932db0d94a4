// The first frame of the page over a throttled link, in headless Chromium (WebGL 2 on SwiftShader),
// with an empty cache: the built page as it is (build/web/app, nothing compressed) against the
// deployable folder (build/web/dist, precompressed copies), and the bytes each moved.
//
//   node bench/web/firstframe.mjs [MBIT] [RTT_MS] [RUNS]     (defaults: 9 60 3; the median is printed)
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from '../../tests/web/node_modules/playwright-core/index.mjs';
import { serve } from '../../tests/web/serve.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const [mbit = '9', rtt = '60', runs = '3'] = process.argv.slice(2);
const executablePath = process.env.CHROMIUM || '/usr/bin/chromium';
const folders = { 'as built (build/web/app)': join(root, 'build/web/app'), 'deployable (build/web/dist)': join(root, 'build/web/dist') };

const browser = await chromium.launch({
  executablePath, headless: true,
  args: ['--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic',
    '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
try {
  for (const [what, dir] of Object.entries(folders)) {
    if (!existsSync(join(dir, 'index.html'))) {
      console.log(`${what}: missing; build it with scripts/web`);
      continue;
    }
    const server = await serve(dir, 0);
    const times = [], sizes = [];
    for (let i = 0; i < Number(runs); ++i) {
      const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 1 });
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
      await cdp.send('Network.emulateNetworkConditions', {
        offline: false, latency: Number(rtt), downloadThroughput: (Number(mbit) * 1e6) / 8,
        uploadThroughput: (Number(mbit) * 1e6) / 8,
      });
      let bytes = 0;
      cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
      const started = Date.now();
      await page.goto(`http://127.0.0.1:${server.address().port}/?ads=off`);
      await page.waitForFunction(() => window.zorvekFirstFrameMs, null, { timeout: 180000, polling: 50 });
      times.push(Date.now() - started);
      sizes.push(bytes);
      await context.close();
    }
    server.close();
    times.sort((a, b) => a - b);
    console.log(`${what} over ${mbit} Mbit/s, ${rtt} ms: first frame median ${times[times.length >> 1]} ms ` +
                `(${times.join(', ')}), ${(sizes[0] / 1048576).toFixed(2)} MB moved`);
  }
} finally {
  await browser.close();
}
