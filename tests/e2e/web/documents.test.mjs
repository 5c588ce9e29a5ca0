// The artwork in the browser: restored after a reload, downloaded and shared as an enlarged PNG,
// a picture opened with the file chooser or dropped on the page as a new artwork, and painting
// that goes on when the storage refuses to keep it. The library behind it: library.test.mjs.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import { describe, test } from 'node:test';

import {
  App, COLOR, ITEM, VIEWPORTS, cellCenter, documentCells, noteText, storedLibrary, testSession,
  waitUntil,
} from './support.mjs';
import { parsePng, writePng } from './png.mjs';

const session = testSession();
const { withApp } = session;

const SAVED_NOTE = 'Das Bild kann gerade nicht gespeichert werden. Malen geht weiter; Speichern ' +
  'wird alle paar Sekunden wieder versucht.';
const CANNOT_OPEN_NOTE = 'Die Datei ist kein Bild, das sich öffnen lässt. Das Bild bleibt, wie es ist.';
const IMPORTED_NOTE = 'Als neues Bild geöffnet. Die Datei bleibt, wie sie ist.';

// The one artwork stored, once there is exactly one.
async function onlyArtwork(page) {
  const { artworks } = await storedLibrary(page);
  return artworks.size === 1 ? [...artworks.values()][0] : null;
}

// A picture another program made, `scale` pixels a cell: each [column, row, rgba] cell
// coloured, the rest transparent.
function picture(cells, scale = 1) {
  const width = 40 * scale;
  const rgba = new Uint8Array(width * 60 * scale * 4);
  for (const [column, row, color] of cells) {
    for (let y = row * scale; y < (row + 1) * scale; ++y) {
      for (let x = column * scale; x < (column + 1) * scale; ++x) rgba.set(color, (y * width + x) * 4);
    }
  }
  return writePng(width, 60 * scale, rgba);
}
const BLUE = [0, 0, 255, 255];
const GREEN = [0, 255, 0, 255];
const CLEAR = [0, 0, 0, 0];

// Opens a file with Öffnen and waits until the page has said what became of it.
async function openWithChooser(app, name, buffer) {
  await app.page.evaluate(() => { document.getElementById('note').hidden = true; });
  const [chooser] = await Promise.all([
    app.page.waitForEvent('filechooser'),
    app.page.click('#documents button[data-action="open"]'),
  ]);
  await chooser.setFiles({ name, mimeType: 'image/png', buffer });
  await waitUntil(async () => (await noteText(app.page)) !== null, 'the page tells the outcome');
  await app.settle();
}

async function downloaded(app, action) {
  const [download] = await Promise.all([
    app.page.waitForEvent('download'),
    app.page.click(`#documents button[data-action="${action}"]`),
  ]);
  const file = await download.path();
  return { name: download.suggestedFilename(), png: parsePng(fs.readFileSync(file)) };
}

test('a painted artwork is there again after a reload', () => withApp(VIEWPORTS.phone,
  async (app) => {
    await app.stroke(cellCenter(3, 5), cellCenter(9, 5));
    await waitUntil(async () => (await onlyArtwork(app.page)) !== null, 'the artwork is saved');
    await app.reload();
    const colors = await app.cellColors([[3, 5], [6, 5], [9, 5], [10, 5], [3, 6]]);
    assert.deepEqual(Object.values(colors), [COLOR.startColor, COLOR.startColor,
      COLOR.startColor, COLOR.emptyCell, COLOR.emptyCell]);
  }));

