// The page as a web app: its start screen fitted to the window pixel for pixel, the meta data
// a phone needs to put it on its home screen, and the files the build serves.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, describe, test } from 'node:test';

import { parsePng, readPng } from './png.mjs';
import {
  App, COLOR, GRID, ITEM, SOURCE_DIR, VIEWPORTS, cellCenter, itemCenter, launchOnScreens,
  moveToScreen, newPage, testSession, waitForFirstFrame,
} from './support.mjs';

const session = testSession();
const { withApp } = session;

// A rectangle as the page lays it out: CSS pixels, kept in 64ths of a pixel.
function assertRect(seen, expected) {
  const near = Object.keys(expected).every((key) => Math.abs(seen[key] - expected[key]) <= 1 / 64);
  assert.ok(near, `${JSON.stringify(seen)} is not ${JSON.stringify(expected)}`);
}

describe('the start screen fits the window, aspect kept, drawn pixel for pixel', () => {
  const cases = [
    // Upright phone: full width, centred in height on whole device pixels (388.5 taken to
    // 389); 3.66 device pixels a point.
    { viewport: VIEWPORTS.phone, rect: { left: 0, top: 389 / 3, width: 390, height: 585 },
      pixels: [1170, 1755] },
    // A window with no band around the screen: the screen leaves one of 48 CSS pixels above it
    // for the menu button.
    { viewport: VIEWPORTS.small, rect: { left: 16, top: 48, width: 288, height: 432 },
      pixels: [576, 864] },
    // Wide windows: full height, centred across; 533.33 CSS pixels trimmed to 533, and 373.5
    // taken to 374.
    { viewport: VIEWPORTS.desktop, rect: { left: 250, top: 0, width: 400, height: 600 },
      pixels: [400, 600] },
    { viewport: VIEWPORTS.window, rect: { left: 374, top: 0, width: 533, height: 800 },
      pixels: [533, 800] },
  ];
  for (const c of cases) {
    const { width, height, deviceScaleFactor } = c.viewport;
    test(`${width} x ${height} at ${deviceScaleFactor}`, () => withApp(c.viewport, async (app) => {
      assertRect(app.rect, c.rect);
      assert.deepEqual([app.rect.pixelsX, app.rect.pixelsY], c.pixels);
      // The canvas has as many pixels as the screen shows it on.
      assert.deepEqual([app.rect.pixelsX, app.rect.pixelsY],
        [app.rect.width * deviceScaleFactor, app.rect.height * deviceScaleFactor]);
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

// Where the canvas lies on the screen's device pixels, and whether a screenshot shows its frame
// there pixel for pixel: { corner: the canvas's top left corner in device pixels, screen: the
// screenshot's size, differences: pixels of the frame the screenshot shows otherwise at that
// corner, strays: colours in the grid that are none of `colors` (blended cell edges), painted:
// pixels of colors[0] in the grid }.
async function shownOnScreen(app, colors) {
  // Taken by the browser itself: playwright's screenshot may set the page's size anew.
  const { data } = await app.cdp.send('Page.captureScreenshot', { format: 'png' });
  const shot = Buffer.from(data, 'base64');
  return app.page.evaluate(async ({ bytes, grid, colors }) => {
    const image = await createImageBitmap(new Blob([new Uint8Array(bytes)]));
    const context = new OffscreenCanvas(image.width, image.height).getContext('2d');
    context.drawImage(image, 0, 0);
    const screen = context.getImageData(0, 0, image.width, image.height).data;
    const canvas = document.getElementById('canvas');
    const frame = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const rect = canvas.getBoundingClientRect();
    const pixel = (data, stride, x, y) => {
      const i = (y * stride + x) * 4;
      return [data[i], data[i + 1], data[i + 2]].join();
    };
    const corner = [rect.left * devicePixelRatio, rect.top * devicePixelRatio];
    const at = corner.map(Math.round);
    let differences = 0;
    for (let y = 0; y < canvas.height; ++y) {
      for (let x = 0; x < canvas.width; ++x) {
        if (pixel(screen, image.width, x + at[0], y + at[1]) !== pixel(frame, canvas.width, x, y)) {
          ++differences;
        }
      }
    }
    // Inside the grid on the screen: only the cells' colours and the grey around them.
    const scale = canvas.width / 320;
    const allowed = new Set(colors.map((c) => c.slice(0, 3).join()));
    const strays = new Map();
    let painted = 0;
    for (let y = Math.floor(grid.top * scale); y < Math.ceil(grid.bottom * scale); ++y) {
      for (let x = Math.floor(grid.left * scale); x < Math.ceil(grid.right * scale); ++x) {
        const color = pixel(screen, image.width, x + at[0], y + at[1]);
        if (!allowed.has(color)) strays.set(color, (strays.get(color) || 0) + 1);
        if (color === colors[0].slice(0, 3).join()) ++painted;
      }
    }
    return { corner, screen: [image.width, image.height], differences, strays: [...strays],
             painted };
  }, {
    bytes: [...shot],
    grid: { left: GRID.left, top: GRID.top, right: GRID.left + GRID.columns * GRID.zoom,
      bottom: GRID.top + GRID.rows * GRID.zoom },
    colors,
  });
}

// Staircases and lines of painted cells beside empty ones: edges across and down, between cells
// of different colours, all over the grid.
async function paintEdges(app) {
  const diagonal = (from, to) => Array.from({ length: Math.abs(to[0] - from[0]) + 1 },
    (_, i) => cellCenter(from[0] + Math.sign(to[0] - from[0]) * i,
      from[1] + Math.sign(to[1] - from[1]) * i));
  await app.stroke(...diagonal([0, 0], [39, 39]));
  await app.stroke(...diagonal([39, 12], [0, 51]));
  await app.stroke(cellCenter(0, 56), cellCenter(39, 56));
  await app.stroke(cellCenter(25, 0), cellCenter(25, 59));
}

// The canvas on whole device pixels, and the screenshot the frame itself: no cell edge resampled
// or blended, no cell a pixel wider or narrower than its neighbours.
async function expectCrisp(app, viewport) {
  const seen = await shownOnScreen(app, [COLOR.startColor, COLOR.emptyCell, COLOR.background]);
  const { width, height, deviceScaleFactor } = viewport;
  assert.deepEqual(seen.screen, [Math.round(width * deviceScaleFactor),
    Math.round(height * deviceScaleFactor)]);
  for (const c of seen.corner) {
    assert.ok(Math.abs(c - Math.round(c)) < 1e-3, `the corner at ${seen.corner} device pixels`);
  }
  assert.equal(seen.differences, 0, `the screen differs from the frame at ${seen.differences} pixels`);
  assert.deepEqual(seen.strays, [], 'blended pixels in the grid');
  // The strokes are there: over 200 cells' worth of painted pixels.
  const cell = (GRID.zoom * app.scale) ** 2;
  assert.ok(seen.painted > 200 * cell, `${seen.painted} painted pixels`);
}

describe('a screenshot shows every cell edge sharp: the canvas on whole device pixels', () => {
  // A browser for each pixel ratio (and its second one), its screens being the browser's own.
  const browsers = new Map();
  after(async () => {
    for (const browser of browsers.values()) await browser.close();
  });
  const onScreen = async (viewport, body, secondRatio) => {
    const key = `${viewport.deviceScaleFactor} ${secondRatio}`;
    if (!browsers.has(key)) {
      browsers.set(key, await launchOnScreens(viewport.deviceScaleFactor, secondRatio));
    }
    const app = await App.openOnScreen(browsers.get(key), session.served.url, viewport);
    try {
      await app.page.evaluate(() => { document.getElementById('documents').hidden = true; });
      await body(app);
      assert.deepEqual(app.errors, [], 'the page reported errors');
    } finally {
      await app.close();
    }
  };

  // Phones and tablets whose centred canvas fell between device pixels, and a window at a browser
  // zoom of 125 % and 200 % (a window of 1280 x 800 at ratio 1 seen at 1024 x 640 CSS pixels at
  // ratio 1.25, and at 640 x 400 at ratio 2).
  const cases = [
    VIEWPORTS.phone, VIEWPORTS.window,
    { width: 375, height: 667, deviceScaleFactor: 2, isMobile: true },
    { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true },
    { width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true },
    { width: 1024, height: 640, deviceScaleFactor: 1.25, isMobile: false },
    { width: 640, height: 400, deviceScaleFactor: 2, isMobile: false },
  ];
  for (const viewport of cases) {
    const { width, height, deviceScaleFactor } = viewport;
    test(`${width} x ${height} at ${deviceScaleFactor}`, () => onScreen(viewport, async (app) => {
      await paintEdges(app);
      await expectCrisp(app, viewport);
    }));
  }

  // A window moved to a screen of another pixel ratio, its size in CSS pixels the same. Chromium
  // sends a resize with it, other browsers do not: here the page hears none.
  test('the pixel ratio changes without a resize', () => onScreen(VIEWPORTS.phone, async (app) => {
    await app.page.evaluate(() => {
      window.resizes = 0;
      addEventListener('resize', (event) => {
        ++window.resizes;
        event.stopImmediatePropagation();
      }, { capture: true });
    });
    await paintEdges(app);
    await moveToScreen(app.cdp, true);
    await app.page.waitForFunction(() => devicePixelRatio === 2);
    await app.page.waitForFunction(() => document.getElementById('canvas').width === 780);
    await app.settle();
    await app.measure();
    assert.ok(await app.page.evaluate(() => window.resizes) > 0, 'no resize was held back');
    assert.deepEqual([app.rect.pixelsX, app.rect.pixelsY], [780, 1170]);
    await expectCrisp(app, { ...VIEWPORTS.phone, deviceScaleFactor: 2 });
  }, 2));
});

describe('on its side, a phone shows the screen as tall as it fits and asks to be turned upright',
  () => {
    const HINT = 'Bitte das Telefon hochkant halten.';
    const cases = [
      { name: 'a phone on its side', viewport: VIEWPORTS.landscape,
        rect: { left: 292, top: 0, width: 260, height: 390 }, hint: true },
      { name: 'a phone upright', viewport: VIEWPORTS.phone,
        rect: { left: 0, top: 389 / 3, width: 390, height: 585 }, hint: false },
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
          assertRect(seen.rect, c.rect);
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

test('the screenshot a person sees matches the framebuffer', () => withApp(VIEWPORTS.tall,
  async (app) => {
    // At ratio 2 and 320 CSS pixels the canvas maps one to one onto the screen's pixels, 160 of
    // them below the top. The page's buttons are not the program's.
    await app.page.evaluate(() => { document.getElementById('documents').hidden = true; });
    const shot = await app.page.screenshot({ type: 'png' });
    const [png] = await app.page.evaluate(async (bytes) => {
      const image = await createImageBitmap(new Blob([new Uint8Array(bytes)]));
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const at = (x, y) => [...context.getImageData(x, y, 1, 1).data];
      return [[image.width, image.height, at(10, 170), at(327, 617), at(440, 1090)]];
    }, [...shot]);
    // 640 x 1280 device pixels; a cell, the grey border and the toolbar as the canvas has them.
    assert.deepEqual(png, [640, 1280, COLOR.background, COLOR.emptyCell, COLOR.black]);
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

// The site compresses the pictures and icons anew: what it serves must show what was drawn.
test('the packed pictures and the served icons have the pixels of the pictures drawn', async () => {
  const fetched = async (file) =>
    Buffer.from(await (await fetch(new URL(file, session.served.url))).arrayBuffer());
  const loader = (await fetched('vorlane.js')).toString();
  const { files } = JSON.parse(loader.match(/loadPackage\((\{"files":[\s\S]*?\})\)/)[1]);
  const packed = await fetched('vorlane.data');
  const resources = path.join(SOURCE_DIR, 'resources');
  const pictures = fs.readdirSync(resources).filter((name) => name.endsWith('.png'));
  assert.ok(pictures.length > 0);
  for (const name of pictures) {
    const entry = files.find((file) => file.filename === `/resources/${name}`);
    assert.ok(entry, name);
    assert.deepEqual(parsePng(packed.subarray(entry.start, entry.end), name),
      readPng(path.join(resources, name)), name);
  }
  for (const name of ['icon-192.png', 'icon-512.png', 'icon-maskable-512.png']) {
    assert.deepEqual(parsePng(await fetched(`icons/${name}`), name),
      readPng(path.join(SOURCE_DIR, 'backends/web/icons', name)), name);
  }
});

test('a screen reader finds the canvas and the page\'s buttons by name, and no "Lädt …" once started',
  () => withApp(VIEWPORTS.phone, async (app) => {
    const tree = await app.page.locator('body').ariaSnapshot();
    assert.equal(tree, [
      `- 'img "Malfläche: Pixel-Artwork mit 40 × 60 Feldern"'`,
      '- navigation:',
      '  - button "Bilder"',
      '  - button "Teilen"',
      '  - button "Zeitraffer teilen"',
      '  - button "Herunterladen"',
      '  - button "Öffnen"',
      '  - button "Alle sichern"',
    ].join('\n'));
  }));

// The page's words follow the text size the person chose; its buttons then take more rows below
// the screen, or go behind the menu button, but never run off the window or over the screen.
describe('with a larger text size the buttons stay in the window', () => {
  const cases = [
    { name: '17 px', size: 17, placed: 'below' },
    { name: '32 px', size: 32, placed: 'menu' },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const { context, page } = await newPage(session.browser, VIEWPORTS.phone);
      try {
        const cdp = await context.newCDPSession(page);
        await cdp.send('Page.setFontSizes', { fontSizes: { standard: c.size } });
        await page.goto(session.served.url);
        await waitForFirstFrame(page);
        await page.waitForFunction(() => !document.getElementById('documents').hidden);
        const boxes = () => page.evaluate(() => {
          const box = (element) => {
            const { left, top, right, bottom } = element.getBoundingClientRect();
            return { left, top, right, bottom };
          };
          return { placed: document.getElementById('documents').className.replace(' open', ''),
                   canvas: box(document.getElementById('canvas')),
                   buttons: [...document.querySelectorAll('#documents button')]
                     .filter((button) => button.checkVisibility()).map(box) };
        });
        let seen = await boxes();
        assert.equal(seen.placed, c.placed);
        if (c.placed === 'menu') {
          await page.click('#menu');
          seen = await boxes();
        }
        assert.equal(seen.buttons.length, c.placed === 'menu' ? 7 : 6);
        const rows = new Set(seen.buttons.map((b) => b.top));
        if (c.placed === 'below') assert.ok(rows.size > 1, 'the row wraps');
        for (const b of seen.buttons) {
          assert.ok(b.left >= 0 && b.right <= 390 && b.top >= 0 && b.bottom <= 844,
            `${JSON.stringify(b)} runs off the window`);
          if (c.placed === 'below') {
            assert.ok(b.top >= seen.canvas.bottom, `${JSON.stringify(b)} lies over the screen`);
          }
        }
      } finally {
        await context.close();
      }
    });
  }
});
