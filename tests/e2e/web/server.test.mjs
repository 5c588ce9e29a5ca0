// The static server of the web build: serves the files of its directory with the right types,
// nothing outside it, and listens on loopback unless told otherwise.

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { startServer } from '../../../backends/web/serve.mjs';
import { SOURCE_DIR } from './support.mjs';

const SERVE = path.join(SOURCE_DIR, 'backends/web/serve.mjs');

// A served directory with a secret beside it and a link inside that points at the secret.
let top;
let root;
let served;

before(async () => {
  top = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlane-serve-'));
  root = path.join(top, 'web');
  fs.mkdirSync(path.join(root, 'icons'), { recursive: true });
  fs.writeFileSync(path.join(root, 'index.html'), '<!doctype html><title>t</title>');
  fs.writeFileSync(path.join(root, 'vorlane.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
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
function request(rawPath, method = 'GET') {
  const { port } = served.server.address();
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path: rawPath, method }, (response) => {
      let body = '';
      response.setEncoding('utf8');
      response.on('data', (chunk) => { body += chunk; });
      response.on('end', () => resolve({ status: response.statusCode, type: response.headers['content-type'], body }));
    });
    req.on('error', reject);
    req.end();
  });
}

describe('files are served with their types', () => {
  const cases = [
    ['/', 200, 'text/html; charset=utf-8'],
    ['/index.html', 200, 'text/html; charset=utf-8'],
    ['/vorlane.wasm', 200, 'application/wasm'],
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
