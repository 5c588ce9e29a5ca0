// When the page cannot start, it says so over the page in one German sentence: what failed, and
// that a reload may help, with a button that reloads. A normal load says nothing, not even in the
// console.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import zlib from 'node:zlib';

import { VIEWPORTS, WEB_DIR, newPage, testSession, waitForFirstFrame } from './support.mjs';

const session = testSession();

const RELOAD = ' – Neuladen der Seite hilft vielleicht.';
const SENTENCE = {
  script: `Das Programm (vorlane.js) konnte nicht geladen werden${RELOAD}`,
  data: `Die Bilder und Schriften (vorlane.data) konnten nicht geladen werden${RELOAD}`,
  wasm: `Der Programmcode (vorlane.wasm) konnte nicht geladen werden${RELOAD}`,
  start: `Das Programm konnte nicht starten${RELOAD}`,
  stalled: 'Seit 15 Sekunden ist von den Dateien des Programms nichts mehr angekommen' +
    RELOAD,
  noWasm: 'Dieser Browser kann das Programm nicht ausführen (ihm fehlt WebAssembly).',
  noScript: 'Vorlane braucht JavaScript – bitte einschalten und die Seite neu laden.',
};

// The sentence shown over the page, once it is there, whether it is what lies on top at its
// middle, and the words of the button under it, if one shows.
async function shownFailure(page, selector = '#failure:not([hidden])') {
  const element = await page.waitForSelector(selector, { timeout: 20000 });
  return element.evaluate((shown) => {
    const rect = shown.getBoundingClientRect();
    const top = document.elementFromPoint(rect.left + rect.width / 2, rect.top + rect.height / 2);
    const button = shown.querySelector('button');
    return { text: (shown.querySelector('p') ?? shown).textContent, onTop: shown.contains(top),
             button: button && button.checkVisibility() ? button.textContent : null };
  });
}
const RELOAD_BUTTON = 'Neu laden';

// Answers for one file of the program in place of the server's.
const answers = {
  cut: (route) => route.abort('connectionfailed'),
  missing: (route) => route.fulfill({ status: 404, body: 'Not found' }),
  throwing: (route) => route.fulfill({ contentType: 'text/javascript', body: 'throw new Error("x");' }),
  garbage: (route) => route.fulfill({ contentType: 'application/wasm', body: 'no WebAssembly' }),
};

describe('a file that fails to arrive says which', () => {
  const cases = [
    ['vorlane.js', 'cut', 'script'],
    ['vorlane.js', 'missing', 'script'],
    ['vorlane.js', 'throwing', 'start'],
    ['vorlane.data', 'cut', 'data'],
    ['vorlane.data', 'missing', 'data'],
    ['vorlane.wasm', 'cut', 'wasm'],
    ['vorlane.wasm', 'missing', 'wasm'],
    ['vorlane.wasm', 'garbage', 'wasm'],
  ];
  for (const [file, answer, sentence] of cases) {
    test(`${file}: ${answer}`, async () => {
      const { context, page } = await newPage(session.browser, VIEWPORTS.phone);
      try {
        await page.route(`**/${file}`, answers[answer]);
        await page.goto(session.served.url);
        assert.deepEqual(await shownFailure(page),
          { text: SENTENCE[sentence], onTop: true, button: RELOAD_BUTTON });
        // Once the file comes again, the button starts the program.
        await page.unroute(`**/${file}`);
        await page.click('#reload');
        await waitForFirstFrame(page);
        assert.equal(await page.locator('#failure').isVisible(), false);
      } finally {
        await context.close();
      }
    });
  }
});

test('a start that has received nothing for 15 seconds says so, until the first frame comes',
  async () => {
    const { context, page } = await newPage(session.browser, VIEWPORTS.phone);
    try {
      // The page's time stands still but for the steps taken here.
      await page.clock.install({ time: 0 });
      await page.clock.pauseAt(1000);
      let held = null;
      const asked = new Promise((resolve) => {
        page.route('**/vorlane.data', (route) => {
          held = route;
          resolve();
        });
      });
      await page.goto(session.served.url);
      await asked;
      await page.clock.runFor(14000);
      assert.equal(await page.locator('#failure').isVisible(), false);
      await page.clock.runFor(1000);
      assert.deepEqual(await shownFailure(page),
        { text: SENTENCE.stalled, onTop: true, button: RELOAD_BUTTON });
      await held.continue();
      await page.clock.resume();
      await page.waitForSelector('#failure', { state: 'hidden' });
      assert.equal(await page.evaluate(() => Module.shownFirstFrame), true);
    } finally {
      await context.close();
    }
  });

