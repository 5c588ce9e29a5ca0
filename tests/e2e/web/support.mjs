// Drives the web build in Debian's headless Chromium: serves the build directory, opens the page
// at a given viewport and sends real multi-touch through the DevTools protocol. Positions are
// screen points (320 x 480, origin top left) as the program sees them; colours are read back from
// the canvas.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';

import { startServer } from '../../../backends/web/serve.mjs';
import { parsePng, readPng } from './png.mjs';

const require = createRequire(import.meta.url);
const { chromium } = require('playwright-core');

const here = path.dirname(fileURLToPath(import.meta.url));
export const SOURCE_DIR = path.resolve(here, '../../..');
export const WEB_DIR = path.resolve(process.env.VORLANE_WEB_DIR ?? path.join(SOURCE_DIR, 'build-web/web'));
export const CHROMIUM = process.env.VORLANE_CHROMIUM ?? '/usr/bin/chromium';

export const SCREEN = { width: 320, height: 480 };
// The grid at start: 40 x 60 cells of 7 points, centred at (160, 225).
export const GRID = { columns: 40, rows: 60, zoom: 7, left: 20, top: 15 };

// Colours as the screen shows them.
export const COLOR = {
  emptyCell: [85, 85, 85, 255], // a clear cell over the dark grey canvas
  background: [128, 128, 128, 255], // the grey screen around the grid
  black: [0, 0, 0, 255],
  startColor: [238, 0, 22, 255], // the drawing colour at start
};

// Toolbar items 1 ... 8 (6 is the flexible space), and the option buttons when shown.
export const ITEM = { brush: 1, rubber: 2, fill: 3, zoom11: 4, undo: 5, eyedropper: 7, palette: 8 };
export function itemCenter(position) {
  const flexible = 320 - 2 * 6 - 7 * 40;
  const x = 6 + 40 * (position - 1) + (position > 6 ? flexible - 40 : 0) + 20;
  return { x, y: 465 };
}
export const OPTION = {
  icon_floodfill: { x: 100, y: 400 },
  icon_textur: { x: 160, y: 400 },
  icon_3d: { x: 220, y: 400 },
  icon_erase: { x: 140, y: 400 },
  icon_erase_all: { x: 200, y: 400 },
};
// The buttons of the new-artwork question: "Abbrechen" left, "Ja" right.
export const ALERT_BUTTON = { Abbrechen: { x: 92.5, y: 295 }, Ja: { x: 227.5, y: 295 } };

export function cellCenter(column, row) {
  return {
    x: GRID.left + GRID.zoom * column + GRID.zoom / 2,
    y: GRID.top + GRID.zoom * row + GRID.zoom / 2,
  };
}

// The palette table of the colour picker, read from the picture it shows: 272 [r, g, b] entries,
// each the middle pixel of its 20 x 20 square in resources/palette.png, row by row.
export function paletteTable() {
  const picture = readPng(path.join(SOURCE_DIR, 'resources/palette.png'));
  const square = 20;
  const entries = [];
  for (let row = 0; row < picture.height / square; ++row) {
    for (let column = 0; column < picture.width / square; ++column) {
      const i = ((row * square + square / 2) * picture.width + column * square + square / 2) * 4;
      entries.push([picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2]]);
    }
  }
  return entries;
}

export async function launchBrowser() {
  if (!fs.existsSync(CHROMIUM)) {
    throw new Error(`${CHROMIUM} is missing: install the Debian package chromium`);
  }
  return chromium.launch({ executablePath: CHROMIUM, headless: true, args: ['--no-sandbox'] });
}

// A browser whose headless display is a screen of the pixel ratio, and beside it, where a second
// ratio is given, another screen of that ratio: a window moved from one to the other gets a new
// pixel ratio, as on a computer with two monitors.
export async function launchOnScreens(ratio, secondRatio) {
  if (!fs.existsSync(CHROMIUM)) {
    throw new Error(`${CHROMIUM} is missing: install the Debian package chromium`);
  }
  let screens = `{0,0 4000x4000 devicePixelRatio=${ratio}}`;
  if (secondRatio) screens += `{4000,0 4000x4000 devicePixelRatio=${secondRatio}}`;
  return chromium.launch({ executablePath: CHROMIUM, headless: true,
                           args: ['--no-sandbox', `--screen-info=${screens}`] });
}

// Moves the page's window onto the first screen of launchOnScreens, or the second (its size
// as it was, its page's size too where App.openOnScreen set it).
export async function moveToScreen(cdp, second = false) {
  const { windowId } = await cdp.send('Browser.getWindowForTarget');
  await cdp.send('Browser.setWindowBounds', { windowId, bounds:
    second ? { left: 4100, top: 100 } : { left: 100, top: 100, width: 1000, height: 1000 } });
}

