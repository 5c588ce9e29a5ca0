// The artwork kept in the browser: restored after a reload, downloaded and shared as an enlarged
// PNG, opened with the file chooser or dropped on the page, set aside when the stored record is
// broken, and painting that goes on when the storage refuses to keep it.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import { describe, test } from 'node:test';

import { App, COLOR, ITEM, VIEWPORTS, cellCenter, testSession } from './support.mjs';
import { parsePng, writePng } from './png.mjs';

const session = testSession();
const { withApp } = session;

const SAVED_NOTE = 'Das Bild kann gerade nicht gespeichert werden. Malen geht weiter; Speichern ' +
  'wird alle paar Sekunden wieder versucht.';
const CANNOT_OPEN_NOTE = 'Die Datei ist kein Bild, das sich öffnen lässt. Das Bild bleibt, wie es ist.';
const SET_ASIDE_NOTE = 'Das gespeicherte Bild ließ sich nicht öffnen. Es ist beiseitegelegt; ein ' +
  'neues Bild beginnt.';

async function waitUntil(condition, what, timeout = 10000) {
  const end = Date.now() + timeout;
  while (!(await condition())) {
    if (Date.now() > end) throw new Error(`timed out waiting until ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// The stored records by key, each as its length (or null when there is none).
function storedLengths(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('vorlane', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('documents');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const store = db.transaction('documents').objectStore('documents');
      const lengths = {};
      for (const key of ['artwork', 'artwork-unreadable']) {
        const get = store.get(key);
        get.onsuccess = () => { lengths[key] = get.result ? get.result.length : null; };
      }
      store.transaction.oncomplete = () => {
        db.close();
        resolve(lengths);
      };
    };
  }));
}

const isSaved = async (app) => (await storedLengths(app.page)).artwork !== null;

async function noteText(page) {
  return page.evaluate(() => {
    const note = document.getElementById('note');
    return note.hidden ? null : note.textContent;
  });
}

// A picture another program made: 40 x 60 pixels, one blue pixel at (column, row), the rest
// transparent.
function bluePicture(column, row) {
  const rgba = new Uint8Array(40 * 60 * 4);
  rgba.set([0, 0, 255, 255], (row * 40 + column) * 4);
  return writePng(40, 60, rgba);
}
const BLUE = [0, 0, 255, 255];

async function openWithChooser(app, name, buffer) {
  const [chooser] = await Promise.all([
    app.page.waitForEvent('filechooser'),
    app.page.click('#documents button[data-action="open"]'),
  ]);
  await chooser.setFiles({ name, mimeType: 'image/png', buffer });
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
    await waitUntil(() => isSaved(app), 'the artwork is saved');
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
      const { name, png } = await downloaded(app, action);
      assert.equal(name, 'artwork-x8.png');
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

test('Öffnen loads a PNG as the artwork, in one step undo takes back', () => withApp(
  VIEWPORTS.phone, async (app) => {
    await app.tap(cellCenter(0, 0));
    await openWithChooser(app, 'blue.png', bluePicture(5, 7));
    let colors = await app.cellColors([[5, 7], [0, 0], [6, 7]]);
    assert.deepEqual(Object.values(colors), [BLUE, COLOR.emptyCell, COLOR.emptyCell]);
    assert.equal(await noteText(app.page), null);
    // Kept like any change.
    await waitUntil(async () => (await storedLengths(app.page)).artwork > 0, 'it is saved');

    await app.tapItem(ITEM.undo);
    colors = await app.cellColors([[5, 7], [0, 0]]);
    assert.deepEqual(Object.values(colors), [COLOR.emptyCell, COLOR.startColor]);
  }));

test('a file that is no picture says so on the page and changes nothing', () => withApp(
  VIEWPORTS.phone, async (app) => {
    await app.tap(cellCenter(4, 4));
    await openWithChooser(app, 'notes.png', Buffer.from('no picture at all'));
    assert.equal(await noteText(app.page), CANNOT_OPEN_NOTE);
    const colors = await app.cellColors([[4, 4], [5, 4]]);
    assert.deepEqual(Object.values(colors), [COLOR.startColor, COLOR.emptyCell]);
    // Undo still holds the state before the tap: the failed open took no snapshot.
    await app.tapItem(ITEM.undo);
    assert.deepEqual(await app.colorAt(cellCenter(4, 4)), COLOR.emptyCell);
  }));

test('a PNG dropped on the page opens', () => withApp(VIEWPORTS.desktop, async (app) => {
  const bytes = [...bluePicture(30, 50)];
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

test('a stored record that cannot be opened is set aside and a new artwork begins', () => withApp(
  VIEWPORTS.phone, async (app) => {
    await app.page.evaluate(() => vorlaneArtwork.write(new Uint8Array([1, 2, 3, 4])));
    await waitUntil(async () => (await storedLengths(app.page)).artwork === 4, 'it is stored');
    await app.reload();
    assert.equal(await noteText(app.page), SET_ASIDE_NOTE);
    await waitUntil(async () => {
      const lengths = await storedLengths(app.page);
      return lengths.artwork === null && lengths['artwork-unreadable'] === 4;
    }, 'the broken record is set aside');
    // Painting goes on and is kept in its place.
    await app.tap(cellCenter(1, 1));
    await waitUntil(() => isSaved(app), 'the new artwork is saved');
    assert.equal((await storedLengths(app.page))['artwork-unreadable'], 4);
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
      await app.tap(cellCenter(1, 1));
      await waitUntil(async () => (await noteText(app.page)) === SAVED_NOTE, 'the page says so');
      await app.page.evaluate(() => { document.getElementById('note').hidden = true; });
      await app.stroke(cellCenter(2, 2), cellCenter(8, 2));
      await new Promise((resolve) => setTimeout(resolve, 1500));
      assert.equal(await noteText(app.page), null, 'said again');
      const colors = await app.cellColors([[1, 1], [2, 2], [8, 2]]);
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
      assert.deepEqual(seen.labels, ['Teilen', 'Herunterladen', 'Öffnen']);
      if (c.placed === 'menu') {
        assert.deepEqual(seen.visible, [false, false, false]);
        await app.page.click('#menu');
        assert.deepEqual(await app.page.evaluate(() =>
          [...document.querySelectorAll('#actions button')].map((b) => b.checkVisibility())),
        [true, true, true]);
        return;
      }
      assert.deepEqual(seen.visible, [true, true, true]);
      const over = (b) => b.left < seen.canvas.right && b.right > seen.canvas.left &&
        b.top < seen.canvas.bottom && b.bottom > seen.canvas.top;
      for (const button of seen.buttons) {
        assert.ok(!over(button), `${JSON.stringify(button)} lies over the screen`);
        assert.ok(button.right <= c.viewport.width && button.bottom <= c.viewport.height);
      }
    }));
  }
});
