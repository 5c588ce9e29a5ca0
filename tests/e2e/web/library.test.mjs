// The library of artworks as the page keeps it in IndexedDB, checked against the real storage of
// Chromium: new artworks that leave the earlier ones whole, every stroke kept through a reload
// or a crash right after the finger lifts, two tabs on one library, the artwork kept before
// there was a library, stored records that are not what they should be, the gallery's button,
// and all artworks out as one ZIP file and back in.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';
import zlib from 'node:zlib';

import {
  ALERT_BUTTON, App, COLOR, ITEM, OPTION, VIEWPORTS, cellCenter, documentCells, newPage, newTab,
  noteText, storedLibrary, testSession, waitUntil,
} from './support.mjs';
import { writePng } from './png.mjs';

const session = testSession();
const { withApp } = session;

const CLEAR = [0, 0, 0, 0];
const BLUE = [0, 0, 255, 255];
const OPENED_COPY_NOTE = 'Dieses Bild ist woanders offen. Hier malst du an einer Kopie.';
const SET_ASIDE_NOTE = 'Das gespeicherte Bild ließ sich nicht öffnen. Es ist beiseitegelegt; ein ' +
  'neues Bild beginnt.';
const CANNOT_READ_NOTE = 'Das Bild lässt sich gerade nicht lesen.';

// The cells of a stroke along a row, from one column to another.
const row = (r, from, to) => Array.from({ length: to - from + 1 }, (_, i) => [from + i, r]);

// The stroke's cells as the screen shows them: all painted, or all empty.
async function showsStroke(app, cells) {
  const colors = Object.values(await app.cellColors(cells));
  if (colors.every((c) => c.join() === COLOR.startColor.join())) return true;
  if (colors.every((c) => c.join() === COLOR.emptyCell.join())) return false;
  throw new Error(`the stroke is partly there: ${JSON.stringify(colors)}`);
}

// The same for a stored document.
function holdsStroke(bytes, cells) {
  const colors = Object.values(documentCells(bytes, cells));
  if (colors.every((c) => c.join() === COLOR.startColor.join())) return true;
  if (colors.every((c) => c.join() === CLEAR.join())) return false;
  throw new Error(`the stroke is partly stored: ${JSON.stringify(colors)}`);
}

async function strokeAlong(app, cells) {
  await app.stroke(...cells.map(([c, r]) => cellCenter(c, r)));
}

async function answerJa(app) {
  await app.tapItem(ITEM.rubber);
  await app.tap(OPTION.icon_erase_all);
  await app.tap(ALERT_BUTTON.Ja);
}

// Waits until the library holds `count` artworks, and returns it.
async function libraryOf(app, count) {
  let stored = null;
  await waitUntil(async () => {
    stored = await storedLibrary(app.page);
    return stored.artworks.size === count && stored.entries.size === count;
  }, `the library holds ${count} artworks`);
  return stored;
}

// A picture another program made: 40 x 60 pixels, the given cells coloured.
function picture(cells) {
  const rgba = new Uint8Array(40 * 60 * 4);
  for (const [column, r, color] of cells) rgba.set(color, (r * 40 + column) * 4);
  return writePng(40, 60, rgba);
}

describe('a new artwork leaves the one before whole', () => {
  const first = row(30, 5, 15);
  const second = row(40, 5, 15);

  test('"Ja", then a stroke: after a reload both are stored, the one before as it was',
    () => withApp(VIEWPORTS.phone, async (app) => {
      await strokeAlong(app, first);
      const before = await libraryOf(app, 1);
      const [earlierId] = before.artworks.keys();
      await answerJa(app);
      await strokeAlong(app, second);
      await app.reload();

      const after = await libraryOf(app, 2);
      assert.deepEqual(after.artworks.get(earlierId), before.artworks.get(earlierId));
      const newId = [...after.artworks.keys()].find((id) => id !== earlierId);
      assert.equal(after.last, newId);
      assert.equal(holdsStroke(after.artworks.get(newId), second), true);
      assert.equal(holdsStroke(after.artworks.get(newId), first), false);
      // The new artwork is the one that opens, the later one first in the gallery.
      assert.ok(after.entries.get(newId) > after.entries.get(earlierId));
      assert.equal(await showsStroke(app, second), true);
      assert.equal(await showsStroke(app, first), false);
    }));

  test('"Ja", then undo: no second artwork, the first one open again', () => withApp(
    VIEWPORTS.phone, async (app) => {
      await strokeAlong(app, first);
      const before = await libraryOf(app, 1);
      await answerJa(app);
      await app.tapItem(ITEM.undo);
      await app.reload();
      const after = await libraryOf(app, 1);
      assert.deepEqual(after.artworks, before.artworks);
      assert.equal(await showsStroke(app, first), true);
    }));
});