export async function serveBuild() {
  if (!fs.existsSync(path.join(WEB_DIR, 'vorlane.wasm'))) {
    throw new Error(`no web build in ${WEB_DIR}: build it with ./run web`);
  }
  return startServer(WEB_DIR, { host: '127.0.0.1', port: 0 });
}

// A phone held upright, a phone at ratio 2, a phone at ratio 2 with bands above and below the
// screen (a point is one CSS pixel there too), a phone on its side, a wide desktop window and a
// larger one whose height in points is no whole number of pixels (533.33 across).
export const VIEWPORTS = {
  phone: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true },
  small: { width: 320, height: 480, deviceScaleFactor: 2, isMobile: true },
  tall: { width: 320, height: 640, deviceScaleFactor: 2, isMobile: true },
  landscape: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true },
  desktop: { width: 900, height: 600, deviceScaleFactor: 1, isMobile: false },
  window: { width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false },
};

const nextFrames = () =>
  new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));

// A fresh browser context and page at the viewport, with touch, recording what the page reports
// as errors and as warnings. initScript runs in the page before anything else.
export async function newPage(browser, viewport = VIEWPORTS.phone, { initScript, ...options } = {}) {
  const { width, height, deviceScaleFactor, isMobile } = viewport;
  const context = await browser.newContext({
    viewport: { width, height },
    deviceScaleFactor,
    isMobile,
    hasTouch: true,
    ...options,
  });
  if (initScript) await context.addInitScript(initScript);
  return { context, ...(await newTab(context)) };
}

// Another page in the context: another tab of the same browser profile, with the same storage.
export async function newTab(context) {
  const page = await context.newPage();
  const errors = [];
  const warnings = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
    if (message.type() === 'warning') warnings.push(message.text());
  });
  return { page, errors, warnings };
}

export async function waitForFirstFrame(page) {
  await page.waitForFunction(
    () => performance.getEntriesByName('vorlane-first-frame').length > 0,
    null,
    { timeout: 20000 },
  );
}

// The page shows its buttons a display frame after the program's first frame. (A page without
// them is the benchmark's bare page.)
async function waitForPageButtons(page) {
  await page.waitForFunction(() => {
    const buttons = document.getElementById('documents');
    return !buttons || !buttons.hidden;
  }, null, { timeout: 20000 });
}

export class App {
  // initScript runs in the page before the program loads.
  static async open(browser, url, viewport = VIEWPORTS.phone, options = {}) {
    const { context, page, errors, warnings } = await newPage(browser, viewport, options);
    return App.load(context, page, errors, warnings, url);
  }

  // The program in another tab of the app's browser profile.
  static async openTab(context, url) {
    const { page, errors, warnings } = await newTab(context);
    return App.load(context, page, errors, warnings, url);
  }

  // The program in a window of a browser that launchOnScreens started, on its first screen, its
  // page the viewport's size in CSS pixels at the screen's pixel ratio. The browser lays the
  // page out in device pixels there, as on a real phone or at a browser zoom (a pixel ratio
  // emulated in a context lays it out in CSS pixels and scales the result).
  static async openOnScreen(browser, url, viewport) {
    const { width, height, isMobile } = viewport;
    const context = await browser.newContext({ viewport: null, hasTouch: true });
    const { page, errors, warnings } = await newTab(context);
    const prepare = async (cdp) => {
      await moveToScreen(cdp);
      await cdp.send('Emulation.setDeviceMetricsOverride',
        { width, height, deviceScaleFactor: 0, mobile: !!isMobile });
    };
    return App.load(context, page, errors, warnings, url, prepare);
  }

  static async load(context, page, errors, warnings, url, prepare) {
    const cdp = await context.newCDPSession(page);
    await prepare?.(cdp);
    await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await page.goto(url);
    await waitForFirstFrame(page);
    await waitForPageButtons(page);
    const app = new App(context, page, cdp, errors, warnings);
    await app.measure();
    return app;
  }

  constructor(context, page, cdp, errors, warnings) {
    this.context = context;
    this.page = page;
    this.cdp = cdp;
    this.errors = errors;
    this.warnings = warnings;
    this.fingers = new Map(); // finger id -> CSS point
  }

  // Loads the page again and waits for its first frame.
  async reload() {
    await this.page.reload();
    await waitForFirstFrame(this.page);
    await waitForPageButtons(this.page);
    await this.measure();
  }

  async close() {
    await this.context.close();
  }

  // The tab alone, its profile left open.
  async closeTab() {
    await this.page.close({ runBeforeUnload: false });
  }

