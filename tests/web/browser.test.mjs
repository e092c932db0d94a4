// The browser test of the game's web build: Debian's Chromium, headless, rendering WebGL 2 on
// SwiftShader, driven over DevTools by playwright-core (no browser of its own). It plays the page as
// a phone would: loads it, waits for frames, looks at the picture (not blank, the bird on it), taps
// FLAP with a real touch and reads the bird's take-off in the page's log, turns the phone, then
// starts the browser again on the same profile and finds the player's data kept in IndexedDB.
//
//   node browser.test.mjs            (the page from build/web/app; ZORVEK_WEB_APP=DIR for another)
//
// Exits 0 when every check holds, 1 when one fails, 77 (skipped) when there is no web build.
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { browserArgs, check, failures, findBrowser, loadChromium, touch } from './chromium.mjs';
import { decodePng, hsv } from './png.mjs';
import { serve } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const app = resolve(process.env.ZORVEK_WEB_APP || join(root, 'build/web/app'));
const out = process.env.ZORVEK_WEB_TEST_OUT || join(root, 'build/web/test');
const SKIPPED = 77;

if (!existsSync(join(app, 'zorvek.wasm'))) {
  console.log(`web: no web build in ${app} (scripts/web builds it); skipped`);
  process.exit(SKIPPED);
}

const chromium = await loadChromium();
const executablePath = findBrowser();

// The phone: a landscape screen of 800×400 CSS pixels at twice the density, with touch.
const phone = { viewport: { width: 800, height: 400 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

async function open(profile) {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath, headless: true, args: browserArgs, ...phone,
  });
  const page = context.pages()[0] || await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  return { context, page, errors };
}

// Waits until the page's log has a line matching `pattern` after line `from`; the line or null.
async function waitForLog(page, pattern, from = 0, timeout = 30000) {
  try {
    const handle = await page.waitForFunction(({ source, flags, from }) => {
      const re = new RegExp(source, flags);
      return (window.zorvekLog || []).slice(from).find((l) => re.test(l)) || false;
    }, { source: pattern.source, flags: pattern.flags, from }, { timeout, polling: 100 });
    return await handle.jsonValue();
  } catch {
    return null;
  }
}

// What the game's data folder holds: its files; whether the settings store holds saved progress
// (the key of the worn colour set, which every save writes); the landings and starts that the log
// of the run before this one records (zorvek.log.1; each run starts its own zorvek.log).
async function dataFolder(page) {
  return page.evaluate(() => {
    const files = Module.FS.readdir('/data').filter((f) => f !== '.' && f !== '..');
    const read = (f) => (files.includes(f) ? new TextDecoder().decode(Module.FS.readFile('/data/' + f)) : '');
    const lines = read('zorvek.log.1').split('\n');
    const store = read('settings.db') + read('settings.db-wal');
    return {
      files,
      saved: store.includes('BirdColor'),
      landings: lines.filter((l) => /(^|\] )Landed /.test(l)).length,
      runs: lines.filter((l) => /--- zorvek .* started/.test(l)).length,
    };
  });
}

// Waits for the next copy of the data folder to IndexedDB to finish (the page makes one every few
// seconds, and after every flush of the settings store).
async function nextCopy(page) {
  return page.evaluate(() => new Promise((done) => {
    const before = Module.onDataPersisted;
    Module.onDataPersisted = (err) => {
      Module.onDataPersisted = before;
      done(err ? String(err) : 'copied');
    };
    setTimeout(() => done('no copy in 15 s'), 15000);
  }));
}

const logLength = (page) => page.evaluate(() => (window.zorvekLog || []).length);

