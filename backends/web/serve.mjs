#!/usr/bin/env node
// A small static file server for the browser build.
//
//   node serve.mjs DIR [--port P] [--host H]
//
// Serves the files inside DIR, nothing outside it, on http://H:P/ (127.0.0.1:8080 by default:
// only this machine sees it; give --host 0.0.0.0 or the machine's address to reach it from a
// phone on the same network). Answers compressed where the browser takes it (brotli or gzip),
// with validators, so a page that has the files gets a 304 instead of them again.

import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { contentSecurityPolicy } from './site.mjs';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.png': 'image/png',
  '.ttf': 'font/ttf',
  '.css': 'text/css; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
};
// Types whose bytes shrink when compressed (pictures are compressed already).
const COMPRESSIBLE = new Set(['.html', '.js', '.mjs', '.wasm', '.data', '.webmanifest', '.json',
  '.ttf', '.css', '.txt']);
// Every file is revalidated on every use (a 304 while unchanged): the page and the service
// worker so that a new build reaches the browser at once, the rest because the files keep their
// names from build to build. Keeping them for use offline is the service worker's job.
const CACHE_CONTROL = 'no-cache';

function send(response, status, text, headers = {}) {
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', ...headers });
  response.end(`${text}\n`);
}

// The file inside root that the request names, or null. Decoding happens once, before the
// containment check, so neither '..' nor an encoded '%2e%2e%2f' nor a symbolic link leads out.
function resolveInside(root, requestUrl) {
  let pathname;
  try {
    pathname = decodeURIComponent(new URL(requestUrl, 'http://localhost').pathname);
  } catch {
    return null;
  }
  if (pathname.includes('\0')) {
    return null;
  }
  if (pathname.endsWith('/')) {
    pathname += 'index.html';
  }
  const file = path.resolve(root, `.${path.posix.normalize(pathname)}`);
  if (!file.startsWith(root + path.sep)) {
    return null;
  }
  let real;
  try {
    real = fs.realpathSync(file);
  } catch {
    return null;
  }
  return real.startsWith(root + path.sep) ? real : null;
}

// The encodings the request accepts, best first, among brotli and gzip.
function acceptedEncodings(header = '') {
  const quality = {};
  for (const part of header.split(',')) {
    const [name, ...parameters] = part.trim().toLowerCase().split(';');
    const q = parameters.map((p) => p.trim()).find((p) => p.startsWith('q='));
    quality[name] = q ? Number(q.slice(2)) : 1;
  }
  const wildcard = quality['*'] ?? 0;
  return ['br', 'gzip'].filter((name) => (quality[name] ?? wildcard) > 0);
}

// Whether an If-None-Match header names this entity tag (weakly compared, as for GET).
function matches(ifNoneMatch, etag) {
  if (!ifNoneMatch) return false;
  const bare = (tag) => tag.trim().replace(/^W\//, '');
  return ifNoneMatch.split(',').some((tag) => tag.trim() === '*' || bare(tag) === bare(etag));
}

// A file's bytes and their compressed forms, each with its entity tag, made once per version of
// the file.
class Representations {
  constructor() {
    this.files = new Map();
  }

  get(file, stat) {
    const key = `${stat.size}:${stat.mtimeMs}`;
    const known = this.files.get(file);
    if (known?.key === key) return known;
    const identity = fs.readFileSync(file);
    const hash = crypto.createHash('sha256').update(identity).digest('base64url').slice(0, 22);
    const entry = { key, identity: { bytes: identity, etag: `"${hash}"` }, encoded: {} };
    if (COMPRESSIBLE.has(path.extname(file).toLowerCase())) {
      const forms = {
        br: zlib.brotliCompressSync(identity, {
          params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
                    [zlib.constants.BROTLI_PARAM_SIZE_HINT]: identity.length },
        }),
        gzip: zlib.gzipSync(identity, { level: 9 }),
      };
      for (const [name, bytes] of Object.entries(forms)) {
        if (bytes.length < identity.length) {
          entry.encoded[name] = { bytes, etag: `"${hash}-${name}"` };
        }
      }
    }
    this.files.set(file, entry);
    return entry;
  }
}

