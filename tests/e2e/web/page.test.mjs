// The page as a web app: its start screen fitted to the window with crisp pixels, the meta data
// a phone needs to put it on its home screen, and the files the build serves.

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import {
  App, COLOR, ITEM, VIEWPORTS, cellCenter, itemCenter, newPage, testSession, waitForFirstFrame,
} from './support.mjs';

const session = testSession();
const { withApp } = session;

describe('the start screen fits the window, aspect kept, drawn at the pixel ratio', () => {
  const cases = [
    // Upright phone: full width, centred in height; 3.66 device pixels a point, drawn at 3.
    { viewport: VIEWPORTS.phone, rect: { left: 0, top: 129.5, width: 390, height: 585 },
      pixels: [960, 1440] },
    { viewport: VIEWPORTS.small, rect: { left: 0, top: 0, width: 320, height: 480 },
      pixels: [640, 960] },
    // Wide window: full height, centred across.
    { viewport: VIEWPORTS.desktop, rect: { left: 250, top: 0, width: 400, height: 600 },
      pixels: [320, 480] },
  ];
  for (const c of cases) {
    const { width, height, deviceScaleFactor } = c.viewport;
    test(`${width} x ${height} at ${deviceScaleFactor}`, () => withApp(c.viewport, async (app) => {
      const { left, top, width: w, height: h } = app.rect;
      assert.deepEqual({ left, top, width: w, height: h }, c.rect);
      assert.deepEqual([app.rect.pixelsX, app.rect.pixelsY], c.pixels);
      const rendering = await app.page.evaluate(
        () => getComputedStyle(document.getElementById('canvas')).imageRendering);
      assert.equal(rendering, 'pixelated');

      // Grey around the grid, the empty grid, the black toolbar with its icons.
      const [border, grid, corner, barGap] = await app.colorsAt([
        { x: 5, y: 5 }, cellCenter(20, 30), cellCenter(39, 59), { x: 220, y: 465 },
      ]);
      assert.deepEqual([border, grid, corner, barGap],
        [COLOR.background, COLOR.emptyCell, COLOR.emptyCell, COLOR.black]);
      const icons = await app.colorsAt([ITEM.brush, ITEM.undo, ITEM.palette].map((item) => {
        const centre = itemCenter(item);
        return { x: centre.x, y: centre.y };
      }));
      assert.ok(icons.some((color) => color.join() !== COLOR.black.join()), 'icons drawn');
    }));
  }
});

describe('on its side, a phone shows the screen as tall as it fits and asks to be turned upright',
  () => {
    const HINT = 'Bitte das Telefon hochkant halten.';
    const cases = [
      { name: 'a phone on its side', viewport: VIEWPORTS.landscape,
        rect: { left: 292, top: 0, width: 260, height: 390 }, hint: true },
      { name: 'a phone upright', viewport: VIEWPORTS.phone,
        rect: { left: 0, top: 129.5, width: 390, height: 585 }, hint: false },
      // A window on a computer: a mouse, no fingers.
      { name: 'a wide window', viewport: VIEWPORTS.desktop, context: { hasTouch: false },
        rect: { left: 250, top: 0, width: 400, height: 600 }, hint: false },
    ];
    for (const c of cases) {
      test(c.name, async () => {
        const { context, page } = await newPage(session.browser, c.viewport, c.context);
        try {
          await page.goto(session.served.url);
          await waitForFirstFrame(page);
          const seen = await page.evaluate(() => {
            const box = (element) => {
              const { left, top, width, height } = element.getBoundingClientRect();
              return { left, top, width, height };
            };
            const hint = document.getElementById('upright');
            return { rect: box(document.getElementById('canvas')), hint: box(hint),
                     visible: hint.checkVisibility(), text: hint.textContent };
          });
          assert.deepEqual(seen.rect, c.rect);
          assert.equal(seen.visible, c.hint);
          if (c.hint) {
            // In the band beside the screen, never over it.
            assert.equal(seen.text, HINT);
            assert.ok(seen.hint.left >= 0 && seen.hint.left + seen.hint.width <= c.rect.left,
              JSON.stringify(seen.hint));
            assert.ok(seen.hint.top >= 0 && seen.hint.top + seen.hint.height <= c.rect.height);
          }
        } finally {
          await context.close();
        }
      });
    }
  });

test('the screenshot a person sees matches the framebuffer', () => withApp(VIEWPORTS.small,
  async (app) => {
    // At ratio 2 and 320 CSS pixels the canvas maps one to one onto the screen's pixels. The
    // page's menu button sits in a corner over the screen here: it is not the program's.
    await app.page.evaluate(() => { document.getElementById('documents').hidden = true; });
    const shot = await app.page.screenshot({ type: 'png' });
    const [png] = await app.page.evaluate(async (bytes) => {
      const image = await createImageBitmap(new Blob([new Uint8Array(bytes)]));
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const at = (x, y) => [...context.getImageData(x, y, 1, 1).data];
      return [[image.width, image.height, at(10, 10), at(327, 457), at(440, 930)]];
    }, [...shot]);
    // 640 x 960 device pixels; a cell, the grey border and the toolbar as the canvas has them.
    assert.deepEqual(png, [640, 960, COLOR.background, COLOR.emptyCell, COLOR.black]);
  }));

