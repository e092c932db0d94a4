// The deployable page (build/web/dist) as a phone player meets it over the page server: installable,
// playing again with the network gone, a second build picked up at the next start with the saved
// progress kept, a missing data file named on the page, and a repeat visit that moves next to no
// bytes. Debian's Chromium, headless, WebGL 2 on SwiftShader, through playwright-core.
//
//   node dist.test.mjs            (the folder from build/web/dist; ZORVEK_WEB_DIST=DIR for another)
//
// Exits 0 when every check holds, 1 when one fails, 77 (skipped) when there is no such folder.
import { cpSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { browserArgs, check, failures, findBrowser, loadChromium, touch } from './chromium.mjs';
import { decodePng } from './png.mjs';
import { serve } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const dist = resolve(process.env.ZORVEK_WEB_DIST || join(root, 'build/web/dist'));
const SKIPPED = 77;

if (!existsSync(join(dist, 'sw.js'))) {
  console.log(`web: no deployable page in ${dist} (scripts/web dist writes it); skipped`);
  process.exit(SKIPPED);
}
const chromium = await loadChromium();
const executablePath = findBrowser();

// A phone in portrait at three device pixels to the CSS pixel, with touch.
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// The site the server serves: a copy of the folder, so that a second build can be put over it.
const site = mkdtempSync(join(tmpdir(), 'zorvek-site-'));
cpSync(dist, site, { recursive: true });
const profile = mkdtempSync(join(tmpdir(), 'zorvek-dist-'));
const server = await serve(site, 0);
const base = `http://127.0.0.1:${server.address().port}/`;

const firstFrame = (page) => page.waitForFunction(() => window.zorvekFirstFrameMs, null, { timeout: 90000 })
  .then(() => true).catch(() => false);

// Bytes the page moved over the network (not from the worker's cache) while `run` ran.
async function transferred(page, run) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.enable');
  let bytes = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  await run();
  await cdp.detach();
  return bytes;
}