describe('every stroke is kept, however soon the page goes', () => {
  const cells = row(35, 8, 20);
  const path = cells.map(([c, r]) => cellCenter(c, r));

  test('a reload right after the finger lifts', () => withApp(VIEWPORTS.phone, async (app) => {
    await app.down({ 1: path[0] });
    for (const point of path.slice(1)) await app.move({ 1: point });
    await app.up(1);
    await app.reload();
    assert.equal(await showsStroke(app, cells), true);
    const stored = await libraryOf(app, 1);
    assert.equal(holdsStroke([...stored.artworks.values()][0], cells), true);
  }));

  test('a crash of the page right after the finger lifts, with no word of its going',
    () => withApp(VIEWPORTS.phone, async (app) => {
      await app.down({ 1: path[0] });
      for (const point of path.slice(1)) await app.move({ 1: point });
      await app.up(1);
      const crashed = new Promise((resolve) => app.page.once('crash', resolve));
      app.cdp.send('Page.crash').catch(() => {});
      await crashed;
      const again = await App.openTab(app.context, session.served.url);
      assert.equal(await showsStroke(again, cells), true);
      assert.deepEqual(again.errors, []);
    }));

  test('a reload while the finger still paints keeps what it painted', () => withApp(
    VIEWPORTS.phone, async (app) => {
      await app.down({ 1: path[0] });
      for (const point of path.slice(1)) await app.move({ 1: point });
      await app.settle();
      assert.equal(await showsStroke(app, cells), true);
      app.fingers.clear();
      await app.reload();
      assert.equal(await showsStroke(app, cells), true);
    }));
});

describe('two tabs on one library: the second paints a copy, neither loses a stroke', () => {
  const cases = [
    { name: 'Web Locks' },
    // A page not served securely has no Web Locks: leases in localStorage stand in.
    { name: 'leases in localStorage', initScript: () => { delete Navigator.prototype.locks; } },
  ];
  const a1 = row(30, 2, 12);
  const b1 = row(40, 2, 12);
  const a2 = row(50, 2, 12);
  for (const c of cases) {
    test(c.name, async () => {
      const first = await App.open(session.browser, session.served.url, VIEWPORTS.phone,
        { initScript: c.initScript });
      try {
        assert.equal(await first.page.evaluate(() => !!navigator.locks), !c.initScript);
        await strokeAlong(first, a1);
        const [original] = (await libraryOf(first, 1)).artworks.keys();

        const second = await App.openTab(first.context, session.served.url);
        assert.equal(await noteText(second.page), OPENED_COPY_NOTE);
        assert.equal(await showsStroke(second, a1), true);
        const copied = await libraryOf(second, 2);
        const copy = [...copied.artworks.keys()].find((id) => id !== original);
        assert.equal(holdsStroke(copied.artworks.get(copy), a1), true);

        await strokeAlong(second, b1);
        await strokeAlong(first, a2);
        await first.reload();
        await second.reload();

        // Each tab has its own artwork again, and no third one came.
        const stored = await libraryOf(first, 2);
        assert.deepEqual([a1, b1, a2].map((s) => holdsStroke(stored.artworks.get(original), s)),
          [true, false, true]);
        assert.deepEqual([a1, b1, a2].map((s) => holdsStroke(stored.artworks.get(copy), s)),
          [true, true, false]);
        assert.deepEqual(await Promise.all([a1, b1, a2].map((s) => showsStroke(first, s))),
          [true, false, true]);
        assert.deepEqual(await Promise.all([a1, b1, a2].map((s) => showsStroke(second, s))),
          [true, true, false]);
        assert.equal(await noteText(first.page), null);
        assert.equal(await noteText(second.page), null);

        // Both still write their own: a stroke in each lands there.
        await strokeAlong(first, row(55, 20, 30));
        await strokeAlong(second, row(57, 20, 30));
        await waitUntil(async () => {
          const now = await storedLibrary(first.page);
          return now.artworks.size === 2 &&
            holdsStroke(now.artworks.get(original), row(55, 20, 30)) &&
            holdsStroke(now.artworks.get(copy), row(57, 20, 30));
        }, 'each stroke is stored in its own artwork');
        const last = await storedLibrary(first.page);
        assert.equal(holdsStroke(last.artworks.get(original), row(57, 20, 30)), false);
        assert.equal(holdsStroke(last.artworks.get(copy), row(55, 20, 30)), false);
        assert.deepEqual([...first.errors, ...second.errors], []);
      } finally {
        await first.close();
      }
    });
  }
});

