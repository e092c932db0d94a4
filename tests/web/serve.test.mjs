// The page server on a small folder of its own: what it sends, what it refuses, and that it stays up.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { chmodSync, mkdtempSync, mkdirSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { serve } from './serve.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));

function get(port, path, headers = {}) {
  return new Promise((ok, fail) => {
    const req = request({ host: '127.0.0.1', port, path, headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    });
    req.on('error', fail);
    req.end();
  });
}

const top = mkdtempSync(join(tmpdir(), 'serve-'));
const dir = join(top, 'app');
mkdirSync(dir);
writeFileSync(join(dir, 'index.html'), '<!DOCTYPE html><title>page</title>');
const wasm = Buffer.alloc(4096, 7);
writeFileSync(join(dir, 'zorvek.wasm'), wasm);
writeFileSync(join(dir, 'zorvek.wasm.gz'), gzipSync(wasm));
writeFileSync(join(dir, 'zorvek.0123abcd.js'), 'x');
writeFileSync(join(top, 'secret.txt'), 'outside');
symlinkSync(join(top, 'secret.txt'), join(dir, 'leak.txt'));
symlinkSync(top, join(dir, 'up'));
writeFileSync(join(dir, 'locked.txt'), 'no');
chmodSync(join(dir, 'locked.txt'), 0);

const server = await serve(dir, 0);
const port = server.address().port;

test('files come with their type, a strong ETag and a 304 when unchanged', async () => {
  const page = await get(port, '/');
  assert.equal(page.status, 200);
  assert.match(page.headers['content-type'], /^text\/html/);
  assert.equal(page.headers['cache-control'], 'no-cache');
  assert.match(page.headers.etag, /^"[^"]+"$/);
  const again = await get(port, '/index.html', { 'If-None-Match': page.headers.etag });
  assert.equal(again.status, 304);
  assert.equal(again.body.length, 0);
  const hashed = await get(port, '/zorvek.0123abcd.js');
  assert.match(hashed.headers['cache-control'], /max-age=31536000/);
});

test('the compressed copy goes to a browser that accepts it, the plain file to one that does not', async () => {
  const plain = await get(port, '/zorvek.wasm');
  assert.equal(plain.headers['content-type'], 'application/wasm');
  assert.equal(plain.headers['content-encoding'], undefined);
  assert.deepEqual(plain.body, wasm);
  const packed = await get(port, '/zorvek.wasm', { 'Accept-Encoding': 'gzip, deflate, br' });
  assert.equal(packed.headers['content-encoding'], 'gzip');
  assert.equal(packed.headers['content-type'], 'application/wasm');
  assert.ok(packed.body.length < wasm.length);
  assert.notEqual(packed.headers.etag, plain.headers.etag);
  assert.match(packed.headers.vary, /Accept-Encoding/);
  const refused = await get(port, '/zorvek.wasm', { 'Accept-Encoding': 'gzip;q=0' });
  assert.equal(refused.headers['content-encoding'], undefined);
});

test('nothing outside the folder, nothing unreadable, and the server stays up', async () => {
  const cases = [
    ['/missing.js', 404],
    ['/../secret.txt', 404], // the address itself resolves '..' to /secret.txt, not there
    ['/..%2fsecret.txt', 403],
    ['/leak.txt', 403],
    ['/up/secret.txt', 403],
    ['/up/app/index.html', 200], // a link that comes back inside is fine
    ['/%zz', 400],
  ];
  // A superuser reads every file: the unreadable one counts only for others.
  if (process.getuid && process.getuid() !== 0) cases.push(['/locked.txt', 403]);
  for (const [path, status] of cases) assert.equal((await get(port, path)).status, status, path);
  assert.equal((await get(port, '/')).status, 200);
});

test('a port in use is one line and exit status 1', () => {
  const run = spawnSync(process.execPath, [join(here, 'serve.mjs'), dir, String(port)], { encoding: 'utf8' });
  assert.equal(run.status, 1);
  assert.equal(run.stderr.trim().split('\n').length, 1);
  assert.match(run.stderr, /in use/);
});

test.after(() => {
  server.close();
  rmSync(top, { recursive: true, force: true });
});
