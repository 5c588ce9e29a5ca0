#!/usr/bin/env node
// Benchmarks of the browser build, reported and not asserted:
//   1. the download: vorlane.wasm + vorlane.js (goal: under 300 KB together), the packed
//      pictures and fonts apart;
//   2. page load to first frame in Debian's headless Chromium on loopback (goal: under 300 ms);
//   3. the slowest single event, a bevel of the whole grid, inside the browser (goal: under
//      2 ms), and the frame that shows it.
//
//   node bench/web/bench.mjs [BUILD_WEB_DIR] [--runs N]
//
// Needs playwright-core from tests/e2e/web (tests/e2e/web/install.sh installs it).

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
let runs = 10;
let webDir = path.resolve(here, '../../build-web/web');
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--runs' && i + 1 < args.length) runs = Math.max(1, Number(args[++i]) || 1);
  else webDir = path.resolve(args[i]);
}
process.env.VORLANE_WEB_DIR = webDir;

const { App, ITEM, OPTION, VIEWPORTS, cellCenter, launchBrowser, serveBuild } =
  await import('../../tests/e2e/web/support.mjs');

const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
const ms = (value) => `${value.toFixed(2)} ms`;
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const summary = (values) =>
  `median ${ms(median(values))}, min ${ms(Math.min(...values))}, max ${ms(Math.max(...values))}`;

function sizes() {
  const size = (name) => {
    const bytes = fs.readFileSync(path.join(webDir, name));
    return { raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
  };
  const wasm = size('vorlane.wasm');
  const js = size('vorlane.js');
  const data = size('vorlane.data');
  const fonts = ['DejaVuSans.ttf', 'DejaVuSans-Bold.ttf'].map((name) => size(`fonts/${name}`));
  console.log('Download');
  console.log(`  vorlane.wasm             ${kb(wasm.raw)} (gzip ${kb(wasm.gzip)})`);
  console.log(`  vorlane.js               ${kb(js.raw)} (gzip ${kb(js.gzip)})`);
  console.log(`  wasm + js                ${kb(wasm.raw + js.raw)} (gzip ${kb(wasm.gzip + js.gzip)})` +
              '   goal: under 300 KB');
  console.log(`  apart: vorlane.data (the pictures) ${kb(data.raw)} (gzip ${kb(data.gzip)}); ` +
              `fonts/, fetched after the first frame, ${kb(fonts[0].raw + fonts[1].raw)}`);
}

// Times every animation frame callback of the page (the program draws in one).
function timeFrames() {
  window.frameTimes = [];
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    const start = performance.now();
    callback(time);
    window.frameTimes.push(performance.now() - start);
  });
}

async function firstFrames(browser, url) {
  console.log('Page load to first frame (navigation start to the first frame on the canvas)');
  for (const [name, viewport] of Object.entries({ phone: VIEWPORTS.phone, small: VIEWPORTS.small })) {
    const times = [];
    const downloaded = [];
    for (let run = 0; run < runs; ++run) {
      const app = await App.open(browser, url, viewport);
      const [first, files] = await app.page.evaluate(() => [
        performance.getEntriesByName('vorlane-first-frame')[0].startTime,
        Math.max(...performance.getEntriesByType('resource')
          .filter((entry) => /vorlane\.(js|wasm|data)$/.test(entry.name))
          .map((entry) => entry.responseEnd)),
      ]);
      times.push(first);
      downloaded.push(files);
      await app.close();
    }
    const { width, height, deviceScaleFactor } = viewport;
    console.log(`  ${name.padEnd(6)} ${width} x ${height} at ${deviceScaleFactor}: ${summary(times)}` +
                '   goal: under 300 ms');
    console.log(`         of which the page and its three files: median ${ms(median(downloaded))}`);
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
  const app = await App.open(browser, url, VIEWPORTS.phone, { initScript: timeFrames });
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
  console.log(`  the touch event          ${summary(events)}   goal: under 2 ms`);
  console.log(`  the frame that shows it  ${summary(frames)} (960 x 1440 pixels)`);
}

sizes();
const served = await serveBuild();
const browser = await launchBrowser();
try {
  await firstFrames(browser, served.url);
  await bevel(browser, served.url);
} finally {
  await browser.close();
  served.server.close();
}
