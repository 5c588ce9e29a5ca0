#!/usr/bin/env node
// Benchmarks of the browser build, reported and not asserted:
//   1. the download: every file of the site, raw and compressed (goal: under 150 KB together,
//      compressed);
//   2. the bytes that cross the wire in Debian's headless Chromium on loopback, compressed as
//      the server sends them: before the first frame, and in all (with the service worker's
//      copy of the files);
//   3. page load to first frame, against a bare Emscripten page that fills its canvas (built
//      here from bare.c with emcc; goal: at most 1.3 times as long);
//   4. the slowest single event, a bevel of the whole grid, inside the browser (goal: under
//      2 ms), and the frame that shows it;
//   5. with the CPU slowed 4 times (as on a slow phone), the slowest event and the slowest frame
//      while a finger paints a stroke, and while a tap floods the whole grid (goal: each frame,
//      its event included, at most 8 ms), on a first visit and on a returning one (the page
//      loaded again after use, its compiled code kept); and, as a yardstick for those figures,
//      the slowest frame of a fixed small piece of work slowed the same way;
//   6. page load to first frame with a library of 10 artworks and of 1,000 in the browser's
//      storage (goal: as fast, since the start reads the entries and one document only).
//
//   node bench/web/bench.mjs [BUILD_WEB_DIR] [--runs N] [--only first-frames]
//                            [--against OTHER_BUILD_WEB_DIR]
//
// --only first-frames runs the third alone; --against adds another build (an earlier one) to its
// loads, taken in turns with the two others, for an A/B comparison.
//
// Needs playwright-core from tests/e2e/web (tests/e2e/web/install.sh installs it) and emcc.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
let runs = 10;
let webDir = path.resolve(here, '../../build-web/web');
let only = null;
let againstDir = null;
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--runs' && i + 1 < args.length) runs = Math.max(1, Number(args[++i]) || 1);
  else if (args[i] === '--only' && i + 1 < args.length) only = args[++i];
  else if (args[i] === '--against' && i + 1 < args.length) againstDir = path.resolve(args[++i]);
  else webDir = path.resolve(args[i]);
}
if (only !== null && only !== 'first-frames') {
  console.error('bench.mjs: --only takes first-frames');
  process.exit(2);
}
process.env.VORLANE_WEB_DIR = webDir;

const { App, ITEM, OPTION, VIEWPORTS, cellCenter, launchBrowser, serveBuild } =
  await import('../../tests/e2e/web/support.mjs');
const { startServer } = await import('../../backends/web/serve.mjs');

const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
const ms = (value) => `${value.toFixed(2)} ms`;
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const summary = (values) =>
  `median ${ms(median(values))}, min ${ms(Math.min(...values))}, max ${ms(Math.max(...values))}`;

// The site's files as the service worker lists them, and the worker itself.
function siteFiles() {
  const worker = fs.readFileSync(path.join(webDir, 'sw.js'), 'utf8');
  return [...JSON.parse(worker.match(/^const FILES = (.*);$/m)[1]), 'sw.js'];
}

function sizes() {
  console.log('Download: every file of the site (gzip -9 and brotli as the server sends them)');
  const total = { raw: 0, gzip: 0, br: 0 };
  for (const name of siteFiles()) {
    const bytes = fs.readFileSync(path.join(webDir, name));
    const size = {
      raw: bytes.length,
      gzip: zlib.gzipSync(bytes, { level: 9 }).length,
      br: zlib.brotliCompressSync(bytes, {
        params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 },
      }).length,
    };
    for (const key of Object.keys(total)) total[key] += size[key];
    console.log(`  ${name.padEnd(28)} ${kb(size.raw).padStart(9)}   gzip ${kb(size.gzip).padStart(8)}` +
                `   br ${kb(size.br).padStart(8)}`);
  }
  console.log(`  ${'all'.padEnd(28)} ${kb(total.raw).padStart(9)}   gzip ${kb(total.gzip).padStart(8)}` +
              `   br ${kb(total.br).padStart(8)}   goal: under 150 KB compressed`);
}

// A server that counts the bytes it sends (headers too).
async function countingServer(directory) {
  const served = await startServer(directory, { host: '127.0.0.1', port: 0 });
  const sockets = new Set();
  served.server.on('connection', (socket) => sockets.add(socket));
  served.sent = () => [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, 0);
  return served;
}

