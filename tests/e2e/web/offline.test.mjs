// The page as an installed app: once its service worker has the files, it starts without the
// server, and a new build replaces the old files only when no page of the old one is open, or
// when the page, which announces it, is told to load it. The
// static site that `./run web --dist` writes is those files alone, and runs from any host.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { startServer } from '../../../backends/web/serve.mjs';
import {
  App, COLOR, VIEWPORTS, WEB_DIR, cellCenter, launchBrowser, waitForFirstFrame, waitUntil,
} from './support.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

// Serves a copy of the build, which a test may change or stop.
async function serveCopy() {
  const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlane-site-'));
  fs.cpSync(WEB_DIR, directory, { recursive: true });
  const served = await startServer(directory, { host: '127.0.0.1', port: 0 });
  return {
    ...served,
    directory,
    stop() {
      served.server.close();
      served.server.closeAllConnections();
    },
    remove() {
      this.stop();
      fs.rmSync(directory, { recursive: true, force: true });
    },
  };
}

const cacheNames = (page) => page.evaluate(() => caches.keys());
const controllingWorker = (page) => page.evaluate(async () => {
  await navigator.serviceWorker.ready;
  return navigator.serviceWorker.controller?.scriptURL ?? null;
});

test('with the server stopped, a reload starts and paints from the kept files', async () => {
  const served = await serveCopy();
  const app = await App.open(browser, served.url, VIEWPORTS.phone);
  try {
    await app.page.evaluate(() => navigator.serviceWorker.ready);
    served.stop();
    await assert.rejects(fetch(served.url), 'the server is gone');

    await app.reload();
    assert.equal(await controllingWorker(app.page), new URL('sw.js', served.url).href);
    assert.deepEqual(await app.colorsAt([{ x: 5, y: 5 }, cellCenter(20, 30)]),
      [COLOR.background, COLOR.emptyCell]);
    await app.tap(cellCenter(20, 30));
    assert.deepEqual(await app.colorAt(cellCenter(20, 30)), COLOR.startColor);
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
    served.remove();
  }
});

test('a new build waits until the old one\'s pages are closed, then replaces its files',
  async () => {
    const served = await serveCopy();
    const app = await App.open(browser, served.url, VIEWPORTS.phone);
    try {
      // A page the worker serves, as an installed app's is from its second start on.
      await app.page.evaluate(() => navigator.serviceWorker.ready);
      await app.reload();
      assert.notEqual(await controllingWorker(app.page), null);
      const [first] = await cacheNames(app.page);
      assert.match(first, /^vorlane-[0-9a-f]{16}$/);

      // The next build: another page and another version.
      const page = path.join(served.directory, 'index.html');
      fs.writeFileSync(page, fs.readFileSync(page, 'utf8')
        .replace('</body>', '<!-- the next build -->\n</body>'));
      const worker = path.join(served.directory, 'sw.js');
      fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8')
        .replace(/^const VERSION = '[0-9a-f]+';$/m, "const VERSION = 'next';"));
      await app.page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update();
        const installing = registration.installing;
        if (installing && installing.state !== 'installed') {
          await new Promise((resolve) => installing.addEventListener('statechange', () => {
            if (installing.state === 'installed') resolve();
          }));
        }
      });

      // The open page keeps its build and goes on working; both builds' files are kept.
      assert.deepEqual((await cacheNames(app.page)).sort(), [first, 'vorlane-next'].sort());
      assert.equal(await app.page.evaluate(async () =>
        (await navigator.serviceWorker.getRegistration()).waiting?.state), 'installed');
      await app.tap(cellCenter(3, 3));
      assert.deepEqual(await app.colorAt(cellCenter(3, 3)), COLOR.startColor);

      // With the old page closed, the next page gets the new build, and the old files go.
      const { context } = app;
      await app.page.close();
      const next = await context.newPage();
      await next.goto(served.url);
      await waitForFirstFrame(next);
      await next.waitForFunction(async () => {
        const names = await caches.keys();
        return names.length === 1 && names[0] === 'vorlane-next';
      });
      await next.reload();
      await waitForFirstFrame(next);
      assert.ok((await next.content()).includes('<!-- the next build -->'));
    } finally {
      await app.close();
      served.remove();
    }
  });