const context = await chromium.launchPersistentContext(profile, {
  executablePath, headless: true, args: browserArgs, ...phone,
});
try {
  const page = context.pages()[0] || await context.newPage();
  // ---- first visit: the game, its worker, installability ----
  const first = await transferred(page, async () => {
    await page.goto(`${base}?ads=off`);
    check(await firstFrame(page), 'the deployable page draws its first frame');
  });
  const version = await page.evaluate(() => window.zorvekVersion);
  const cached = await page.evaluate(() => navigator.serviceWorker.ready.then(() => caches.keys()));
  check(cached.includes(`zorvek-${version}`), 'the worker keeps this build in its own cache', cached.join(', '));
  const cdp = await context.newCDPSession(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  check(installabilityErrors.length === 0, 'the browser finds the page installable',
        installabilityErrors.map((e) => e.errorId).join(', ') || 'no errors');
  await cdp.detach();
  // Something of the player's in IndexedDB, to be found again after the update.
  await page.evaluate(() => new Promise((done) => {
    Module.FS.writeFile('/data/kept.txt', 'mine');
    Module.FS.syncfs(false, done);
  }));

  // ---- by touch: PLAY, FLAP, the HUD's pause button, BACK TO MENU ----
  // Where the level's controls stand on this screen, in CSS pixels: its canvases fit a 1080 x 1920
  // reference into the portrait screen, so one reference pixel is this many CSS pixels.
  const k = Math.min(390 / 1080, 844 / 1920);
  const tall = 844 / k;
  const at = (x, y) => ({ x: x * k, y: y * k });
  const card = { x: (1080 - 880) / 2, y: (tall - 1040) / 2 };        // the menu card, centred
  const pauseCard = { x: (1080 - 820) / 2, y: (tall - 620) / 2 };    // the pause card, centred
  const controls = {
    play: at(card.x + 64 + 376, card.y + 650 + 70),
    flap: at(1080 - 90 - 120, tall - 110 - 120),
    pause: at(1080 - 30 - 66, 24 + 66),
    toMenu: at(pauseCard.x + 410, pauseCard.y + 340 + 66),
  };
  const logFrom = async (pattern, from, timeout = 30000) => page.waitForFunction(({ source, from }) =>
    (window.zorvekLog || []).slice(from).find((l) => new RegExp(source).test(l)) || false,
  { source: pattern.source, from }, { timeout, polling: 100 }).then((h) => h.jsonValue()).catch(() => null);
  const logLength = () => page.evaluate(() => window.zorvekLog.length);
  // The level's menu is up once its scene has landed the bird on its start.
  await logFrom(/Landed /, 0, 60000);
  await page.waitForTimeout(1000);
  await touch(page, controls.play.x, controls.play.y);
  await page.waitForTimeout(1000);
  // A hold of FLAP starts the clock.
  await touch(page, controls.flap.x, controls.flap.y, 200);
  await page.waitForTimeout(1500);
  let mark = await logLength();
  await touch(page, controls.pause.x, controls.pause.y);
  const paused = await logFrom(/^Paused/, mark, 10000);
  check(paused !== null, 'the HUD\'s pause button pauses the game by touch', paused ? '' : 'no "Paused" line');
  // Paused, the clock stands still: its corner of the picture does not change (drawn at a fixed
  // resolution meanwhile, so that the frame time here does not change it either).
  await page.evaluate(() => window.zorvekSetQuality('sharp'));
  await page.waitForTimeout(500);
  const clock = async () => {
    const png = decodePng(await page.screenshot({ clip: { x: 206, y: 10, width: 114, height: 38 } }));
    return Buffer.from(png.pixels).toString('base64');
  };
  const still = await clock();
  await page.waitForTimeout(1500);
  check(still === await clock(), 'the clock stands still while paused');
  await page.evaluate(() => window.zorvekSetQuality('auto'));
  mark = await logLength();
  await touch(page, controls.toMenu.x, controls.toMenu.y);
  const left = await logFrom(/^Back to menu/, mark, 10000);
  const landed = left ? await logFrom(/Landed /, mark, 60000) : null;
  check(left !== null && landed !== null, 'BACK TO MENU by touch opens the level\'s menu again',
        left ? (landed ? '' : 'no landing after it') : 'no "Back to menu" line');

  // ---- a repeat visit: the worker answers, next to nothing moves ----
  const repeat = await transferred(page, async () => {
    await page.reload();
    check(await firstFrame(page), 'a repeat visit plays');
  });
  check(repeat < 20 * 1024, 'a repeat visit moves under 20 KB', `${repeat} bytes; the first ${(first / 1048576).toFixed(2)} MB`);

  // ---- offline: the network gone, the page reloads and plays ----
  await context.setOffline(true);
  await page.reload();
  check(await firstFrame(page), 'with the network off the page reloads and plays');
  await context.setOffline(false);

  // ---- a second build over the first: the next start is the new one, whole, with the progress ----
  const page2 = readFileSync(join(site, 'index.html'), 'utf8').replace(/"version":"([0-9a-f]+)"/, '"version":"$1b"');
  const worker = readFileSync(join(site, 'sw.js'), 'utf8').replace(/zorvek-([0-9a-f]+)/, 'zorvek-$1b');
  for (const f of readdirSync(site)) if (/^(index\.html|sw\.js)\.(gz|br)$/.test(f)) rmSync(join(site, f));
  writeFileSync(join(site, 'index.html'), page2);
  writeFileSync(join(site, 'sw.js'), worker);
  // The first start after the deploy finds the new worker and lets it take over; the next is new.
  await page.reload();
  await firstFrame(page);
  await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r && r.update()));
  // The new worker in charge, alone with its cache (a minute at the most).
  for (let waited = 0; waited < 60000; waited += 500) {
    const state = await page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return { keys: await caches.keys(), settled: !!(r && r.active && !r.installing && !r.waiting) };
    });
    if (state.settled && state.keys.length === 1 && state.keys[0] === `zorvek-${version}b`) break;
    await page.waitForTimeout(500);
  }
  await page.reload();
  check(await firstFrame(page), 'the second build starts');
  const after = await page.evaluate(() => window.zorvekVersion);
  check(after === `${version}b`, 'the next start is the second build', `${version} then ${after}`);
  const keys = await page.evaluate(() => caches.keys());
  check(keys.length === 1 && keys[0] === `zorvek-${version}b`, 'only the second build stays cached', keys.join(', '));
  const kept = await page.evaluate(() => {
    try { return new TextDecoder().decode(Module.FS.readFile('/data/kept.txt')); } catch { return null; }
  });
  check(kept === 'mine', 'the saved data is still there after the update', String(kept));
  await page.close();

  // ---- a host that lost the data file: the page names it ----
  const broken = mkdtempSync(join(tmpdir(), 'zorvek-broken-'));
  cpSync(dist, broken, { recursive: true });
  for (const f of readdirSync(broken)) if (/\.data(\.(gz|br))?$/.test(f) || f === 'sw.js') rmSync(join(broken, f));
  const brokenServer = await serve(broken, 0);
  const fresh = await context.browser()?.newContext?.() ?? null;
  const other = fresh ? await fresh.newPage() : await context.newPage();
  await other.goto(`http://127.0.0.1:${brokenServer.address().port}/`);
  const text = await other.waitForFunction(() => {
    const m = document.getElementById('message').textContent;
    return /could not be loaded/.test(m) && m;
  }, null, { timeout: 30000 }).then((h) => h.jsonValue()).catch(() => null);
  check(text !== null && /zorvek\.[0-9a-f]+\.data/.test(text) && /404/.test(text),
        'a missing data file is named on the page, with the server\'s answer', text || 'no message');
  brokenServer.close();
  rmSync(broken, { recursive: true, force: true });
} finally {
  await context.close();
  server.close();
  rmSync(site, { recursive: true, force: true });
  rmSync(profile, { recursive: true, force: true });
}
console.log(failures() ? `web: ${failures()} check(s) failed` : 'web: every check holds');
process.exit(failures() ? 1 : 0);