export function createServer(directory) {
  const root = fs.realpathSync(path.resolve(directory));
  const representations = new Representations();
  // The policy follows the page's inline script and style, so it is made from the page itself.
  const securityPolicy = () => {
    const page = path.join(root, 'index.html');
    let html = '';
    try {
      html = representations.get(page, fs.statSync(page)).identity.bytes.toString('utf8');
    } catch {
      // No page: a policy that allows only the directory's own files.
    }
    return contentSecurityPolicy(html, { header: true });
  };
  return http.createServer((request, response) => {
    const security = {
      'Content-Security-Policy': securityPolicy(),
      'X-Content-Type-Options': 'nosniff',
      'Referrer-Policy': 'no-referrer',
    };
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      send(response, 405, 'Method not allowed', { Allow: 'GET, HEAD', ...security });
      return;
    }
    const file = resolveInside(root, request.url);
    let stat = null;
    try {
      stat = file && fs.statSync(file);
    } catch {
      stat = null;
    }
    if (!stat || !stat.isFile()) {
      send(response, 404, 'Not found', security);
      return;
    }
    let entry;
    try {
      entry = representations.get(file, stat);
    } catch {
      send(response, 404, 'Not found', security);
      return;
    }
    const encoding = acceptedEncodings(request.headers['accept-encoding'])
      .find((name) => entry.encoded[name]);
    const { bytes, etag } = encoding ? entry.encoded[encoding] : entry.identity;
    const headers = {
      'Content-Type': TYPES[path.extname(file).toLowerCase()] ?? 'application/octet-stream',
      'Cache-Control': CACHE_CONTROL,
      ETag: etag,
      Vary: 'Accept-Encoding',
      ...security,
    };
    if (encoding) headers['Content-Encoding'] = encoding;
    if (matches(request.headers['if-none-match'], etag)) {
      response.writeHead(304, headers);
      response.end();
      return;
    }
    response.writeHead(200, { ...headers, 'Content-Length': bytes.length });
    response.end(request.method === 'HEAD' ? undefined : bytes);
  });
}

// Starts serving; resolves to the server and its address once it listens. Port 0 takes a free
// port.
export function startServer(directory, { host = '127.0.0.1', port = 8080 } = {}) {
  const server = createServer(directory);
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      server.off('error', reject);
      const address = server.address();
      const shownHost = address.family === 'IPv6' ? `[${address.address}]` : address.address;
      resolve({ server, url: `http://${shownHost}:${address.port}/` });
    });
  });
}

function parseArguments(argv) {
  const options = { directory: null, host: '127.0.0.1', port: 8080 };
  for (let i = 0; i < argv.length; ++i) {
    const argument = argv[i];
    if ((argument === '--port' || argument === '--host') && i + 1 < argv.length) {
      options[argument.slice(2)] = argv[++i];
    } else if (!argument.startsWith('-') && options.directory === null) {
      options.directory = argument;
    } else {
      return null;
    }
  }
  const port = Number(options.port);
  if (options.directory === null || !Number.isInteger(port) || port < 0 || port > 65535) {
    return null;
  }
  return { ...options, port };
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  if (options === null) {
    console.error('usage: node serve.mjs DIR [--port P] [--host H]');
    process.exit(2);
  }
  if (!fs.existsSync(path.join(options.directory, 'index.html'))) {
    console.error(`serve: ${options.directory} has no index.html (build the web version first)`);
    process.exit(1);
  }
  try {
    const { server, url } = await startServer(options.directory, options);
    console.log(`Serving ${path.resolve(options.directory)} on ${url} (Ctrl+C stops)`);
    const { address, port } = server.address();
    if (address === '0.0.0.0' || address === '::') {
      // Every address: name the ones a phone on the same network can open.
      for (const entries of Object.values(os.networkInterfaces())) {
        for (const entry of entries ?? []) {
          if (!entry.internal && entry.family === 'IPv4') {
            console.log(`  from another device: http://${entry.address}:${port}/`);
          }
        }
      }
    }
  } catch (error) {
    console.error(`serve: cannot listen on ${options.host}:${options.port}: ${error.message}`);
    process.exit(1);
  }
  process.on('SIGINT', () => process.exit(0));
  process.on('SIGTERM', () => process.exit(0));
}

if (process.argv[1] && fs.realpathSync(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main();
}
