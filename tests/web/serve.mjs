// A small static file server for the game's page: the types browsers insist on (application/wasm for
// streaming compilation), precompressed copies (NAME.br, NAME.gz beside NAME) chosen by the
// request's Accept-Encoding, strong ETags with If-None-Match answered 304, a year's cache for
// versioned files and revalidation for the rest. Only files inside the folder are served: a path or
// a symbolic link that leads out of it is refused (403), as is a file it may not read; a missing one
// is 404, and the server stays up whatever a request asks. Used by `scripts/web serve` and the
// browser test.
//
//   node serve.mjs DIR [PORT] [--host ADDR]   (PORT 0 picks a free one; the address is printed;
//                                              ADDR 127.0.0.1 unless given, 0.0.0.0: every network)
import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
import { realpathSync, statSync } from 'node:fs';
import { open } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.css': 'text/css; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
};

// The precompressed forms, best first, as NAME + suffix.
const encodings = [
  ['br', '.br'],
  ['gzip', '.gz'],
];

// A file whose address carries its version (a content hash in its name, or ?v=...) never changes:
// it may be kept a year. Everything else is revalidated at each use (a 304 when unchanged).
const hashedName = /\.[0-9a-f]{8,}\.[a-z0-9]+$/i;

function accepts(header, coding) {
  return (header || '')
    .split(',')
    .map((part) => part.trim().split(';'))
    .some(([name, ...params]) => name.trim().toLowerCase() === coding &&
      !params.some((p) => /^\s*q\s*=\s*0(\.0*)?\s*$/.test(p)));
}

// Strong validators: a digest of the bytes, kept while the file's size and time stay the same.
const digests = new Map();
async function etagOf(handle, file, stat) {
  const key = `${file}:${stat.size}:${stat.mtimeMs}`;
  let tag = digests.get(key);
  if (!tag) {
    const hash = createHash('sha256');
    const buffer = Buffer.alloc(1 << 16);
    for (let at = 0; ;) {
      const { bytesRead } = await handle.read(buffer, 0, buffer.length, at);
      if (!bytesRead) break;
      hash.update(buffer.subarray(0, bytesRead));
      at += bytesRead;
    }
    tag = `"${hash.digest('base64url').slice(0, 27)}"`;
    if (digests.size > 512) digests.clear();
    digests.set(key, tag);
  }
  return tag;
}

// Opens `file` if it is a regular file inside `root` (symbolic links followed): the handle and its
// stat, or the HTTP status that refuses it.
async function openInside(root, file) {
  let real;
  try {
    real = realpathSync(file);
  } catch (e) {
    return { status: e.code === 'EACCES' || e.code === 'EPERM' ? 403 : 404 };
  }
  if (real !== root && !real.startsWith(root + sep)) return { status: 403 };
  let handle;
  try {
    handle = await open(real, 'r');
    const stat = await handle.stat();
    if (!stat.isFile()) {
      await handle.close();
      return { status: 404 };
    }
    return { handle, stat };
  } catch (e) {
    if (handle) await handle.close().catch(() => {});
    return { status: e.code === 'EACCES' || e.code === 'EPERM' ? 403 : 404 };
  }
}

function refuse(res, status) {
  const text = { 400: 'bad address', 403: 'forbidden', 404: 'not found', 405: 'method not allowed', 500: 'server error' };
  res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-store' });
  res.end(text[status] || 'error');
}

async function answer(root, req, res) {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.setHeader('Allow', 'GET, HEAD');
    return refuse(res, 405);
  }
  let url, path;
  try {
    url = new URL(req.url, 'http://localhost');
    path = decodeURIComponent(url.pathname);
  } catch {
    return refuse(res, 400);
  }
  if (path.includes('\0')) return refuse(res, 400);
  if (path.endsWith('/')) path += 'index.html';
  // Only files inside the folder: no way out through '..'.
  const file = normalize(join(root, path));
  if (file !== root && !file.startsWith(root + sep)) return refuse(res, 403);

  const found = await openInside(root, file);
  if (!found.handle) return refuse(res, found.status);
  // The precompressed copy the browser accepts, where there is one.
  let body = found;
  let coding = null;
  for (const [name, suffix] of encodings) {
    if (!accepts(req.headers['accept-encoding'], name)) continue;
    const copy = await openInside(root, file + suffix);
    if (copy.handle) {
      body = copy;
      coding = name;
      break;
    }
  }
  if (body !== found) await found.handle.close();
  const { handle, stat } = body;
  try {
    const etag = await etagOf(handle, file + (coding || ''), stat);
    const headers = {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      ETag: etag,
      'Last-Modified': stat.mtime.toUTCString(),
      'Cache-Control': hashedName.test(file) || url.searchParams.has('v')
        ? 'public, max-age=31536000, immutable'
        : 'no-cache',
      Vary: 'Accept-Encoding',
      'X-Content-Type-Options': 'nosniff',
    };
    if (coding) headers['Content-Encoding'] = coding;
    const match = req.headers['if-none-match'];
    if (match && match.split(',').some((t) => t.trim() === etag || t.trim() === '*')) {
      await handle.close();
      res.writeHead(304, headers).end();
      return;
    }
    headers['Content-Length'] = stat.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
      await handle.close();
      res.end();
      return;
    }
    // The stream owns the handle from here and closes it once, at its end, on an error or when the
    // browser goes away (two closes of one handle racing each other can abort Node).
    const stream = handle.createReadStream({ start: 0 });
    stream.on('error', () => res.destroy());
    res.on('close', () => stream.destroy());
    stream.pipe(res);
  } catch {
    await handle.close().catch(() => {});
    if (!res.headersSent) refuse(res, 500);
    else res.destroy();
  }
}

export function serve(dir, port = 0, host = '127.0.0.1') {
  const root = realpathSync(resolve(dir));
  const server = createServer((req, res) => {
    answer(root, req, res).catch(() => {
      if (!res.headersSent) refuse(res, 500);
      else res.destroy();
    });
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => {
      server.off('error', fail);
      ok(server);
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let host = '127.0.0.1';
  const positional = [];
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--host') host = args[++i];
    else if (args[i].startsWith('--host=')) host = args[i].slice(7);
    else positional.push(args[i]);
  }
  const [dir, port] = positional;
  if (!dir || !host) {
    console.error('usage: node serve.mjs DIR [PORT] [--host ADDR]');
    process.exit(2);
  }
  try {
    statSync(join(dir, 'index.html'));
  } catch {
    console.error(`serve: ${dir} has no index.html; build the page first with scripts/web`);
    process.exit(1);
  }
  let server;
  try {
    server = await serve(dir, Number(port ?? 8080), host);
  } catch (e) {
    const why = e.code === 'EADDRINUSE' ? 'is in use (another server runs there; give another port)'
      : e.code === 'EACCES' ? 'may not be opened by this user (ports below 1024 need privileges)'
        : e.code === 'EADDRNOTAVAIL' ? 'is not an address of this machine' : `cannot be opened (${e.code || e.message})`;
    console.error(`serve: ${host}:${port ?? 8080} ${why}`);
    process.exit(1);
  }
  const shown = host === '0.0.0.0' || host === '::' ? 'every network of this machine (try it on a phone on the same network)' : host;
  console.log(`serving ${resolve(dir)} on http://${host.includes(':') ? `[${host}]` : host}:${server.address().port}/ ` +
              `(${shown}; Ctrl+C ends)`);
}
