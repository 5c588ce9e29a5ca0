#!/usr/bin/env node
// The last step of the browser build, and the page's security policy (the server sends it too).
//
//   node site.mjs SOURCE_DIR TEXTS WEB_DIR FILE...
//
// Once the other FILEs are in WEB_DIR, writes WEB_DIR/index.html (SOURCE_DIR's, its placeholders
// filled with the texts of the header TEXTS and the sizes of the program's files, with its
// Content-Security-Policy), WEB_DIR's manifest.webmanifest (SOURCE_DIR's, its placeholders filled
// too) and WEB_DIR/sw.js (SOURCE_DIR's, told the build's version and the FILEs to keep for use
// offline).

import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { fillTexts, readTexts } from './texts.mjs';

const sha256 = (text) => crypto.createHash('sha256').update(text).digest('base64');

// The contents of the page's inline <script> and <style> elements, which the policy names by
// their hashes.
function inlineBlocks(html, tag) {
  const blocks = [];
  for (const match of html.matchAll(new RegExp(`<${tag}(\\s[^>]*)?>([\\s\\S]*?)</${tag}>`, 'gi'))) {
    if (!/\ssrc\s*=/i.test(match[1] ?? '')) blocks.push(match[2]);
  }
  return blocks;
}

// All the page needs and nothing more: its own files, its inline script and style, and
// compiling WebAssembly. A page cannot say who may frame it (only a header can).
export function contentSecurityPolicy(html, { header = false } = {}) {
  const hashes = (tag) => inlineBlocks(html, tag).map((block) => ` 'sha256-${sha256(block)}'`).join('');
  const directives = [
    "default-src 'none'",
    `script-src 'self' 'wasm-unsafe-eval'${hashes('script')}`,
    `style-src${hashes('style') || " 'none'"}`,
    "img-src 'self'",
    "connect-src 'self'",
    "manifest-src 'self'",
    "worker-src 'self'",
    "base-uri 'none'",
    "form-action 'none'",
  ];
  if (header) directives.push("frame-ancestors 'none'");
  return directives.join('; ');
}

// Puts the policy into the page, first in its head, so that it holds wherever the files are
// served from.
function withPolicy(html) {
  const charset = '<meta charset="utf-8">\n';
  if (!html.includes(charset)) throw new Error('index.html has no <meta charset="utf-8">');
  const policy = contentSecurityPolicy(html);
  return html.replace(charset,
    `${charset}<meta http-equiv="Content-Security-Policy" content="${policy}">\n`);
}

// The build's version: a hash of every file the service worker keeps.
function version(webDir, files) {
  const hash = crypto.createHash('sha256');
  for (const file of files) {
    hash.update(`${file}\0`);
    hash.update(fs.readFileSync(path.join(webDir, file)));
  }
  return hash.digest('hex').slice(0, 16);
}

// The page with the sizes of the program's files, whose arrival it shows, in place of its
// placeholder.
const LOADED_FILES = ['vorlane.js', 'vorlane.wasm', 'vorlane.data'];
function withSizes(html, webDir) {
  const sizes = Object.fromEntries(LOADED_FILES.map((file) =>
    [file, fs.statSync(path.join(webDir, file)).size]));
  let replaced = 0;
  const text = html.replace(/^(\s*)const SIZES = \{\};$/m, (line, indent) => {
    ++replaced;
    return `${indent}const SIZES = ${JSON.stringify(sizes)};`;
  });
  if (replaced !== 1) throw new Error('index.html lacks its SIZES placeholder');
  return text;
}

// The service worker with its version and its files in place of the placeholders.
function serviceWorker(source, build, files) {
  let replaced = 0;
  const text = source
    .replace(/^const VERSION = 'unbuilt';$/m, () => {
      ++replaced;
      return `const VERSION = '${build}';`;
    })
    .replace(/^const FILES = \[\];$/m, () => {
      ++replaced;
      return `const FILES = ${JSON.stringify(files)};`;
    });
  if (replaced !== 2) throw new Error('sw.js lacks its VERSION or FILES placeholder');
  return text;
}

function main() {
  const [sourceDir, textsFile, webDir, ...files] = process.argv.slice(2);
  if (!sourceDir || !textsFile || !webDir || files.length === 0) {
    console.error('usage: node site.mjs SOURCE_DIR TEXTS WEB_DIR FILE...');
    process.exit(2);
  }
  const texts = readTexts(fs.readFileSync(textsFile, 'utf8'), textsFile);
  const filled = (file, kind) =>
    fillTexts(fs.readFileSync(path.join(sourceDir, file), 'utf8'), texts, { file, kind });
  const html = withPolicy(withSizes(filled('index.html', 'html'), webDir));
  const manifest = filled('manifest.webmanifest', 'json');
  fs.writeFileSync(path.join(webDir, 'index.html'), html);
  fs.writeFileSync(path.join(webDir, 'manifest.webmanifest'), manifest);
  const worker = fs.readFileSync(path.join(sourceDir, 'sw.js'), 'utf8');
  fs.writeFileSync(path.join(webDir, 'sw.js'),
    serviceWorker(worker, version(webDir, files), files));
}

if (process.argv[1] && fs.realpathSync(process.argv[1]) === fileURLToPath(import.meta.url)) {
  try {
    main();
  } catch (error) {
    console.error(`site.mjs: ${error.message}`);
    process.exit(1);
  }
}
