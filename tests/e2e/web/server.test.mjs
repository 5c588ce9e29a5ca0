// The static server of the web build: serves the files of its directory with the right types,
// compressed where the browser takes it, with validators and a security policy, nothing outside
// it, and listens on loopback unless told otherwise.

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import zlib from 'node:zlib';

import { startServer } from '../../../backends/web/serve.mjs';
import { SOURCE_DIR } from './support.mjs';

const SERVE = path.join(SOURCE_DIR, 'backends/web/serve.mjs');

// A served directory with a secret beside it and a link inside that points at the secret.
let top;
let root;
let served;

// A page with an inline script and style, as the build's has.
const INLINE_SCRIPT = "\n  var Module = {};\n";
const INLINE_STYLE = '\n  body { margin: 0; }\n';
const PAGE = `<!doctype html><title>t</title><style>${INLINE_STYLE}</style>` +
  `<script>${INLINE_SCRIPT}</script><script async src="vorlane.js"></script>`;
// Bytes that shrink when compressed.
const WASM = Buffer.concat([Buffer.from([0, 0x61, 0x73, 0x6d]), Buffer.alloc(4096, 'vorlane')]);

before(async () => {
  top = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlane-serve-'));
  root = path.join(top, 'web');
  fs.mkdirSync(path.join(root, 'icons'), { recursive: true });
  fs.writeFileSync(path.join(root, 'index.html'), PAGE);
  fs.writeFileSync(path.join(root, 'vorlane.wasm'), WASM);
  fs.writeFileSync(path.join(root, 'vorlane.data'), Buffer.alloc(2048, 7));
  fs.writeFileSync(path.join(root, 'sw.js'), "'use strict';\n".repeat(20));
  fs.writeFileSync(path.join(root, 'manifest.webmanifest'), '{}');
  fs.writeFileSync(path.join(root, 'icons/icon-192.png'), 'png');
  fs.writeFileSync(path.join(top, 'secret.txt'), 'secret');
  fs.symlinkSync(path.join(top, 'secret.txt'), path.join(root, 'link.txt'));
  served = await startServer(root, { port: 0 });
});

after(() => {
  served?.server.close();
  fs.rmSync(top, { recursive: true, force: true });
});

// Sends the path exactly as written, without the client normalising it.
function request(rawPath, method = 'GET', headers = {}) {
  const { port } = served.server.address();
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path: rawPath, method, headers },
      (response) => {
        const chunks = [];
        response.on('data', (chunk) => chunks.push(chunk));
        response.on('end', () => {
          const bytes = Buffer.concat(chunks);
          resolve({ status: response.statusCode, type: response.headers['content-type'],
                    headers: response.headers, bytes, body: bytes.toString('utf8') });
        });
      });
    req.on('error', reject);
    req.end();
  });
}

const decoders = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync };

describe('files are served with their types', () => {
  const cases = [
    ['/', 200, 'text/html; charset=utf-8'],
    ['/index.html', 200, 'text/html; charset=utf-8'],
    ['/vorlane.wasm', 200, 'application/wasm'],
    ['/vorlane.data', 200, 'application/octet-stream'],
    ['/sw.js', 200, 'text/javascript; charset=utf-8'],
    ['/manifest.webmanifest', 200, 'application/manifest+json; charset=utf-8'],
    ['/icons/icon-192.png', 200, 'image/png'],
    ['/index.html?v=2#top', 200, 'text/html; charset=utf-8'],
    ['/missing.js', 404, 'text/plain; charset=utf-8'],
    ['/icons', 404, 'text/plain; charset=utf-8'],
  ];
  for (const [url, status, type] of cases) {
    test(url, async () => {
      const response = await request(url);
      assert.deepEqual([response.status, response.type], [status, type]);
    });
  }
});

describe('files are compressed as the browser asks', () => {
  const cases = [
    ['gzip', 'gzip'],
    ['br', 'br'],
    ['gzip, deflate, br, zstd', 'br'],
    ['br;q=0, gzip', 'gzip'],
    ['gzip;q=0.5, br;q=0.1', 'br'],
    ['*', 'br'],
    ['identity', undefined],
    ['', undefined],
  ];
  for (const [accept, encoding] of cases) {
    test(`Accept-Encoding: ${JSON.stringify(accept)}`, async () => {
      const response = await request('/vorlane.wasm', 'GET', { 'Accept-Encoding': accept });
      assert.equal(response.status, 200);
      assert.equal(response.headers['content-encoding'], encoding);
      assert.equal(response.headers.vary, 'Accept-Encoding');
      assert.equal(Number(response.headers['content-length']), response.bytes.length);
      const body = encoding ? decoders[encoding](response.bytes) : response.bytes;
      assert.deepEqual(body, WASM);
      if (encoding) assert.ok(response.bytes.length < WASM.length / 4);
    });
  }

  test('pictures go as they are', async () => {
    const response = await request('/icons/icon-192.png', 'GET', { 'Accept-Encoding': 'gzip' });
    assert.deepEqual([response.headers['content-encoding'], response.body], [undefined, 'png']);
  });
});