// Opens a page of the app's origin that is not the program, to set up its storage as an
// earlier version of the page left it: the one record of before the library.
async function profileWithEarlierRecord(value) {
  const { context, page, errors, warnings } = await newPage(session.browser, VIEWPORTS.phone);
  const blank = new URL('blank.html', session.served.url).href;
  await page.route(blank, (route) => route.fulfill(
    { contentType: 'text/html', body: '<!doctype html><link rel="icon" href="data:,">' }));
  await page.goto(blank);
  await page.evaluate((value) => new Promise((resolve, reject) => {
    const request = indexedDB.open('vorlane', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('documents');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const transaction = db.transaction('documents', 'readwrite');
      transaction.objectStore('documents').put(
        Array.isArray(value) ? new Uint8Array(value) : value, 'artwork');
      transaction.oncomplete = () => {
        db.close();
        resolve();
      };
    };
  }), value);
  return App.load(context, page, errors, warnings, session.served.url);
}

describe('the artwork kept before there was a library', () => {
  test('becomes the library\'s artwork, bit for bit, and opens', async () => {
    const earlier = picture([[7, 9, BLUE], [30, 50, BLUE]]);
    const app = await profileWithEarlierRecord([...earlier]);
    try {
      assert.deepEqual(Object.values(await app.cellColors([[7, 9], [30, 50], [8, 9]])),
        [BLUE, BLUE, COLOR.emptyCell]);
      let stored = await libraryOf(app, 1);
      const [id] = stored.artworks.keys();
      assert.deepEqual(stored.artworks.get(id), earlier);
      assert.equal(stored.last, id);
      assert.equal(stored.documents.has('artwork'), false);
      assert.equal(stored.documents.has('artwork-unreadable'), false);

      // Moved once: a reload opens the same artwork, and a stroke is kept in it.
      await app.reload();
      await strokeAlong(app, row(40, 3, 9));
      await waitUntil(async () => {
        stored = await storedLibrary(app.page);
        return stored.artworks.size === 1 && holdsStroke(stored.artworks.get(id), row(40, 3, 9));
      }, 'the stroke is kept in the artwork moved in');
      assert.deepEqual(documentCells(stored.artworks.get(id), [[7, 9]]), { '7,9': BLUE });
      assert.deepEqual(app.errors, []);
    } finally {
      await app.close();
    }
  });

  const unopenable = [
    { name: 'bytes that are no picture', value: [1, 2, 3, 4], aside: Buffer.from([1, 2, 3, 4]) },
    { name: 'a record that is no bytes', value: 'a text', aside: 'a text' },
  ];
  for (const c of unopenable) {
    test(`is set aside when it cannot be opened: ${c.name}`, async () => {
      const app = await profileWithEarlierRecord(c.value);
      try {
        assert.equal(await noteText(app.page), SET_ASIDE_NOTE);
        await waitUntil(async () => {
          const stored = await storedLibrary(app.page);
          return !stored.documents.has('artwork') && stored.documents.has('artwork-unreadable');
        }, 'it is set aside');
        assert.deepEqual((await storedLibrary(app.page)).documents.get('artwork-unreadable'),
          c.aside);
        // A new artwork begins and is kept; what was set aside stays.
        await strokeAlong(app, row(40, 3, 9));
        const stored = await libraryOf(app, 1);
        assert.equal(holdsStroke([...stored.artworks.values()][0], row(40, 3, 9)), true);
        assert.deepEqual(stored.documents.get('artwork-unreadable'), c.aside);
        assert.deepEqual(app.errors, []);
      } finally {
        await app.close();
      }
    });
  }
});