  // Where the canvas lies (CSS pixels) and how many framebuffer pixels a point has.
  async measure() {
    const geometry = await this.page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const rect = canvas.getBoundingClientRect();
      return { left: rect.left, top: rect.top, width: rect.width, height: rect.height,
               pixelsX: canvas.width, pixelsY: canvas.height };
    });
    this.rect = geometry;
    this.initialPixelRatio ??= await this.page.evaluate(() => devicePixelRatio);
    this.scale = geometry.pixelsX / SCREEN.width;
    return geometry;
  }

  // Screen point -> CSS pixel in the page. A point beyond the screen's edge lies beside the
  // canvas, in the band around it.
  css(point) {
    return {
      x: this.rect.left + (point.x * this.rect.width) / SCREEN.width,
      y: this.rect.top + (point.y * this.rect.height) / SCREEN.height,
    };
  }

  // --- Touches through the DevTools protocol: every call lists all fingers still down. ---

  points() {
    return [...this.fingers].map(([id, p]) => ({ id, x: p.x, y: p.y, radiusX: 1, radiusY: 1 }));
  }

  async dispatch(type, touchPoints) {
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }

  // Fingers go down (an object of id -> screen point). The protocol sends them one by one.
  async down(fingers) {
    const anyDown = this.fingers.size > 0;
    for (const [id, point] of Object.entries(fingers)) {
      this.fingers.set(Number(id), this.css(point));
    }
    try {
      await this.dispatch('touchStart', this.points());
    } catch (error) {
      // Some builds take a new finger beside others only in a move that lists them all.
      if (!anyDown || !/prior active touch points/.test(error.message)) throw error;
      await this.dispatch('touchMove', this.points());
    }
  }

  async move(fingers) {
    for (const [id, point] of Object.entries(fingers)) {
      this.fingers.set(Number(id), this.css(point));
    }
    await this.dispatch('touchMove', this.points());
  }

  async up(...ids) {
    for (const id of ids) this.fingers.delete(id);
    await this.dispatch('touchEnd', this.points());
  }

  // The browser takes all fingers away (as when a call comes in).
  async cancel() {
    this.fingers.clear();
    await this.dispatch('touchCancel', []);
  }

  async tap(point) {
    await this.down({ 99: point });
    await this.up(99);
    await this.settle();
  }

  async tapItem(position) {
    await this.tap(itemCenter(position));
  }

  // One finger from point to point through the given points, then up.
  async stroke(...path) {
    await this.down({ 1: path[0] });
    for (const point of path.slice(1)) await this.move({ 1: point });
    await this.up(1);
    await this.settle();
  }

  // Waits until the last input is drawn and no transition is running.
  async settle() {
    await this.page.evaluate(nextFrames);
    await this.page.waitForFunction(
      () => document.getElementById('canvas').dataset.animating !== '1',
      null,
      { timeout: 10000 },
    );
    await this.page.evaluate(nextFrames);
  }

  // --- Reading the screen ---

  // The page's own zoom: pinch-zoom of the visual viewport times any browser zoom.
  async pageZoom() {
    return this.page.evaluate(
      (initialRatio) => visualViewport.scale * (devicePixelRatio / initialRatio),
      this.initialPixelRatio,
    );
  }

  // The framebuffer pixel at the centre of the device pixels of each screen point.
  async colorsAt(points) {
    const pixels = points.map((p) => [
      Math.floor(p.x * this.scale),
      Math.floor(p.y * this.scale),
    ]);
    return this.page.evaluate((pixels) => {
      const canvas = document.getElementById('canvas');
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      return pixels.map(([x, y]) => {
        const i = (y * canvas.width + x) * 4;
        return [data[i], data[i + 1], data[i + 2], data[i + 3]];
      });
    }, pixels);
  }

  async colorAt(point) {
    return (await this.colorsAt([point]))[0];
  }

  // Colours of cells at the start view, as { 'column,row': [r, g, b, a] }.
  async cellColors(cells) {
    const colors = await this.colorsAt(cells.map(([c, r]) => cellCenter(c, r)));
    return Object.fromEntries(cells.map(([c, r], i) => [`${c},${r}`, colors[i]]));
  }

  // The framebuffer pixels [first, last] along a row or column whose colour is the given one.
  async extentOf(color, { row, column }) {
    return this.page.evaluate(({ color, row, column }) => {
      const canvas = document.getElementById('canvas');
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const count = row !== undefined ? canvas.width : canvas.height;
      let first = -1;
      let last = -1;
      for (let k = 0; k < count; ++k) {
        const x = row !== undefined ? k : column;
        const y = row !== undefined ? row : k;
        const i = (y * canvas.width + x) * 4;
        if (data[i] === color[0] && data[i + 1] === color[1] && data[i + 2] === color[2]) {
          if (first < 0) first = k;
          last = k;
        }
      }
      return [first, last];
    }, { color, row, column });
  }

  // The framebuffer pixels [left, top, right, bottom) that hold every pixel of this colour, or
  // null if none has it.
  async boundsOf(color) {
    return this.page.evaluate((color) => {
      const canvas = document.getElementById('canvas');
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let bounds = null;
      for (let i = 0; i < data.length; i += 4) {
        if (data[i] !== color[0] || data[i + 1] !== color[1] || data[i + 2] !== color[2]) continue;
        const x = (i / 4) % canvas.width;
        const y = Math.floor(i / 4 / canvas.width);
        bounds ??= [x, y, x + 1, y + 1];
        bounds = [Math.min(bounds[0], x), Math.min(bounds[1], y),
                  Math.max(bounds[2], x + 1), Math.max(bounds[3], y + 1)];
      }
      return bounds;
    }, color);
  }

  // How many pixels of the whole frame have this colour.
  async countColor(color) {
    return this.page.evaluate((color) => {
      const canvas = document.getElementById('canvas');
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let count = 0;
      for (let i = 0; i < data.length; i += 4) {
        if (data[i] === color[0] && data[i + 1] === color[1] && data[i + 2] === color[2]) ++count;
      }
      return count;
    }, color);
  }
}