describe('a browser that has a file is told so instead of getting it again', () => {
  const cases = [
    ['identity', ''],
    ['gzip', 'gzip'],
    ['brotli', 'br'],
  ];
  for (const [name, accept] of cases) {
    test(name, async () => {
      const headers = { 'Accept-Encoding': accept };
      const first = await request('/vorlane.wasm', 'GET', headers);
      const etag = first.headers.etag;
      assert.match(etag, /^"[A-Za-z0-9_-]+"$/);
      const again = await request('/vorlane.wasm', 'GET', { ...headers, 'If-None-Match': etag });
      assert.deepEqual([again.status, again.bytes.length, again.headers.etag], [304, 0, etag]);
      const weak = await request('/vorlane.wasm', 'GET',
        { ...headers, 'If-None-Match': `"other", W/${etag}` });
      assert.equal(weak.status, 304);
      const changed = await request('/vorlane.wasm', 'GET', { ...headers, 'If-None-Match': '"other"' });
      assert.equal(changed.status, 200);
    });
  }

  test('each encoding has its own tag, and a new version of the file a new one', async () => {
    const tags = new Set();
    for (const accept of ['', 'gzip', 'br']) {
      tags.add((await request('/sw.js', 'GET', { 'Accept-Encoding': accept })).headers.etag);
    }
    assert.equal(tags.size, 3);
    const file = path.join(root, 'sw.js');
    const before = fs.readFileSync(file);
    fs.writeFileSync(file, Buffer.concat([before, Buffer.from('// another build\n')]));
    try {
      const response = await request('/sw.js', 'GET', { 'If-None-Match': [...tags].join(', ') });
      assert.equal(response.status, 200);
      assert.ok(!tags.has(response.headers.etag));
    } finally {
      fs.writeFileSync(file, before);
    }
  });
});

test('every file is revalidated on use', async () => {
  for (const file of ['/', '/index.html', '/sw.js', '/vorlane.wasm', '/manifest.webmanifest']) {
    assert.equal((await request(file)).headers['cache-control'], 'no-cache', file);
  }
});

test('the security policy allows the page\'s own files, its inline script and style, and WebAssembly',
  async () => {
    const hash = (text) => `'sha256-${crypto.createHash('sha256').update(text).digest('base64')}'`;
    const response = await request('/');
    assert.deepEqual(response.headers['content-security-policy'].split('; '), [
      "default-src 'none'",
      `script-src 'self' 'wasm-unsafe-eval' ${hash(INLINE_SCRIPT)}`,
      `style-src ${hash(INLINE_STYLE)}`,
      "img-src 'self'",
      "connect-src 'self'",
      "manifest-src 'self'",
      "worker-src 'self'",
      "base-uri 'none'",
      "form-action 'none'",
      "frame-ancestors 'none'",
    ]);
    assert.equal(response.headers['x-content-type-options'], 'nosniff');
  });

describe('nothing outside the directory is served', () => {
  const cases = [
    '/../secret.txt',
    '/icons/../../secret.txt',
    '/%2e%2e/secret.txt',
    '/..%2fsecret.txt',
    '/icons/..%2f..%2fsecret.txt',
    '/%2E%2E%2F%2E%2E%2Fsecret.txt',
    '/..%5csecret.txt',
    '/link.txt',
    '/%00index.html',
    '/%E0%A4%A',
  ];
  for (const url of cases) {
    test(url, async () => {
      const response = await request(url);
      assert.ok([400, 404].includes(response.status), `status ${response.status}`);
      assert.ok(!response.body.includes('secret'), 'the secret leaked');
    });
  }
});

test('only GET and HEAD are answered', async () => {
  assert.equal((await request('/index.html', 'POST')).status, 405);
  assert.equal((await request('/index.html', 'PUT')).status, 405);
  const head = await request('/index.html', 'HEAD');
  assert.deepEqual([head.status, head.body], [200, '']);
});

describe('the command line', () => {
  // Starts the server as ./run web does and returns its first line of output.
  function serve(args) {
    return new Promise((resolve, reject) => {
      const child = spawn(process.execPath, [SERVE, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
      let output = '';
      const done = (code) => {
        child.kill('SIGTERM');
        resolve({ code, output });
      };
      child.stdout.on('data', (chunk) => {
        output += chunk;
        if (output.includes('\n')) done(null);
      });
      child.stderr.on('data', (chunk) => { output += chunk; });
      child.on('exit', (code) => done(code));
      child.on('error', reject);
    });
  }

  test('listens on loopback by default', async () => {
    const { output } = await serve([root, '--port', '0']);
    assert.match(output, /on http:\/\/127\.0\.0\.1:\d+\//);
  });

  test('listens on the address given', async () => {
    const { output } = await serve([root, '--port', '0', '--host', '127.0.0.2']);
    assert.match(output, /on http:\/\/127\.0\.0\.2:\d+\//);
  });

  const refused = [
    [[], 2],
    [[root, '--port', 'eighty'], 2],
    [[root, '--port', '70000'], 2],
    [[root, '--colour', 'red'], 2],
    [[path.join(top, 'nowhere')], 1],
  ];
  for (const [args, code] of refused) {
    test(`refuses ${JSON.stringify(args.map((a) => a.replace(top, 'TMP')))}`, async () => {
      assert.equal((await serve(args)).code, code);
    });
  }
});