test('records that are not what they should be are left out or refused, and stay as they are',
  () => withApp(VIEWPORTS.phone, async (app) => {
    await strokeAlong(app, row(30, 4, 10));
    const [good] = (await libraryOf(app, 1)).artworks.keys();
    await app.page.evaluate(() => new Promise((resolve, reject) => {
      const request = indexedDB.open('vorlane');
      request.onerror = () => reject(request.error);
      request.onsuccess = () => {
        const db = request.result;
        const transaction = db.transaction(['artworks', 'entries', 'meta'], 'readwrite');
        const entries = transaction.objectStore('entries');
        entries.put({ id: '../../outside', changed: 9e12 });
        entries.put({ id: 'no-time', changed: 'soon' });
        entries.put({ id: 'no-document', changed: 8e12 });
        transaction.objectStore('artworks').put({ id: 'no-document', bytes: 'not bytes' });
        transaction.objectStore('meta').put('no-document', 'last');
        transaction.oncomplete = () => {
          db.close();
          sessionStorage.clear();
          resolve();
        };
      };
    }));
    await app.reload();
    // The last opened artwork holds no document: the page says so and a new artwork begins.
    assert.equal(await noteText(app.page), CANNOT_READ_NOTE);
    assert.ok(app.warnings.some((line) => line.endsWith('were left out: 2')), app.warnings.join());
    assert.equal(await showsStroke(app, row(30, 4, 10)), false);
    await strokeAlong(app, row(45, 4, 10));
    let stored = null;
    await waitUntil(async () => {
      stored = await storedLibrary(app.page);
      return stored.artworks.size === 3;
    }, 'the new artwork is stored');
    // What was there stays, also the entries left out.
    assert.deepEqual([...stored.entries.keys()].filter((id) => !stored.artworks.has(id)).sort(),
      ['../../outside', 'no-time']);
    assert.equal(holdsStroke(stored.artworks.get(good), row(30, 4, 10)), true);
    assert.deepEqual(stored.artworks.get('no-document'), { id: 'no-document', bytes: 'not bytes' });
    const made = [...stored.artworks.keys()].find(
      (id) => ![good, 'no-document', '../../outside', 'no-time'].includes(id));
    assert.equal(holdsStroke(stored.artworks.get(made), row(45, 4, 10)), true);
  }));

// The gallery's thumbnails: three columns of 80 x 120 points, 20 apart, below a bar of 44;
// a cell is 2 x 2 points.
function thumbnailCell(position, column, r) {
  const left = 20 + (position % 3) * 100;
  const top = 44 + 20 + Math.floor(position / 3) * 140;
  return { x: left + 2 * column + 1, y: top + 2 * r + 1 };
}

test('Bilder shows the gallery, whose thumbnails are read from the storage; a tap opens one',
  () => withApp(VIEWPORTS.phone, async (app) => {
    const first = row(30, 5, 15);
    const second = row(40, 5, 15);
    await strokeAlong(app, first);
    await answerJa(app);
    await strokeAlong(app, second);
    await libraryOf(app, 2);

    await app.page.click('#documents button[data-action="gallery"]');
    // The newest first: the open artwork, then the one before, read from the storage.
    await waitUntil(async () => {
      await app.settle();
      return (await app.colorAt(thumbnailCell(1, 10, 30))).join() === COLOR.startColor.join();
    }, 'the thumbnail of the artwork before shows its stroke');
    const thumbnails = await app.colorsAt([thumbnailCell(0, 10, 40), thumbnailCell(0, 10, 30),
      thumbnailCell(1, 10, 40)]);
    assert.deepEqual(thumbnails[0], COLOR.startColor);
    assert.notDeepEqual(thumbnails[1], COLOR.startColor);
    assert.notDeepEqual(thumbnails[2], COLOR.startColor);

    await app.tap(thumbnailCell(1, 20, 30));
    await waitUntil(async () => {
      await app.settle();
      return showsStroke(app, first);
    }, 'the artwork before opens');
    assert.equal(await showsStroke(app, second), false);
    await app.reload();
    assert.equal(await showsStroke(app, first), true);
    assert.equal((await storedLibrary(app.page)).artworks.size, 2);
  }));