async function transfer(browser) {
  console.log(`Bytes on the wire, ${runs} loads at 390 x 844 (Chromium asks for brotli)`);
  const served = await countingServer(webDir);
  const before = [];
  const all = [];
  try {
    for (let run = 0; run < runs; ++run) {
      const start = served.sent();
      const app = await App.open(browser, served.url, VIEWPORTS.phone);
      before.push(await app.page.evaluate(() => {
        const first = performance.getEntriesByName('vorlane-first-frame')[0].startTime;
        const [navigation] = performance.getEntriesByType('navigation');
        return performance.getEntriesByType('resource')
          .filter((entry) => entry.responseEnd <= first)
          .reduce((sum, entry) => sum + entry.transferSize, navigation.transferSize);
      }));
      await app.page.evaluate(() => navigator.serviceWorker.ready);
      await app.close();
      all.push(served.sent() - start);
    }
  } finally {
    served.server.close();
  }
  console.log(`  before the first frame     ${kb(median(before))}`);
  console.log(`  in all, with the service worker's copy   ${kb(median(all))}` +
              '   goal: under 150 KB');
}

// Builds the bare page beside the web build, once.
function bareSite() {
  const directory = path.resolve(webDir, '../bench-bare');
  const source = path.join(here, 'bare.c');
  const built = path.join(directory, 'bare.wasm');
  fs.mkdirSync(directory, { recursive: true });
  if (!fs.existsSync(built) || fs.statSync(built).mtimeMs < fs.statSync(source).mtimeMs) {
    execFileSync('emcc', [source, '-Os', '-sENVIRONMENT=web', '-sALLOW_MEMORY_GROWTH=1',
      '-o', path.join(directory, 'bare.js')], { stdio: 'inherit' });
  }
  fs.copyFileSync(path.join(here, 'bare.html'), path.join(directory, 'index.html'));
  return directory;
}

async function firstFrames(browser, url, bareUrl, againstUrl) {
  console.log('Page load to first frame (navigation start to the first frame on the canvas), ' +
              `${runs} loads each, taken in turns`);
  const pages = [['vorlane', url], ['bare', bareUrl]];
  if (againstUrl) pages.push(['against', againstUrl]);
  for (const [name, viewport] of Object.entries({ phone: VIEWPORTS.phone, small: VIEWPORTS.small })) {
    const times = Object.fromEntries(pages.map(([page]) => [page, []]));
    for (let run = 0; run < runs; ++run) {
      for (const [page, address] of pages) {
        const app = await App.open(browser, address, viewport);
        times[page].push(await app.page.evaluate(() =>
          performance.getEntriesByName('vorlane-first-frame')[0].startTime));
        await app.close();
      }
    }
    const { width, height, deviceScaleFactor } = viewport;
    const ratio = (page) => (median(times[page]) / median(times.bare)).toFixed(2);
    console.log(`  ${name.padEnd(6)} ${width} x ${height} at ${deviceScaleFactor}`);
    console.log(`         vorlane                ${summary(times.vorlane)}`);
    if (againstUrl) console.log(`         the other build        ${summary(times.against)}`);
    console.log(`         bare Emscripten page   ${summary(times.bare)}`);
    console.log(`         ratio of the medians   ${ratio('vorlane')}   goal: at most 1.30`);
    if (againstUrl) console.log(`         the other build's      ${ratio('against')}`);
  }
}

// One touch down and up on the canvas, dispatched in the page; returns how long the touch-down
// took to handle (the program paints inside it).
async function timedTap(app, point) {
  const css = app.css(point);
  return app.page.evaluate(({ x, y }) => {
    const canvas = document.getElementById('canvas');
    const touch = new Touch({ identifier: 7, target: canvas, clientX: x, clientY: y });
    const event = (type, touches) => new TouchEvent(type, {
      touches, targetTouches: touches, changedTouches: [touch], bubbles: true, cancelable: true,
    });
    const start = performance.now();
    canvas.dispatchEvent(event('touchstart', [touch]));
    const elapsed = performance.now() - start;
    canvas.dispatchEvent(event('touchend', []));
    return elapsed;
  }, css);
}

async function bevel(browser, url) {
  console.log(`Bevel of the whole empty grid from the top-left cell, ${runs} times`);
  const app = await App.open(browser, url, VIEWPORTS.phone, { initScript: timeEventsAndFrames });
  const events = [];
  const frames = [];
  try {
    for (let run = 0; run < runs; ++run) {
      await app.tapItem(ITEM.fill);
      await app.tap(OPTION.icon_3d);
      events.push(await timedTap(app, cellCenter(0, 0)));
      const before = await app.page.evaluate(() => window.frameTimes.length);
      await app.settle();
      // The first frame after the event draws the bevelled grid.
      frames.push(await app.page.evaluate((index) => window.frameTimes[index], before));
      await app.tapItem(ITEM.undo);
    }
  } finally {
    await app.close();
  }
  const { pixelsX, pixelsY } = app.rect;
  console.log(`  the touch event          ${summary(events)}   goal: under 2 ms`);
  console.log(`  the frame that shows it  ${summary(frames)} (${pixelsX} x ${pixelsY} pixels)`);
}

