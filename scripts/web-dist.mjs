// Writes the deployable page: the built page's files under names that carry their content's hash,
// index.html pointing at them, a web app manifest with icons of the game's own bird (the one the
// house advert draws, taken from its prefab), a service worker that keeps this build for offline
// play, and .gz and .br copies of everything that compresses.
//
//   node scripts/web-dist.mjs APP_DIR DIST_DIR [ASSETS_DIR]
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, deflateSync, gzipSync } from 'node:zlib';

const [app, dist, assets = join(new URL('..', import.meta.url).pathname, 'Assets')] = process.argv.slice(2);
if (!app || !dist) {
  console.error('usage: node scripts/web-dist.mjs APP_DIR DIST_DIR [ASSETS_DIR]');
  process.exit(2);
}

// The menu's colours: the page's background and the sky of the advert card behind the bird.
const background = '#0d1b2a';
const sky = [0x7e, 0xc8, 0xf0];

// ---- Icons: the advert's bird, drawn anew at each size ----

function hex(text) {
  return [0, 2, 4].map((i) => parseInt(text.slice(i, i + 2), 16));
}

// The bird's shapes in its own units (centre of the bird at 0, 0; y downwards).
function birdShapes() {
  const prefab = JSON.parse(readFileSync(join(assets, 'Prefabs', 'HouseAdvert.json'), 'utf8'));
  const find = (o, name) => {
    if (Array.isArray(o)) {
      for (const v of o) {
        const r = find(v, name);
        if (r) return r;
      }
    } else if (o && typeof o === 'object') {
      if (o.name === name) return o;
      for (const v of Object.values(o)) {
        const r = find(v, name);
        if (r) return r;
      }
    }
    return null;
  };
  const bird = find(prefab, 'Bird');
  if (!bird) throw new Error('HouseAdvert.json has no Bird to draw the icons from');
  const shapes = [];
  const walk = (o, parent) => {
    const fields = (type) => (o.components || []).find((c) => c.type === type)?.fields || {};
    const r = fields('UiRect');
    const anchor = r.anchorMin || [0.5, 0.5];
    const size = r.size || [100, 100];
    const pos = r.position || [0, 0];
    const cx = parent.x + (anchor[0] - 0.5) * parent.w + pos[0];
    const cy = parent.y + (anchor[1] - 0.5) * parent.h + pos[1];
    const image = (o.components || []).find((c) => c.type === 'Image');
    if (image) {
      const f = image.fields || {};
      shapes.push({ x: cx, y: cy, w: size[0], h: size[1], colour: hex(f.color || 'FFFFFF'),
                    circle: f.shape === 'Circle', radius: f.cornerRadius || 0,
                    angle: ((f.rotation || 0) * Math.PI) / 180 });
    }
    for (const child of o.children || []) walk(child, { x: cx, y: cy, w: size[0], h: size[1] });
  };
  for (const child of bird.children || []) walk(child, { x: 0, y: 0, w: 10, h: 10 });
  return shapes;
}

function inside(s, px, py) {
  // Into the shape's own frame: its centre at 0, turned back by its rotation.
  const dx = px - s.x, dy = py - s.y;
  const c = Math.cos(-s.angle), n = Math.sin(-s.angle);
  const x = dx * c - dy * n, y = dx * n + dy * c;
  const hw = s.w / 2, hh = s.h / 2;
  if (s.circle) return (x * x) / (hw * hw) + (y * y) / (hh * hh) <= 1;
  if (Math.abs(x) > hw || Math.abs(y) > hh) return false;
  const r = Math.min(s.radius, hw, hh);
  const qx = Math.abs(x) - (hw - r), qy = Math.abs(y) - (hh - r);
  return qx <= 0 || qy <= 0 || qx * qx + qy * qy <= r * r;
}