// Where a control of the scene's UI canvas sits on the page, in CSS pixels, read from the scene file
// the way the game lays it out: the canvas scales its reference resolution by the geometric mix of
// the width and height ratios; each rect spans its anchors in its parent's rect, grows by its size,
// and hangs from its pivot, moved by its position (y grows downwards).
function controlCentre(sceneFile, name, width, height) {
  const scene = JSON.parse(readFileSync(sceneFile, 'utf8'));
  const rectOf = (o) => (o.components || []).find((c) => c.type === 'UiRect')?.fields;
  function place(parent, f, scale) {
    const amin = f.anchorMin || [0.5, 0.5], amax = f.anchorMax || [0.5, 0.5], pivot = f.pivot || [0.5, 0.5];
    const pos = f.position || [0, 0], size = f.size || [100, 100];
    const left = parent.x + amin[0] * parent.w, right = parent.x + amax[0] * parent.w;
    const top = parent.y + amin[1] * parent.h, bottom = parent.y + amax[1] * parent.h;
    const w = Math.max(0, right - left + size[0] * scale), h = Math.max(0, bottom - top + size[1] * scale);
    const px = left + (right - left) * pivot[0] + pos[0] * scale, py = top + (bottom - top) * pivot[1] + pos[1] * scale;
    return { x: px - pivot[0] * w, y: py - pivot[1] * h, w, h };
  }
  let found = null;
  (function walk(objects, rect, scale) {
    for (const o of objects || []) {
      if (found) return;
      let r = rect, s = scale;
      const canvas = (o.components || []).find((c) => c.type === 'UiCanvas')?.fields;
      if (canvas) {
        const [rw, rh] = canvas.referenceResolution || [1920, 1080];
        const m = canvas.matchWidthOrHeight ?? 0.5;
        s = 2 ** ((1 - m) * Math.log2(width / rw) + m * Math.log2(height / rh));
        r = { x: 0, y: 0, w: width, h: height };
      } else if (r && rectOf(o)) {
        r = place(r, rectOf(o), s);
      }
      if (r && !canvas && o.name === name && rectOf(o)) {
        found = { x: r.x + r.w / 2, y: r.y + r.h / 2 };
        return;
      }
      walk(o.children, r, s);
    }
  })(scene.objects || scene.children || [], null, 1);
  if (!found) throw new Error(`no control '${name}' under a UiCanvas in ${sceneFile}`);
  return found;
}

// Share of the pixels in the middle of the picture whose hue is that of `hex` (lit or shaded).
function shareOfColour(png, hex) {
  const target = hsv(parseInt(hex.slice(0, 2), 16), parseInt(hex.slice(2, 4), 16), parseInt(hex.slice(4, 6), 16));
  let match = 0, total = 0;
  const x0 = Math.floor(png.width * 0.3), x1 = Math.floor(png.width * 0.7);
  const y0 = Math.floor(png.height * 0.2), y1 = Math.floor(png.height * 0.8);
  for (let y = y0; y < y1; y++) {
    for (let x = x0; x < x1; x++) {
      const o = (y * png.width + x) * 4;
      const c = hsv(png.pixels[o], png.pixels[o + 1], png.pixels[o + 2]);
      total++;
      if (Math.abs(c.h - target.h) < 8 && Math.abs(c.s - target.s) < 0.15 && c.v > 0.15) match++;
    }
  }
  return match / total;
}

// The PLAY button's green (a clear green, brighter than the grass) covers the spot.
function isPlayGreen(png, x, y) {
  let green = 0, total = 0;
  for (let dy = -6; dy <= 6; dy += 3) {
    for (let dx = -20; dx <= 20; dx += 5) {
      const o = (Math.round(y + dy) * png.width + Math.round(x + dx)) * 4;
      const c = hsv(png.pixels[o], png.pixels[o + 1], png.pixels[o + 2]);
      total++;
      if (c.h > 110 && c.h < 160 && c.s > 0.55 && c.v > 0.5) green++;
    }
  }
  return green > total / 2;
}

function distinctColours(png) {
  const seen = new Set();
  for (let i = 0; i < png.pixels.length; i += 4 * 7)
    seen.add((png.pixels[i] >> 3) << 10 | (png.pixels[i + 1] >> 3) << 5 | png.pixels[i + 2] >> 3);
  return seen.size;
}

const server = await serve(app, 0);
const base = `http://127.0.0.1:${server.address().port}/`;
const profile = mkdtempSync(join(tmpdir(), 'zorvek-web-'));
const sandbox = join(root, 'Assets/Scenes/sandbox.json');
const birdColour = JSON.parse(readFileSync(join(root, 'Assets/Data/Materials/BirdBody.json'), 'utf8'))
  .fields.colors.find((c) => c.name === '_ColorMain').color;

