// What the browser tests share: Debian's Chromium driven by playwright-core (no browser of its own),
// headless with WebGL 2 on SwiftShader, and the checks they print.
import { existsSync } from 'node:fs';
import { delimiter, join } from 'node:path';

// playwright-core's chromium, or the reason it is missing (exit 1).
export async function loadChromium() {
  try {
    return (await import('playwright-core')).chromium;
  } catch {
    console.error('web: playwright-core is not installed; run scripts/web client');
    process.exit(1);
  }
}

// The browser: $CHROMIUM, else the first chromium on PATH (exit 1 when there is none).
export function findBrowser() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = join(dir, name);
      if (existsSync(p)) return p;
    }
  }
  console.error('web: no chromium on PATH (scripts/setup web installs it; CHROMIUM=PATH names another)');
  process.exit(1);
}

// Headless, no GPU (WebGL 2 on SwiftShader), and none of the browser's own network traffic.
export const browserArgs = ['--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
  '--disable-sync'];

// A check printed as it is made; failures() counts those that failed.
let failed = 0;
export function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'}  ${what}${detail ? ` (${detail})` : ''}`);
  if (!ok) failed++;
  return ok;
}
export const failures = () => failed;

// A finger on the screen for `ms`, as a phone sends it: start, a hold across frames, end.
export async function touch(page, x, y, ms = 150) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  await page.waitForTimeout(ms);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}