test('the page has what a phone needs for its home screen', () => withApp(VIEWPORTS.phone,
  async (app) => {
    const head = await app.page.evaluate(() => ({
      title: document.title,
      lang: document.documentElement.lang,
      viewport: document.querySelector('meta[name=viewport]')?.content,
      manifest: document.querySelector('link[rel=manifest]')?.href,
      appleIcon: document.querySelector('link[rel=apple-touch-icon]')?.href,
    }));
    assert.equal(head.title, 'Vorlane Pixel Artwork');
    assert.equal(head.lang, 'de');
    assert.match(head.viewport, /width=device-width/);
    assert.match(head.viewport, /user-scalable=no/);

    const response = await fetch(head.manifest);
    assert.equal(response.headers.get('content-type'), 'application/manifest+json; charset=utf-8');
    const manifest = await response.json();
    assert.equal(manifest.name, 'Vorlane Pixel Artwork');
    assert.ok(manifest.short_name.length <= 12);
    assert.ok(['standalone', 'fullscreen'].includes(manifest.display));
    // Standalone where fullscreen is not offered.
    assert.deepEqual([manifest.display, manifest.display_override], ['standalone', ['fullscreen']]);
    assert.equal(manifest.orientation, 'portrait');
    assert.equal(new URL(manifest.start_url, head.manifest).href, session.served.url);

    // Each icon is a PNG of the size it claims; one is drawn for the launcher's own shape.
    const sizes = [];
    for (const icon of [...manifest.icons, { src: head.appleIcon, sizes: '192x192' }]) {
      const png = Buffer.from(await (await fetch(new URL(icon.src, head.manifest))).arrayBuffer());
      assert.equal(png.subarray(1, 4).toString('latin1'), 'PNG');
      sizes.push([icon.sizes, `${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`]);
    }
    assert.deepEqual(sizes, [['192x192', '192x192'], ['512x512', '512x512'],
      ['512x512', '512x512'], ['192x192', '192x192']]);
    assert.deepEqual(manifest.icons.map((icon) => icon.purpose), ['any', 'any', 'maskable']);
  }));

test('the screen stays on while the program runs', async () => {
  // Records the page's wake lock requests and whether what it got is still held.
  const recordWakeLocks = () => {
    window.wakeLockRequests = [];
    const request = navigator.wakeLock?.request.bind(navigator.wakeLock);
    if (!request) return;
    navigator.wakeLock.request = async (type) => {
      const sentinel = await request(type);
      window.wakeLockRequests.push({ type, sentinel });
      return sentinel;
    };
  };
  const app = await App.open(session.browser, session.served.url, VIEWPORTS.phone, { initScript: recordWakeLocks });
  try {
    await app.page.waitForFunction(() => window.wakeLockRequests.length > 0);
    const requests = await app.page.evaluate(() =>
      window.wakeLockRequests.map(({ type, sentinel }) => [type, sentinel.released]));
    assert.deepEqual(requests, [['screen', false]]);
  } finally {
    await app.close();
  }
});

test('the program is served as WebAssembly, the pictures and fonts packed beside it', async () => {
  const types = {};
  const files = ['vorlane.js', 'vorlane.wasm', 'vorlane.data', 'sw.js'];
  for (const file of files) {
    const response = await fetch(new URL(file, session.served.url));
    assert.equal(response.status, 200, file);
    types[file] = response.headers.get('content-type');
    await response.arrayBuffer();
  }
  assert.deepEqual(types, {
    'vorlane.js': 'text/javascript; charset=utf-8',
    'vorlane.wasm': 'application/wasm',
    'vorlane.data': 'application/octet-stream',
    'sw.js': 'text/javascript; charset=utf-8',
  });
  // The fonts are no download of their own: they are in vorlane.data, at the paths the program
  // reads them from.
  for (const font of ['fonts/DejaVuSans.ttf', 'fonts/DejaVuSans-Bold.ttf']) {
    const response = await fetch(new URL(font, session.served.url));
    assert.equal(response.status, 404, font);
    await response.arrayBuffer();
  }
  const loader = await (await fetch(new URL('vorlane.js', session.served.url))).text();
  assert.match(loader, /"filename":\s*"\/fonts\/DejaVuSans\.ttf"/);
  assert.match(loader, /"filename":\s*"\/fonts\/DejaVuSans-Bold\.ttf"/);
});