try {
  // ---- first visit: load, look, tap FLAP, turn the phone ----
  {
    const { context, page, errors } = await open(profile);
    const started = Date.now();
    await page.goto(`${base}?scene=sandbox&ads=off`);
    const firstFrame = await page.waitForFunction(() => window.zorvekFirstFrameMs, null, { timeout: 60000 })
      .then(() => Date.now() - started).catch(() => null);
    check(firstFrame !== null, 'the page draws its first frame', firstFrame !== null ? `after ${firstFrame} ms` : 'none in 60 s');
    const perched = await waitForLog(page, /^Landed /);
    check(perched !== null, 'the bird lands on its perch', perched || 'no "Landed" line');

    // Drawn at the screen's two device pixels to the CSS pixel, or less once frames ran long here.
    const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height,
                                            window.zorvekRenderRatio, window.zorvekScreenPixelRatio]);
    check(size[3] === 2 && size[2] >= 1 && size[2] <= 2 && Math.abs(size[0] - 800 * size[2]) <= 1 &&
          Math.abs(size[1] - 400 * size[2]) <= 1, 'the canvas has the screen\'s device pixels at the page\'s ratio',
          `${size[0]}×${size[1]} at ${size[2].toFixed(2)} of ${size[3]}`);

    await page.waitForTimeout(500);
    const before = await page.screenshot();
    savePicture(join(out, 'perched.png'), before);
    const shot = decodePng(before);
    check(distinctColours(shot) > 40, 'the picture is not blank', `${distinctColours(shot)} colours`);
    const bird = shareOfColour(shot, birdColour);
    check(bird > 0.005, 'the bird is in the middle of the picture', `${(bird * 100).toFixed(2)}% of it in the bird's colour`);

    const audioState = () => page.evaluate(() => Object.values(AL.contexts).map((c) => c.audioCtx.state).join());
    // Headless Chromium lets sound start without a gesture; a phone's browser holds it back until
    // the first one. The test holds it back the same way.
    const silent = await page.evaluate(async () => {
      await Promise.all(Object.values(AL.contexts).map((c) => c.audioCtx.suspend()));
      return Object.values(AL.contexts).map((c) => c.audioCtx.state).join();
    });
    check(silent === 'suspended', 'the sound is held back before the first touch', silent);

    // The menu card: PLAY, tapped, hides it and starts a game (the game's analytics line says so).
    const play = controlCentre(sandbox, 'Play', phone.viewport.width, phone.viewport.height);
    const menuShown = async () => {
      const png = decodePng(await page.screenshot());
      return isPlayGreen(png, play.x * phone.deviceScaleFactor, play.y * phone.deviceScaleFactor);
    };
    check(await menuShown(), 'the game opens on the menu card with PLAY');
    await touch(page, play.x, play.y);
    const sounding = await page.waitForFunction(() => Object.values(AL.contexts).every((c) => c.audioCtx.state === 'running'),
      null, { timeout: 5000 }).then(() => 'running').catch(audioState);
    check(sounding === 'running', 'the first touch starts the sound', sounding);
    const played = await page.waitForFunction(() => {
      try {
        return new TextDecoder().decode(Module.FS.readFile('/data/analytics.jsonl')).includes('Level_Played');
      } catch {
        return false;
      }
    }, null, { timeout: 10000 }).then(() => true).catch(() => false);
    check(played && !(await menuShown()), 'a tap on PLAY starts a game', played ? '' : 'no "Level_Played" event');

    // FLAP: the clock starts, the bird leaves its perch, flies and comes down somewhere else.
    await page.waitForTimeout(500);
    const flap = controlCentre(sandbox, 'Flap', phone.viewport.width, phone.viewport.height);
    const from = await logLength(page);
    const flapAt = Date.now();
    await touch(page, flap.x, flap.y);
    const flew = await waitForLog(page, /^Landed /, from, 180000);
    check(flew !== null && flew !== perched, 'a tap on FLAP makes the bird take off and land elsewhere',
      flew || `tapped at ${Math.round(flap.x)},${Math.round(flap.y)}; no new landing in the log`);
    const after = decodePng(await page.screenshot());
    savePicture(join(out, 'after-flap.png'), await page.screenshot());
    let changed = 0;
    for (let i = 0; i < shot.pixels.length; i += 4) if (Math.abs(shot.pixels[i] - after.pixels[i]) > 24) changed++;
    check(changed > shot.pixels.length / 4 * 0.05, 'the view follows the bird after the flap', `${Math.round(changed * 400 / shot.pixels.length)}% of the pixels changed`);

    // The clock runs out (90 s of game time, and 3 s of "TIME'S UP!"): the menu card comes back.
    let back = false;
    while (!back && Date.now() - flapAt < 300000) {
      await page.waitForTimeout(2000);
      back = await menuShown();
    }
    savePicture(join(out, 'menu-after-game.png'), await page.screenshot());
    check(back, 'the game plays through to the menu', `${Math.round((Date.now() - flapAt) / 1000)} s after the first flap`);

    // The phone turned upright: the canvas follows at the ratio the page draws at (the screen's, or
    // less where the frames ran long on this processor-drawn browser).
    await page.setViewportSize({ width: 400, height: 800 });
    const turned = await page.waitForFunction(() => {
      const c = document.getElementById('canvas'), r = window.zorvekRenderRatio;
      return Math.abs(c.width - 400 * r) <= 1 && Math.abs(c.height - 800 * r) <= 1 && r >= 1 && r <= 2;
    }, null, { timeout: 5000 }).then(() => true).catch(() => false);
    const now = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height,
                                           window.zorvekRenderRatio]);
    check(turned, 'turning the phone resizes the canvas', `${now[0]}×${now[1]} at ${now[2].toFixed(2)} pixels to the CSS pixel`);
    await page.waitForTimeout(300);
    savePicture(join(out, 'portrait.png'), await page.screenshot());

    // The full-screen button: a tap asks the browser for the whole screen, another gives it back.
    await page.setViewportSize(phone.viewport);
    const box = await page.locator('#fullscreen').boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    const full = await page.waitForFunction(() => !!document.fullscreenElement, null, { timeout: 5000 })
      .then(() => true).catch(() => false);
    check(full, 'the full-screen button takes the whole screen');
    await page.evaluate(() => document.exitFullscreen());
    await page.waitForFunction(() => !document.fullscreenElement, null, { timeout: 5000 }).catch(() => null);

    // The colour scene, opened by address: its log keeps the flight's as zorvek.log.1; a pick of a
    // colour set (keys: an arrow shows the highlight, Enter wears it) saves the progress at once.
    const visitLog = await page.evaluate(() => window.zorvekLog.filter((l) => /^Landed /.test(l)).length);
    check(await nextCopy(page) === 'copied', 'the data folder is copied to IndexedDB while the game runs');
    await page.goto(`${base}?scene=cust`);
    await page.waitForFunction(() => window.zorvekFirstFrameMs, null, { timeout: 60000 }).catch(() => null);
    const kept = await dataFolder(page);
    check(kept.landings >= visitLog, 'the next visit finds the flight\'s log (zorvek.log.1)',
      `${kept.landings} of ${visitLog} "Landed" lines`);
    await page.waitForTimeout(500);
    const copied = nextCopy(page);
    await page.keyboard.press('ArrowDown');
    await page.waitForTimeout(200);
    await page.keyboard.press('Enter');
    check(await copied === 'copied' && (await dataFolder(page)).saved, 'a colour pick saves the progress and copies it',
      (await dataFolder(page)).files.join(', '));
    savePicture(join(out, 'colours.png'), await page.screenshot());

    // Reloading the page, as a player would: the progress comes back from IndexedDB.
    await page.reload();
    await page.waitForFunction(() => window.zorvekFirstFrameMs, null, { timeout: 60000 }).catch(() => null);
    check((await dataFolder(page)).saved, 'after a reload the progress is kept');
    check(errors.length === 0, 'no script errors', errors.join('; '));
    await nextCopy(page);
    await context.close();
  }

  // ---- the browser started again on the same profile ----
  {
    const { context, page, errors } = await open(profile);
    await page.goto(`${base}?scene=sandbox`);
    await page.waitForFunction(() => window.zorvekFirstFrameMs, null, { timeout: 60000 }).catch(() => null);
    const kept = await dataFolder(page);
    check(kept.saved, 'the progress is kept across browser launches', kept.files.join(', '));
    check(kept.runs === 1, 'so is the log of the visit before', `${kept.runs} start in zorvek.log.1`);
    check(errors.length === 0, 'no script errors after the restart', errors.join('; '));
    await context.close();
  }

  // ---- a browser without WebGL 2: the page says so instead of loading ----
  {
    const browser = await chromium.launch({ executablePath, headless: true, args: [...browserArgs, '--disable-webgl2'] });
    const page = await browser.newPage();
    await page.goto(base);
    const text = await page.waitForFunction(() => /WebGL 2/.test(document.getElementById('message').textContent),
      null, { timeout: 10000 }).then(() => page.textContent('#message')).catch(() => page.textContent('#message'));
    check(/WebGL 2/.test(text), 'without WebGL 2 the page says what is missing', text);
    await browser.close();
  }
} finally {
  server.close();
  rmSync(profile, { recursive: true, force: true });
}

// Pictures for people to look at; the checks never depend on them being written.
function savePicture(path, data) {
  try {
    mkdirSync(dirname(path), { recursive: true });
    writeFileSync(path, data);
  } catch {
    console.log(`(could not write ${path})`);
  }
}

console.log(failures() ? `${failures()} check(s) failed` : 'every check holds');
process.exit(failures() ? 1 : 0);