// Times every touch listener of the window (the program listens there) and every animation
// frame callback, so that an event and the frame that shows it can be added up.
function timeEventsAndFrames() {
  window.eventTimes = [];
  const listen = EventTarget.prototype.addEventListener;
  EventTarget.prototype.addEventListener = function (type, listener, options) {
    if (this !== window || !type.startsWith('touch') || typeof listener !== 'function') {
      return listen.call(this, type, listener, options);
    }
    return listen.call(this, type, function (event) {
      const start = performance.now();
      listener.call(this, event);
      window.eventTimes.push(performance.now() - start);
    }, options);
  };
  window.frameTimes = [];
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    const start = performance.now();
    callback(time);
    window.frameTimes.push(performance.now() - start);
  });
}

const SLOWDOWN = 4;

// Runs the body on a fresh page with the CPU slowed; returns the slowest event and the slowest
// frame the body's input caused, and their sum.
// With `returning`, the page is first used as a returning visitor used it (the same input,
// then undone, unslowed), left for the browser to keep its compiled code with the files, and
// loaded again: the program's code then starts compiled for speed, as for someone who opens the
// installed app again.
async function slowedDown(browser, url, body, { returning = false } = {}) {
  const app = await App.open(browser, url, VIEWPORTS.phone, { initScript: timeEventsAndFrames });
  try {
    if (returning) {
      await body(app);
      await app.settle();
      await app.tapItem(ITEM.undo);
      await app.page.evaluate(() => navigator.serviceWorker.ready);
      await new Promise((resolve) => setTimeout(resolve, 4000));
      await app.reload();
    }
    await app.settle();
    await app.page.evaluate(() => { window.eventTimes = []; window.frameTimes = []; });
    await app.cdp.send('Emulation.setCPUThrottlingRate', { rate: SLOWDOWN });
    await body(app);
    await app.settle();
    await app.cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    const { eventTimes, frameTimes } =
      await app.page.evaluate(() => ({ eventTimes: window.eventTimes, frameTimes: window.frameTimes }));
    const event = Math.max(0, ...eventTimes);
    const frame = Math.max(0, ...frameTimes);
    return { event, frame, both: event + frame, events: eventTimes.length, frames: frameTimes.length };
  } finally {
    await app.close();
  }
}

async function throttled(browser, url) {
  console.log(`With the CPU slowed ${SLOWDOWN} times, phone upright (390 x 844 at ratio 3), ` +
    `${runs} runs each`);
  const stroke = [];
  const flood = [];
  const strokeAgain = [];
  const floodAgain = [];
  const strokeAcross = (row) => async (app) => {
    // Across the grid, one cell a move.
    const path = [];
    for (let column = 0; column < 40; ++column) path.push(cellCenter(column, row));
    await app.stroke(...path);
  };
  const floodGrid = async (app) => {
    await app.tapItem(ITEM.fill);
    await app.tap(OPTION.icon_floodfill);
    await app.tap(cellCenter(20, 30));
  };
  for (let run = 0; run < runs; ++run) {
    stroke.push(await slowedDown(browser, url, strokeAcross(10 + (run % 40))));
    flood.push(await slowedDown(browser, url, floodGrid));
    strokeAgain.push(await slowedDown(browser, url, strokeAcross(10 + (run % 40)),
      { returning: true }));
    floodAgain.push(await slowedDown(browser, url, floodGrid, { returning: true }));
  }
  const report = (name, results) => {
    console.log(`  ${name}`);
    console.log(`    slowest event              ${summary(results.map((r) => r.event))}`);
    console.log(`    slowest frame              ${summary(results.map((r) => r.frame))}`);
    console.log(`    slowest event + frame      ${summary(results.map((r) => r.both))}   ` +
      'goal: at most 8 ms');
  };
  report('a stroke of 40 cells, first visit', stroke);
  report('a flood fill of the whole grid, first visit', flood);
  report('a stroke of 40 cells, returning visit', strokeAgain);
  report('a flood fill of the whole grid, returning visit', floodAgain);
  const steady = [];
  for (let run = 0; run < runs; ++run) steady.push(await steadyWork(browser, url));
  console.log('  the yardstick: the same small piece of work in each of 60 frames ' +
              `(${ms(steady[0].unthrottled)} each unslowed)`);
  console.log(`    its slowest frame          ${summary(steady.map((r) => r.slowest))}`);
  console.log(`    its median frame           ${summary(steady.map((r) => r.median))}`);
}