// --- ZIP files ---

// A ZIP file made here, as another program would: entries { name, bytes, method ('stored' or
// 'deflated'), and any of crc, size (what the directory claims) }.
function zipFile(entries) {
  const locals = [];
  const directory = [];
  let offset = 0;
  for (const entry of entries) {
    const name = Buffer.from(entry.name);
    const data = entry.method === 'deflated' ? zlib.deflateRawSync(entry.bytes) : entry.bytes;
    const crc = entry.crc ?? zlib.crc32(entry.bytes);
    const size = entry.size ?? entry.bytes.length;
    const method = entry.method === 'deflated' ? 8 : 0;
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(20, 4);
    local.writeUInt16LE(method, 8);
    local.writeUInt32LE(crc, 14);
    local.writeUInt32LE(data.length, 18);
    local.writeUInt32LE(size, 22);
    local.writeUInt16LE(name.length, 26);
    locals.push(local, name, data);
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0);
    central.writeUInt16LE(20, 4);
    central.writeUInt16LE(20, 6);
    central.writeUInt16LE(method, 10);
    central.writeUInt32LE(crc, 16);
    central.writeUInt32LE(data.length, 20);
    central.writeUInt32LE(size, 24);
    central.writeUInt16LE(name.length, 28);
    central.writeUInt32LE(offset, 42);
    directory.push(central, name);
    offset += 30 + name.length + data.length;
  }
  const directorySize = directory.reduce((sum, part) => sum + part.length, 0);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(directorySize, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, ...directory, end]);
}

async function openFile(app, name, buffer, mimeType = 'application/zip') {
  await app.page.evaluate(() => { document.getElementById('note').hidden = true; });
  const [chooser] = await Promise.all([
    app.page.waitForEvent('filechooser'),
    app.page.click('#documents button[data-action="open"]'),
  ]);
  await chooser.setFiles({ name, mimeType, buffer });
}

// Python's zipfile, as another program reads the file: each entry's name and bytes, its CRC
// checked.
function readWithPython(file) {
  const script = 'import json, sys, zipfile\n' +
    'z = zipfile.ZipFile(sys.argv[1])\n' +
    'assert z.testzip() is None\n' +
    'print(json.dumps([[i.filename, i.compress_type, z.read(i).hex()] for i in z.infolist()]))\n';
  return JSON.parse(execFileSync('python3', ['-c', script, file], { encoding: 'utf8' }));
}

test('Alle sichern writes every artwork into one ZIP file, and Öffnen of it in a fresh profile '
  + 'brings each back bit for bit, in the order of the gallery', async () => {
  const app = await App.open(session.browser, session.served.url, VIEWPORTS.phone);
  const zipPath = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'vorlane-zip-')), 'all.zip');
  let fresh = null;
  try {
    await strokeAlong(app, row(30, 5, 15));
    await answerJa(app);
    await strokeAlong(app, row(40, 5, 15));
    await openFile(app, 'blue.png', picture([[3, 3, BLUE]]), 'image/png');
    await libraryOf(app, 3);
    await strokeAlong(app, row(50, 5, 15));
    let stored = null;
    await waitUntil(async () => {
      stored = await storedLibrary(app.page);
      return holdsStroke(stored.artworks.get(stored.last), row(50, 5, 15));
    }, 'the last stroke is stored');

    const [download] = await Promise.all([
      app.page.waitForEvent('download'),
      app.page.click('#documents button[data-action="saveAll"]'),
    ]);
    assert.match(download.suggestedFilename(), /^vorlane-\d{4}-\d\d-\d\d\.zip$/);
    await download.saveAs(zipPath);
    const entries = readWithPython(zipPath);
    assert.deepEqual(entries.map(([name, method]) => [name, method]),
      [...stored.entries].sort((a, b) => a[1] - b[1]).map(([id]) => [`${id}.png`, 0]));
    for (const [name, , hex] of entries) {
      assert.deepEqual(Buffer.from(hex, 'hex'), stored.artworks.get(name.slice(0, -4)), name);
    }
    assert.equal(stored.artworks.size, 3);

    fresh = await App.open(session.browser, session.served.url, VIEWPORTS.phone);
    await openFile(fresh, 'all.zip', fs.readFileSync(zipPath));
    await waitUntil(async () => (await noteText(fresh.page)) === '„all.zip“ – geöffnete Bilder: 3',
      'the page says how many pictures it opened');
    const restored = await libraryOf(fresh, 3);
    const inOrder = (library) => [...library.entries].sort((a, b) => a[1] - b[1])
      .map(([id]) => library.artworks.get(id));
    assert.deepEqual(inOrder(restored), inOrder(stored));
    // The newest is open, and a reload keeps them all.
    await fresh.reload();
    assert.equal(await showsStroke(fresh, row(50, 5, 15)), true);
    assert.deepEqual(inOrder(await libraryOf(fresh, 3)), inOrder(stored));
    assert.deepEqual([...app.errors, ...fresh.errors], []);
  } finally {
    await app.close();
    await fresh?.close();
    fs.rmSync(path.dirname(zipPath), { recursive: true, force: true });
  }
});