export async function waitUntil(condition, what, timeout = 10000) {
  const end = Date.now() + timeout;
  while (!(await condition())) {
    if (Date.now() > end) throw new Error(`timed out waiting until ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// The line over the top edge of the page, or null when none shows.
export async function noteText(page) {
  return page.evaluate(() => {
    const note = document.getElementById('note');
    return note.hidden ? null : note.textContent;
  });
}

// What the page keeps in its storage (IndexedDB 'vorlane'), read in one transaction as a
// snapshot: { artworks: Map id -> Buffer of the document, entries: Map id -> time of change,
// last: the last opened id, documents: Map key -> value of the record of before the library }.
// Values that are no bytes come back as they are.
export async function storedLibrary(page) {
  const stores = await page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('vorlane');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const names = [...db.objectStoreNames];
      // Bytes cross into node as arrays of numbers, marked as bytes.
      const plain = (value) => {
        if (value instanceof Uint8Array) return { bytes: Array.from(value) };
        if (value && value.bytes instanceof Uint8Array) {
          return { ...value, bytes: { bytes: Array.from(value.bytes) } };
        }
        return value;
      };
      const read = {};
      if (names.length === 0) {
        db.close();
        resolve(read);
        return;
      }
      const transaction = db.transaction(names);
      for (const name of names) {
        const store = transaction.objectStore(name);
        read[name] = { keys: store.getAllKeys(), values: store.getAll() };
      }
      transaction.oncomplete = () => {
        db.close();
        resolve(Object.fromEntries(names.map((name) => [name, read[name].keys.result.map(
          (key, i) => [key, plain(read[name].values.result[i])])])));
      };
    };
  }));
  const bytesOf = (value) => (value && value.bytes ? Buffer.from(value.bytes) : value);
  return {
    artworks: new Map((stores.artworks ?? []).map(([id, record]) =>
      [id, record && record.bytes && record.bytes.bytes ? Buffer.from(record.bytes.bytes) : record])),
    entries: new Map((stores.entries ?? []).map(([id, entry]) => [id, entry.changed])),
    last: new Map(stores.meta ?? []).get('last') ?? null,
    documents: new Map((stores.documents ?? []).map(([key, value]) => [key, bytesOf(value)])),
  };
}

// The pixel colours of cells [column, row] of a document (40 x 60, a pixel a cell), as
// { 'column,row': [r, g, b, a] }; a clear cell is [0, 0, 0, 0].
export function documentCells(bytes, cells) {
  const picture = parsePng(bytes);
  const pixel = (column, row) => {
    const i = (row * picture.width + column) * 4;
    return [...picture.rgba.subarray(i, i + 4)];
  };
  return Object.fromEntries(cells.map(([column, row]) => [`${column},${row}`, pixel(column, row)]));
}

// One server and one browser for a test file, started before its tests and closed after them.
// withApp runs a body against a fresh page, which must report no errors.
export function testSession() {
  const session = { browser: null, served: null };
  before(async () => {
    session.served = await serveBuild();
    session.browser = await launchBrowser();
  });
  after(async () => {
    await session.browser?.close();
    session.served?.server.close();
  });
  session.withApp = async (viewport, body) => {
    const app = await App.open(session.browser, session.served.url, viewport);
    try {
      await body(app);
      assert.deepEqual(app.errors, [], 'the page reported errors');
    } finally {
      await app.close();
    }
  };
  return session;
}