// What comes over the network before the first frame, as the server sends it (brotli).
function compressedSize(files) {
  return files.reduce((sum, file) => sum + zlib.brotliCompressSync(
    fs.readFileSync(path.join(WEB_DIR, file))).length, 0);
}

test('on a slow network the page shows how much has come, and waits while bytes still come',
  async () => {
    const { context, page } = await newPage(session.browser, VIEWPORTS.phone);
    try {
      // Slow enough that the files take about 18 s: longer than the 15 s after which a start
      // that receives nothing is a failure.
      const bytes = compressedSize(['index.html', 'vorlane.js', 'vorlane.wasm', 'vorlane.data']);
      const cdp = await context.newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 20,
        downloadThroughput: bytes / 18, uploadThroughput: -1 });
      const start = Date.now();
      await page.goto(session.served.url, { waitUntil: 'commit' });
      const seen = [];
      while (!(await page.evaluate(() => !!window.Module?.shownFirstFrame))) {
        // (The page itself may still be coming.)
        seen.push(await page.evaluate(() => ({
          status: document.getElementById('status')?.textContent ?? null,
          failure: document.getElementById('failure')?.hidden === false,
        })));
        assert.ok(Date.now() - start < 60000, 'the first frame came');
        await page.waitForTimeout(500);
      }
      assert.ok(Date.now() - start > 15000, `loaded in ${Date.now() - start} ms: not slow enough`);
      assert.deepEqual(seen.filter((s) => s.failure), [], 'a failure was shown while bytes came');
      // "Lädt … N von T KB", N growing to T.
      const counts = seen.map((s) => /^Lädt … (\d+) von (\d+) KB$/.exec(s.status))
        .filter(Boolean).map((m) => [Number(m[1]), Number(m[2])]);
      assert.ok(counts.length > 10, JSON.stringify(seen.slice(0, 5)));
      const total = counts[0][1];
      assert.ok(counts.every(([n, t]) => t === total && n <= t));
      assert.ok(counts.every(([n], i) => i === 0 || n >= counts[i - 1][0]), 'never fewer');
      assert.ok(counts.at(-1)[0] > counts[0][0]);
      // Once started, the line is gone, from the screen and from what a screen reader reads.
      await page.waitForFunction(() => document.getElementById('status').hidden);
    } finally {
      await context.close();
    }
  });

describe('a browser that cannot run the program says why', () => {
  test('no WebAssembly', async () => {
    const { context, page } = await newPage(session.browser, VIEWPORTS.phone,
      { initScript: () => { delete window.WebAssembly; } });
    try {
      await page.goto(session.served.url);
      assert.deepEqual(await shownFailure(page),
        { text: SENTENCE.noWasm, onTop: true, button: null });
    } finally {
      await context.close();
    }
  });

  test('no JavaScript', async () => {
    const { context, page } = await newPage(session.browser, VIEWPORTS.phone,
      { javaScriptEnabled: false });
    try {
      await page.goto(session.served.url);
      assert.deepEqual(await shownFailure(page, 'noscript > .failure'),
        { text: SENTENCE.noScript, onTop: true, button: null });
    } finally {
      await context.close();
    }
  });
});

test('a normal load shows no failure and leaves the console clean', async () => {
  const { context, page, errors, warnings } = await newPage(session.browser, VIEWPORTS.phone);
  const messages = [];
  page.on('console', (message) => messages.push(`${message.type()}: ${message.text()}`));
  try {
    await page.goto(session.served.url);
    await waitForFirstFrame(page);
    // Until the service worker has its files, and past the moment, three seconds after the
    // load, when Chromium warns of preloaded files left unused.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForTimeout(3500);
    assert.equal(await page.locator('#failure').isVisible(), false);
    assert.deepEqual({ errors, warnings, messages }, { errors: [], warnings: [], messages: [] });
  } finally {
    await context.close();
  }
});