describe('the artwork leaves the page as a 320 x 480 PNG', () => {
  // Headless Chromium shares no files, so Teilen falls back to the download.
  for (const action of ['download', 'share']) {
    test(action, () => withApp(VIEWPORTS.phone, async (app) => {
      await app.tap(cellCenter(2, 3));
      await waitUntil(async () => (await onlyArtwork(app.page)) !== null, 'the artwork is saved');
      const [id] = (await storedLibrary(app.page)).artworks.keys();
      const { name, png } = await downloaded(app, action);
      // Named after the artwork, whose id begins with the date it began.
      assert.match(id, /^\d{8}-\d{6}-[0-9a-f]{8}$/);
      assert.equal(name, `vorlane-${id}-x8.png`);
      assert.deepEqual([png.width, png.height], [320, 480]);
      const pixel = (x, y) => [...png.rgba.subarray((y * 320 + x) * 4, (y * 320 + x) * 4 + 4)];
      // Cell (2, 3) is the block of pixels 16...23 x 24...31; a clear cell is transparent.
      for (const [x, y] of [[16, 24], [23, 31], [19, 27]]) {
        assert.deepEqual(pixel(x, y), COLOR.startColor, `pixel ${x}, ${y}`);
      }
      assert.equal(pixel(15, 24)[3], 0);
      assert.equal(pixel(16, 32)[3], 0);
    }));
  }
});

test('Öffnen makes a foreign picture a new artwork and leaves the one before whole; undo takes '
  + 'the new one back', () => withApp(VIEWPORTS.phone, async (app) => {
  await app.stroke(cellCenter(2, 40), cellCenter(6, 40));
  await waitUntil(async () => (await onlyArtwork(app.page)) !== null, 'the artwork is saved');
  const before = await storedLibrary(app.page);
  const [earlierId] = before.artworks.keys();

  // 320 x 480, as another program enlarges an artwork: a cell is an 8 x 8 block.
  await openWithChooser(app, 'foreign.png', picture([[5, 7, BLUE], [30, 50, GREEN]], 8));
  assert.deepEqual(Object.values(await app.cellColors([[5, 7], [30, 50], [2, 40], [6, 7]])),
    [BLUE, GREEN, COLOR.emptyCell, COLOR.emptyCell]);
  assert.equal(await noteText(app.page), IMPORTED_NOTE);
  await waitUntil(async () => (await storedLibrary(app.page)).artworks.size === 2,
    'the new artwork is saved');
  const after = await storedLibrary(app.page);
  assert.deepEqual(after.artworks.get(earlierId), before.artworks.get(earlierId),
    'the artwork before is as it was');
  const newId = [...after.artworks.keys()].find((id) => id !== earlierId);
  assert.equal(after.last, newId);
  assert.deepEqual(Object.values(documentCells(after.artworks.get(newId),
    [[5, 7], [30, 50], [2, 40], [4, 7]])), [BLUE, GREEN, CLEAR, CLEAR]);

  // Undo: the artwork before is open again, and the new one goes without a trace.
  await app.tapItem(ITEM.undo);
  assert.deepEqual(Object.values(await app.cellColors([[5, 7], [2, 40], [6, 40]])),
    [COLOR.emptyCell, COLOR.startColor, COLOR.startColor]);
  await waitUntil(async () => {
    const stored = await storedLibrary(app.page);
    return stored.artworks.size === 1 && stored.artworks.has(earlierId) &&
      stored.entries.size === 1 && stored.last === earlierId;
  }, 'the new artwork is removed');
  await app.reload();
  assert.deepEqual(Object.values(await app.cellColors([[2, 40], [6, 40], [5, 7]])),
    [COLOR.startColor, COLOR.startColor, COLOR.emptyCell]);
}));

test('a file that is no picture says so on the page and changes nothing', () => withApp(
  VIEWPORTS.phone, async (app) => {
    await app.tap(cellCenter(4, 34));
    await openWithChooser(app, 'notes.png', Buffer.from('no picture at all'));
    assert.equal(await noteText(app.page), CANNOT_OPEN_NOTE);
    const colors = await app.cellColors([[4, 34], [5, 34]]);
    assert.deepEqual(Object.values(colors), [COLOR.startColor, COLOR.emptyCell]);
    await waitUntil(async () => (await onlyArtwork(app.page)) !== null, 'the artwork is saved');
    // Undo still holds the state before the tap: the failed open took no snapshot.
    await app.tapItem(ITEM.undo);
    assert.deepEqual(await app.colorAt(cellCenter(4, 34)), COLOR.emptyCell);
  }));