describe('a ZIP file is outside data: only what it should hold becomes an artwork', () => {
  const good = picture([[1, 1, BLUE]]);
  const large = Buffer.concat([picture([[2, 2, BLUE]]), Buffer.alloc(1024 * 1024)]);
  const note = (opened, skipped) =>
    `„pictures.zip“ – geöffnete Bilder: ${opened}` + (skipped ? `, übersprungen: ${skipped}` : '');
  const cases = [
    { name: 'names are never paths, folders are no pictures, deflated entries open',
      entries: [{ name: '../../outside.png', bytes: good }, { name: 'folder/' , bytes: Buffer.alloc(0) },
                { name: '/root/deflated.png', bytes: good, method: 'deflated' }],
      note: note(2, 0), artworks: 2 },
    { name: 'an entry over 1 MiB is left out',
      entries: [{ name: 'large.png', bytes: large }, { name: 'good.png', bytes: good }],
      note: note(1, 1), artworks: 1 },
    { name: 'an entry that inflates beyond what the directory claims is left out',
      entries: [{ name: 'bomb.png', bytes: large, method: 'deflated', size: good.length },
                { name: 'good.png', bytes: good }],
      note: note(1, 1), artworks: 1 },
    { name: 'an entry that fails its CRC is left out',
      entries: [{ name: 'damaged.png', bytes: good, crc: 12345 }, { name: 'good.png', bytes: good }],
      note: note(1, 1), artworks: 1 },
    { name: 'files that are no pictures are left out',
      entries: [{ name: 'notes.txt', bytes: Buffer.from('no picture') },
                { name: 'fake.png', bytes: Buffer.concat([good.subarray(0, 8), Buffer.from('x')]) }],
      note: note(0, 2), artworks: 0 },
    { name: 'more than 10,000 entries are refused whole',
      entries: Array.from({ length: 10001 }, (_, i) => ({ name: `${i}.png`, bytes: good })),
      note: '„pictures.zip“ enthält mehr als 10.000 Dateien und wird nicht geöffnet. Die Bilder ' +
        'bleiben, wie sie sind.',
      artworks: 0 },
    { name: 'a file cut short is no ZIP file',
      file: () => zipFile([{ name: 'good.png', bytes: good }]).subarray(0, 60),
      note: '„pictures.zip“ ließ sich nicht lesen. Das Bild bleibt, wie es ist.', artworks: 0 },
  ];
  for (const c of cases) {
    test(c.name, () => withApp(VIEWPORTS.phone, async (app) => {
      await strokeAlong(app, row(30, 5, 15));
      const before = await libraryOf(app, 1);
      await openFile(app, 'pictures.zip', c.file ? c.file() : zipFile(c.entries));
      await waitUntil(async () => (await noteText(app.page)) === c.note, 'the page says so', 30000);
      const after = await libraryOf(app, 1 + c.artworks);
      for (const [id, bytes] of before.artworks) assert.deepEqual(after.artworks.get(id), bytes);
      for (const [id, bytes] of after.artworks) {
        if (!before.artworks.has(id)) {
          assert.equal(documentCells(bytes, [[1, 1]])['1,1'].join(), BLUE.join());
        }
      }
    }));
  }
});