// What the slowest-frame figure gives for work that never changes: a piece of work that takes
// about 0.25 ms on this machine, run in 60 animation frames with the CPU slowed. The browser
// slows the CPU by pausing the page now and then, so a frame may take much longer than its work.
async function steadyWork(browser, url) {
  const app = await App.open(browser, url, VIEWPORTS.phone);
  try {
    const work = () => {
      window.steadyWork = (count) => {
        let sum = 0;
        for (let i = 0; i < count; ++i) sum = (sum + i * i) % 1000003;
        return sum;
      };
      // Run often enough first that the browser has compiled it fully: its speed then stays.
      for (let i = 0; i < 20; ++i) window.steadyWork(200000);
      let count = 1000;
      for (;;) {
        const times = [];
        for (let i = 0; i < 5; ++i) {
          const start = performance.now();
          window.steadyWork(count);
          times.push(performance.now() - start);
        }
        if (times.sort((a, b) => a - b)[2] >= 0.25) return count;
        count *= 2;
      }
    };
    const count = await app.page.evaluate(work);
    const framesOf = (iterations) => app.page.evaluate((n) => new Promise((resolve) => {
      const times = [];
      const frame = () => {
        const start = performance.now();
        window.steadyWork(n);
        times.push(performance.now() - start);
        if (times.length < 60) requestAnimationFrame(frame);
        else resolve(times);
      };
      requestAnimationFrame(frame);
    }), iterations);
    const unthrottled = median(await framesOf(count));
    await app.cdp.send('Emulation.setCPUThrottlingRate', { rate: SLOWDOWN });
    const times = await framesOf(count);
    await app.cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    return { unthrottled, slowest: Math.max(...times), median: median(times) };
  } finally {
    await app.close();
  }
}

// Fills the page's library with copies of its one artwork under other ids, older than it, until
// it holds `count` artworks; the artwork painted stays the one that opens.
function fillLibrary(count) {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open('vorlane');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const transaction = db.transaction(['artworks', 'entries'], 'readwrite');
      const artworks = transaction.objectStore('artworks');
      const entries = transaction.objectStore('entries');
      const all = entries.getAll();
      const documents = artworks.getAll();
      documents.onsuccess = () => {
        const [painted] = all.result;
        for (let i = 1; i < count; ++i) {
          const id = `bench-${String(i).padStart(4, '0')}`;
          artworks.put({ id, bytes: documents.result[0].bytes });
          entries.put({ id, changed: painted.changed - i });
        }
      };
      transaction.oncomplete = () => {
        db.close();
        resolve();
      };
      transaction.onerror = () => reject(transaction.error);
    };
  });
}

async function libraryStart(browser, url) {
  console.log('Page load to first frame with a library of 10 and of 1,000 artworks, ' +
              `${runs} loads each, taken in turns`);
  const sizesOfLibrary = [10, 1000];
  const apps = new Map();
  try {
    for (const count of sizesOfLibrary) {
      const app = await App.open(browser, url, VIEWPORTS.phone);
      apps.set(count, app);
      await app.stroke(cellCenter(3, 5), cellCenter(30, 50));
      await app.page.waitForFunction(() => vorlaneLibrary.entries() !== '');
      await app.page.evaluate(fillLibrary, count);
    }
    const times = new Map(sizesOfLibrary.map((count) => [count, []]));
    for (let run = 0; run < runs; ++run) {
      for (const count of sizesOfLibrary) {
        const app = apps.get(count);
        await app.reload();
        times.get(count).push(await app.page.evaluate(() =>
          performance.getEntriesByName('vorlane-first-frame')[0].startTime));
      }
    }
    for (const count of sizesOfLibrary) {
      console.log(`  ${String(count).padStart(5)} artworks   ${summary(times.get(count))}`);
    }
    const ratio = median(times.get(1000)) / median(times.get(10));
    console.log(`  ratio of the medians   ${ratio.toFixed(2)}   goal: about 1`);
  } finally {
    for (const app of apps.values()) await app.close();
  }
}

if (only === null) sizes();
const served = await serveBuild();
const bare = await startServer(bareSite(), { host: '127.0.0.1', port: 0 });
const against = againstDir && await startServer(againstDir, { host: '127.0.0.1', port: 0 });
const browser = await launchBrowser();
try {
  if (only === null) await transfer(browser);
  await firstFrames(browser, served.url, bare.url, against?.url);
  if (only === null) {
    await bevel(browser, served.url);
    await throttled(browser, served.url);
    await libraryStart(browser, served.url);
  }
} finally {
  await browser.close();
  served.server.close();
  bare.server.close();
  against?.server.close();
}