describe('a PNG picture of a size that does not open says its size and the sizes that open', () => {
  const sizeNote = (name, width, height) => `„${name}“ ist ${width} × ${height} Pixel groß. ` +
    'Öffnen lassen sich Bilder von 40 × 60 Pixeln und ganze Vielfache davon bis 2560 × 3840, ' +
    'etwa 320 × 480. Das Bild bleibt, wie es ist.';
  const cases = [
    { name: 'square', width: 100, height: 100 },
    { name: 'upright, but not 2 : 3', width: 40, height: 61 },
    { name: 'a multiple beyond 64', width: 2600, height: 3900 },
  ];
  for (const c of cases) {
    test(c.name, () => withApp(VIEWPORTS.phone, async (app) => {
      const console = [];
      app.page.on('console', (message) => console.push(message.text()));
      await app.tap(cellCenter(4, 34));
      const bytes = writePng(c.width, c.height, new Uint8Array(c.width * c.height * 4));
      await openWithChooser(app, 'wrong.png', bytes);
      assert.equal(await noteText(app.page), sizeNote('wrong.png', c.width, c.height));
      // The console tells it in English.
      assert.ok(console.some((line) => line.includes(`${c.width} x ${c.height}`)),
        console.join('\n'));
      assert.deepEqual(await app.colorAt(cellCenter(4, 34)), COLOR.startColor);
    }));
  }
});

test('a PNG dropped on the page opens', () => withApp(VIEWPORTS.desktop, async (app) => {
  const bytes = [...picture([[30, 50, BLUE]])];
  await app.page.evaluate((bytes) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(bytes)], 'dropped.png', { type: 'image/png' }));
    window.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true,
                                                  cancelable: true }));
  }, bytes);
  await waitUntil(async () => {
    await app.settle();
    return (await app.colorAt(cellCenter(30, 50)))[2] === 255;
  }, 'the dropped picture shows');
  assert.deepEqual(await app.colorAt(cellCenter(30, 50)), BLUE);
}));