// The next build on the server: another page and another version.
function nextBuild(directory) {
  const page = path.join(directory, 'index.html');
  fs.writeFileSync(page, fs.readFileSync(page, 'utf8')
    .replace('</body>', '<!-- the next build -->\n</body>'));
  const worker = path.join(directory, 'sw.js');
  fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8')
    .replace(/^const VERSION = '[0-9a-f]+';$/m, "const VERSION = 'next';"));
}

const NEW_VERSION = 'Neue Version – neu laden';
const offered = (page) => page.evaluate(() => {
  const update = document.getElementById('update');
  return update.checkVisibility() ? update.textContent : null;
});

test('a new build is announced in the open page, and a tap on that loads it, keeping the artwork',
  async () => {
    const served = await serveCopy();
    const app = await App.open(browser, served.url, VIEWPORTS.phone);
    try {
      await app.page.evaluate(() => navigator.serviceWorker.ready);
      await app.reload();
      assert.equal(await offered(app.page), null, 'nothing to say while the build is the newest');
      await app.stroke(cellCenter(3, 3), cellCenter(6, 3));

      // The next reload finds the new build and keeps the old one; the page says so.
      nextBuild(served.directory);
      await app.reload();
      assert.equal((await app.page.content()).includes('<!-- the next build -->'), false);
      await waitUntil(async () => (await offered(app.page)) === NEW_VERSION,
        'the page announces the new build');
      assert.deepEqual(await app.colorAt(cellCenter(6, 3)), COLOR.startColor);

      // A tap loads the new build, with the artwork as it was.
      const css = await app.page.evaluate(() => {
        const { left, top, width, height } = document.getElementById('update').getBoundingClientRect();
        return { x: left + width / 2, y: top + height / 2 };
      });
      const loaded = app.page.waitForEvent('load');
      await app.page.touchscreen.tap(css.x, css.y);
      await loaded;
      await waitForFirstFrame(app.page);
      await app.measure();
      assert.ok((await app.page.content()).includes('<!-- the next build -->'));
      assert.deepEqual(await app.colorsAt([cellCenter(3, 3), cellCenter(6, 3), cellCenter(7, 3)]),
        [COLOR.startColor, COLOR.startColor, COLOR.emptyCell]);
      assert.equal(await offered(app.page), null);
      assert.deepEqual(await cacheNames(app.page), ['vorlane-next']);
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
      served.remove();
    }
  });

// Every file below a folder, as paths relative to it.
function listFiles(directory, prefix = '') {
  return fs.readdirSync(directory, { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory() ? listFiles(path.join(directory, entry.name), `${prefix}${entry.name}/`)
                        : [`${prefix}${entry.name}`]);
}

// A plain static host: files with their types, nothing more (no compression, no headers of ours).
function plainHost(directory) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                  '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://host').pathname.slice(1) || 'index.html';
    const file = path.join(directory, name);
    if (name.includes('..') || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
    });
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () =>
    resolve({ server, url: `http://127.0.0.1:${server.address().port}/` })));
}

test('the static site is the files the service worker keeps, and runs from a plain host',
  async () => {
    const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlane-dist-'));
    const host = { server: null };
    try {
      // What `./run web --dist` does after the build.
      execFileSync('cmake', ['--install', path.dirname(WEB_DIR), '--prefix', directory],
        { stdio: 'ignore' });
      const worker = fs.readFileSync(path.join(directory, 'sw.js'), 'utf8');
      const kept = JSON.parse(worker.match(/^const FILES = (.*);$/m)[1]);
      assert.deepEqual(listFiles(directory).sort(), [...kept, 'sw.js'].sort());

      Object.assign(host, await plainHost(directory));
      const app = await App.open(browser, host.url, VIEWPORTS.phone);
      try {
        await app.tap(cellCenter(20, 30));
        assert.deepEqual(await app.colorAt(cellCenter(20, 30)), COLOR.startColor);
        await app.page.evaluate(() => navigator.serviceWorker.ready);
        assert.deepEqual(app.errors, []);
      } finally {
        await app.close();
      }
    } finally {
      host.server?.close();
      fs.rmSync(directory, { recursive: true, force: true });
    }
  });