// An RGBA picture of `size` pixels: a rounded sky tile (or, for a maskable icon, sky to the edges)
// with the bird inside the middle `fill` of it.
function drawIcon(size, maskable) {
  const shapes = birdShapes();
  let minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
  for (const s of shapes) {
    const r = Math.hypot(s.w, s.h) / 2;
    minX = Math.min(minX, s.x - r); maxX = Math.max(maxX, s.x + r);
    minY = Math.min(minY, s.y - r); maxY = Math.max(maxY, s.y + r);
  }
  // A maskable icon keeps what matters inside the middle circle of 80% (the platforms' safe zone).
  const fill = maskable ? 0.56 : 0.74;
  const scale = (fill * size) / Math.max(maxX - minX, maxY - minY);
  const cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
  const corner = maskable ? 0 : size * 0.22;
  const pixels = Buffer.alloc(size * size * 4);
  const samples = 4;
  for (let py = 0; py < size; ++py) {
    for (let px = 0; px < size; ++px) {
      let r = 0, g = 0, b = 0, a = 0;
      for (let sy = 0; sy < samples; ++sy) {
        for (let sx = 0; sx < samples; ++sx) {
          const x = px + (sx + 0.5) / samples, y = py + (sy + 0.5) / samples;
          // The tile.
          const tile = { x: size / 2, y: size / 2, w: size, h: size, radius: corner, angle: 0 };
          if (!inside(tile, x, y)) continue;
          let colour = sky;
          const bx = (x - size / 2) / scale + cx, by = (y - size / 2) / scale + cy;
          for (const s of shapes) if (inside(s, bx, by)) colour = s.colour;
          r += colour[0]; g += colour[1]; b += colour[2]; a += 255;
        }
      }
      const n = samples * samples, at = (py * size + px) * 4, covered = a / 255;
      pixels[at] = covered ? Math.round(r / covered) : 0;
      pixels[at + 1] = covered ? Math.round(g / covered) : 0;
      pixels[at + 2] = covered ? Math.round(b / covered) : 0;
      pixels[at + 3] = Math.round(a / n);
    }
  }
  return encodePng(size, size, pixels);
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buffer) {
  let c = 0xffffffff;
  for (const byte of buffer) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, 'latin1');
  const tail = Buffer.alloc(4);
  tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, tail]);
}
function encodePng(width, height, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bits per channel
  header[9] = 6; // RGBA
  const rows = Buffer.alloc(height * (width * 4 + 1));
  for (let y = 0; y < height; ++y) rgba.copy(rows, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
                        chunk('IDAT', deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

// ---- The folder ----

const hash = (buffer) => createHash('sha256').update(buffer).digest('hex');
rmSync(dist, { recursive: true, force: true });
mkdirSync(join(dist, 'icons'), { recursive: true });

// The game's files under names that change with their content: a year in any cache, and never a
// file of one build with the page of another.
const names = {};
for (const [key, file] of [['js', 'zorvek.js'], ['wasm', 'zorvek.wasm'], ['data', 'zorvek.data']]) {
  const body = readFileSync(join(app, file));
  const name = file.replace(/\.(\w+)$/, `.${hash(body).slice(0, 12)}.$1`);
  writeFileSync(join(dist, name), body);
  names[key] = name;
}
const icons = [
  ['icons/icon-192.png', drawIcon(192, false), '192x192', 'any'],
  ['icons/icon-512.png', drawIcon(512, false), '512x512', 'any'],
  ['icons/icon-maskable-512.png', drawIcon(512, true), '512x512', 'maskable'],
];
for (const [file, png] of icons) writeFileSync(join(dist, file), png);

// The build's version: everything that ships.
const version = hash(Buffer.from(Object.values(names).join('\n') + icons.map(([, png]) => hash(png)).join(''))).slice(0, 12);

const manifest = {
  name: 'Zorvek',
  short_name: 'Zorvek',
  description: 'Fly a bird over a small town and deliver the messages on its rooftops before the clock runs out.',
  id: './',
  start_url: './',
  scope: './',
  display: 'fullscreen',
  orientation: 'any',
  background_color: background,
  theme_color: background,
  icons: icons.map(([src, , sizes, purpose]) => ({ src, sizes, type: 'image/png', purpose })),
};
writeFileSync(join(dist, 'manifest.webmanifest'), JSON.stringify(manifest, null, 2) + '\n');

let page = readFileSync(join(app, 'index.html'), 'utf8');
const marker = '/*zorvek-dist*/';
if (!page.includes(marker)) throw new Error(`${app}/index.html has no ${marker} line to fill in`);
page = page.replace(marker, `window.zorvekDist = ${JSON.stringify({ version, files: names })};`);
page = page.replace('<link rel="icon" href="data:,">',
                    '<link rel="manifest" href="manifest.webmanifest">\n' +
                    '<link rel="icon" type="image/png" href="icons/icon-192.png">\n' +
                    '<link rel="apple-touch-icon" href="icons/icon-192.png">\n' +
                    `<meta name="theme-color" content="${background}">`);
writeFileSync(join(dist, 'index.html'), page);

const worker = readFileSync(new URL('../engine/platform/web/sw.js', import.meta.url), 'utf8')
  .replace("'zorvek-dev'", JSON.stringify(`zorvek-${version}`))
  .replace('[/*files*/]', JSON.stringify(['./', 'manifest.webmanifest', ...Object.values(names),
                                           ...icons.map(([f]) => f)]));
writeFileSync(join(dist, 'sw.js'), worker);

// Precompressed copies of what compresses (the pictures are compressed already).
let plain = 0, gz = 0, br = 0;
for (const file of ['index.html', 'sw.js', 'manifest.webmanifest', ...Object.values(names)]) {
  const body = readFileSync(join(dist, file));
  const g = gzipSync(body, { level: 9 });
  const b = brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 11,
                                                  [constants.BROTLI_PARAM_SIZE_HINT]: body.length } });
  writeFileSync(join(dist, file + '.gz'), g);
  writeFileSync(join(dist, file + '.br'), b);
  plain += body.length;
  gz += g.length;
  br += b.length;
}
const mb = (n) => (n / 1048576).toFixed(2);
console.log(`web: wrote ${dist} (build ${version}): ${mb(plain)} MB, ${mb(gz)} MB gzip, ${mb(br)} MB brotli`);