test('when the storage refuses to keep the artwork, painting goes on and the page says so once',
  async () => {
    // The browser's storage fails every write, as a full disk would.
    const initScript = () => {
      IDBObjectStore.prototype.put = function () {
        throw new DOMException('the disk is full', 'QuotaExceededError');
      };
    };
    const app = await App.open(session.browser, session.served.url, VIEWPORTS.phone,
      { initScript });
    try {
      await app.tap(cellCenter(1, 31));
      await waitUntil(async () => (await noteText(app.page)) === SAVED_NOTE, 'the page says so');
      await app.page.evaluate(() => { document.getElementById('note').hidden = true; });
      await app.stroke(cellCenter(2, 32), cellCenter(8, 32));
      await new Promise((resolve) => setTimeout(resolve, 1500));
      assert.equal(await noteText(app.page), null, 'said again');
      const colors = await app.cellColors([[1, 31], [2, 32], [8, 32]]);
      assert.deepEqual(Object.values(colors), [COLOR.startColor, COLOR.startColor,
        COLOR.startColor]);
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });

describe('the buttons lie beside the screen where there is room, else behind a menu button', () => {
  const cases = [
    { name: 'phone upright: in the band below', viewport: VIEWPORTS.phone, placed: 'below' },
    { name: 'wide window: in the band beside', viewport: VIEWPORTS.desktop, placed: 'beside' },
    { name: 'no band: behind the menu', viewport: VIEWPORTS.small, placed: 'menu' },
  ];
  for (const c of cases) {
    test(c.name, () => withApp(c.viewport, async (app) => {
      const seen = await app.page.evaluate(() => {
        const box = (element) => {
          const { left, top, right, bottom } = element.getBoundingClientRect();
          return { left, top, right, bottom };
        };
        const buttons = [...document.querySelectorAll('#actions button')];
        return { placed: document.getElementById('documents').className,
                 canvas: box(document.getElementById('canvas')),
                 visible: buttons.map((button) => button.checkVisibility()),
                 buttons: buttons.map(box), labels: buttons.map((button) => button.textContent) };
      });
      assert.equal(seen.placed, c.placed);
      assert.deepEqual(seen.labels,
        ['Bilder', 'Teilen', 'Zeitraffer teilen', 'Herunterladen', 'Öffnen', 'Alle sichern']);
      const all = (visible) => seen.labels.map(() => visible);
      if (c.placed === 'menu') {
        assert.deepEqual(seen.visible, all(false));
        await app.page.click('#menu');
        assert.deepEqual(await app.page.evaluate(() =>
          [...document.querySelectorAll('#actions button')].map((b) => b.checkVisibility())),
        all(true));
        return;
      }
      assert.deepEqual(seen.visible, all(true));
      const over = (b) => b.left < seen.canvas.right && b.right > seen.canvas.left &&
        b.top < seen.canvas.bottom && b.bottom > seen.canvas.top;
      for (const button of seen.buttons) {
        assert.ok(!over(button), `${JSON.stringify(button)} lies over the screen`);
        assert.ok(button.right <= c.viewport.width && button.bottom <= c.viewport.height);
      }
    }));
  }
});

// The menu button, where the buttons have no band of their own: in a band the screen leaves free
// in the top right corner, never over the screen, a target of 44 CSS pixels at least.
describe('the menu button lies beside the screen, and its menu closes as a menu does', () => {
  const box = (page, selector) => page.evaluate((selector) => {
    const { left, top, right, bottom } = document.querySelector(selector).getBoundingClientRect();
    return { left, top, right, bottom };
  }, selector);
  const overlaps = (a, b) =>
    a.left < b.right && a.right > b.left && a.top < b.bottom && a.bottom > b.top;
  const cases = [
    { name: 'a small phone', viewport: VIEWPORTS.small },
    { name: 'a tablet', viewport: { width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true } },
    { name: 'a window of 700 x 1000', viewport: { width: 700, height: 1000, deviceScaleFactor: 1,
                                                  isMobile: false } },
  ];
  for (const c of cases) {
    test(c.name, () => withApp(c.viewport, async (app) => {
      assert.equal(await app.page.evaluate(() => document.getElementById('documents').className),
        'menu');
      const menu = await box(app.page, '#menu');
      const canvas = await box(app.page, '#canvas');
      assert.ok(!overlaps(menu, canvas), `the button ${JSON.stringify(menu)} covers the screen ` +
        JSON.stringify(canvas));
      assert.ok(menu.right - menu.left >= 44 && menu.bottom - menu.top >= 44,
        `a target of ${menu.right - menu.left} x ${menu.bottom - menu.top}`);
      assert.ok(menu.left >= 0 && menu.top >= 0 && menu.right <= c.viewport.width);
      // A tap on the button shows the actions.
      await app.tap({ x: ((menu.left + menu.right) / 2 - app.rect.left) * 320 / app.rect.width,
                      y: ((menu.top + menu.bottom) / 2 - app.rect.top) * 480 / app.rect.height });
      assert.equal(await app.page.isVisible('#documents button[data-action="download"]'), true);
    }));
  }

  const isOpen = (app) => app.page.isVisible('#documents button[data-action="download"]');
  test('a touch on the artwork closes it and paints nothing; so does a click; Escape closes it',
    () => withApp(VIEWPORTS.small, async (app) => {
      await app.page.click('#menu');
      assert.equal(await isOpen(app), true);
      await app.tap(cellCenter(10, 10));
      assert.equal(await isOpen(app), false);
      assert.deepEqual(await app.colorAt(cellCenter(10, 10)), COLOR.emptyCell);
      // The next touch paints.
      await app.tap(cellCenter(10, 10));
      assert.deepEqual(await app.colorAt(cellCenter(10, 10)), COLOR.startColor);

      await app.page.click('#menu');
      const cell = app.css(cellCenter(12, 12));
      await app.page.mouse.click(cell.x, cell.y);
      await app.settle();
      assert.equal(await isOpen(app), false);
      assert.deepEqual(await app.colorAt(cellCenter(12, 12)), COLOR.emptyCell);

      // Escape closes the menu, and is no key of the program then: the question stays.
      await app.tapItem(ITEM.rubber);
      await app.tap({ x: 200, y: 400 });
      await app.page.click('#menu');
      await app.page.keyboard.press('Escape');
      await app.settle();
      assert.equal(await isOpen(app), false);
      assert.notDeepEqual(await app.colorAt({ x: 5, y: 100 }), COLOR.background, 'the question');
    }));
});
