// Keys on a computer: each does what its toolbar item or answer does, the page keeps the keys the
// program does not take, keys typed into the page's own fields stay there, and the page's buttons
// keep no keys from the program once clicked.

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import {
  COLOR, GRID, OPTION, VIEWPORTS, cellCenter, testSession, waitUntil,
} from './support.mjs';

const session = testSession();
const { withApp } = session;

// Presses a key (a playwright key name, with its modifiers) and tells whether the page's
// default of the last keydown, the key's own after its modifiers', was prevented.
async function press(app, key) {
  await app.page.evaluate(() => {
    window.keyPrevented = null;
    if (window.watchingKeys) return;
    window.watchingKeys = true;
    window.addEventListener('keydown', (event) => {
      window.keyPrevented = event.defaultPrevented;
    });
  });
  await app.page.keyboard.press(key);
  await app.settle();
  return app.page.evaluate(() => window.keyPrevented);
}

test('keys undo, zoom and answer the question', () => withApp(VIEWPORTS.desktop, async (app) => {
  await app.stroke(cellCenter(4, 10), cellCenter(4, 14));
  assert.deepEqual(await app.colorAt(cellCenter(4, 12)), COLOR.startColor);
  assert.equal(await press(app, 'Control+z'), true);
  assert.deepEqual(await app.colorAt(cellCenter(4, 12)), COLOR.emptyCell);

  // Not the program's while no question is shown: the page keeps them.
  assert.equal(await press(app, 'Escape'), false);
  assert.equal(await press(app, 'Control+s'), false);
  assert.equal(await press(app, 'x'), false);

  // + zooms one step of 1.25 about the grid's centre: its left edge from 20 to -15 points.
  assert.equal(await press(app, '+'), true);
  assert.deepEqual(await app.colorAt({ x: 1, y: 225 }), COLOR.emptyCell);
  assert.equal(await press(app, '-'), true);
  assert.deepEqual(await app.colorAt({ x: GRID.left - 1, y: 225 }), COLOR.background);

  // The rubber's row by its key, its new-artwork button by a tap, then Return for "Ja".
  await app.stroke(cellCenter(8, 10), cellCenter(8, 14));
  assert.equal(await press(app, 'e'), true);
  await app.tap(OPTION.icon_erase_all);
  assert.notDeepEqual(await app.colorAt({ x: 5, y: 100 }), COLOR.background, 'the question dims');
  assert.equal(await press(app, 'b'), true, 'taken while the question is shown');
  assert.equal(await press(app, 'Enter'), true);
  assert.deepEqual(await app.colorAt({ x: 5, y: 100 }), COLOR.background);
  assert.deepEqual(await app.colorAt(cellCenter(8, 12)), COLOR.emptyCell);
}));

test('keys typed into a control of the page are the page\'s', () => withApp(VIEWPORTS.desktop,
  async (app) => {
    await app.page.evaluate(() => {
      const field = document.createElement('input');
      field.id = 'field';
      document.body.append(field);
      field.focus();
    });
    assert.equal(await press(app, 'p'), false);
    assert.equal(await app.page.evaluate(() => document.getElementById('field').value), 'p');
    assert.deepEqual(await app.colorAt({ x: 5, y: 100 }), COLOR.background, 'no picker opened');
  }));

// After a click on each of the page's buttons the keys still reach the program: Ctrl+Z undoes the
// stroke painted before, and Return does not press the button again. Bilder shows the gallery,
// left with a tap on its Malen, which also takes the focus.
describe('keys reach the program after a click on a page button', () => {
  const MALEN = { x: 280, y: 22 };
  const cases = [
    { name: 'Bilder', action: 'gallery', after: (app) => app.tap(MALEN) },
    { name: 'Teilen', action: 'share', download: true },
    { name: 'Herunterladen', action: 'download', download: true },
    { name: 'Öffnen', action: 'open', chooser: true },
    { name: 'Alle sichern', action: 'saveAll', download: true },
    { name: '⋯, then Herunterladen', viewport: VIEWPORTS.small, menu: true, action: 'download',
      download: true },
  ];
  for (const c of cases) {
    test(c.name, () => withApp(c.viewport ?? VIEWPORTS.desktop, async (app) => {
      const downloads = [];
      app.page.on('download', (download) => downloads.push(download.suggestedFilename()));
      await app.stroke(cellCenter(4, 10), cellCenter(4, 14));
      if (c.menu) await app.page.click('#menu');
      const button = `#documents button[data-action="${c.action}"]`;
      if (c.chooser) {
        await Promise.all([app.page.waitForEvent('filechooser'), app.page.click(button)]);
      } else {
        await app.page.click(button);
      }
      if (c.download) await waitUntil(() => downloads.length === 1, 'the file is downloaded');
      await c.after?.(app);
      await app.settle();
      assert.equal(await press(app, 'Enter'), false, 'Return is no key of the program here');
      assert.equal(await press(app, 'Control+z'), true);
      assert.deepEqual(await app.colorAt(cellCenter(4, 12)), COLOR.emptyCell);
      // Return pressed no button: nothing more was downloaded.
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.equal(downloads.length, c.download ? 1 : 0);
    }));
  }

  test('a page button reached with Tab keeps the focus, and Return presses it',
    () => withApp(VIEWPORTS.desktop, async (app) => {
      const downloads = [];
      app.page.on('download', (download) => downloads.push(download.suggestedFilename()));
      await app.page.focus('#documents button[data-action="download"]');
      await app.page.keyboard.press('Enter');
      await waitUntil(() => downloads.length === 1, 'the file is downloaded');
      // A click on the screen takes the focus; P then opens the colour picker.
      await app.page.mouse.click(app.css({ x: 300, y: 100 }).x, app.css({ x: 300, y: 100 }).y);
      assert.equal(await app.page.evaluate(() => document.activeElement === document.body), true);
      assert.equal(await press(app, 'p'), true);
    }));
});
