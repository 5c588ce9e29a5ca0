// Painting in the browser with real touches: strokes, the colour picker, the new-artwork
// question with undo, and the deepest flood fill.

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import {
  ALERT_BUTTON, App, COLOR, GRID, ITEM, OPTION, VIEWPORTS, cellCenter, paletteTable, testSession,
} from './support.mjs';

const session = testSession();
const { withApp } = session;

async function waitUntil(condition, timeout = 10000) {
  const end = Date.now() + timeout;
  while (!(await condition())) {
    if (Date.now() > end) throw new Error('timed out waiting');
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// An empty cell under the question's dark veil.
const DIMMED_EMPTY_CELL = [45, 45, 45, 255];

const row = (r, from, to) => Array.from({ length: to - from + 1 }, (_, i) => [from + i, r]);
const column = (c, from, to) => Array.from({ length: to - from + 1 }, (_, i) => [c, from + i]);

describe('a one-finger stroke paints the cells under it', () => {
  const cases = [
    { name: 'across, phone upright', viewport: VIEWPORTS.phone,
      path: [[3, 5], [6, 5], [9, 5], [12, 5]], painted: row(5, 3, 12),
      untouched: [[2, 5], [13, 5], [3, 4], [12, 6]] },
    { name: 'down, wide window', viewport: VIEWPORTS.desktop,
      path: [[30, 40], [30, 47], [30, 55]], painted: column(30, 40, 55),
      untouched: [[30, 39], [30, 56], [29, 45], [31, 45]] },
    { name: 'a tap, small phone', viewport: VIEWPORTS.small,
      path: [[0, 59]], painted: [[0, 59]], untouched: [[1, 59], [0, 58]] },
  ];
  for (const c of cases) {
    test(c.name, () => withApp(c.viewport, async (app) => {
      await app.stroke(...c.path.map(([col, r]) => cellCenter(col, r)));
      const colors = await app.cellColors([...c.painted, ...c.untouched]);
      for (const [col, r] of c.painted) {
        assert.deepEqual(colors[`${col},${r}`], COLOR.startColor, `cell ${col},${r} painted`);
      }
      for (const [col, r] of c.untouched) {
        assert.deepEqual(colors[`${col},${r}`], COLOR.emptyCell, `cell ${col},${r} untouched`);
      }
    }));
  }
});

test('the palette picks the drawing colour', () => withApp(VIEWPORTS.phone, async (app) => {
  const [paletteColumn, paletteRow] = [5, 9];
  const expected = [...paletteTable()[paletteRow * 16 + paletteColumn], 255];

  await app.tapItem(ITEM.palette);
  const entry = { x: paletteColumn * 20 + 10, y: 110 + paletteRow * 20 + 10 };
  await app.down({ 1: entry });
  await app.settle();
  assert.deepEqual(await app.colorAt({ x: 160, y: 55 }), expected, 'the preview shows the pick');
  await app.up(1);
  await app.settle();
  // The picker has closed: the grid shows again, and a stroke paints in the picked colour.
  assert.deepEqual(await app.colorAt(cellCenter(20, 30)), COLOR.emptyCell);
  await app.stroke(cellCenter(10, 20), cellCenter(14, 20));
  const colors = await app.cellColors(row(20, 10, 14));
  for (const color of Object.values(colors)) assert.deepEqual(color, expected);
}));

// The palette is decoded once the first frame is out: when the browser is idle, or at the first
// input, which may open the picker before that. Either way the picker shows every colour whole.
describe('the colour picker shows the whole palette', () => {
  const cases = [
    { name: 'decoded in idle time', initScript: undefined },
    { name: 'opened before any idle time',
      initScript: () => { window.requestIdleCallback = () => 0; } },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const app = await App.open(session.browser, session.served.url, VIEWPORTS.phone,
        { initScript: c.initScript });
      try {
        await app.tapItem(ITEM.palette);
        const table = paletteTable();
        const centres = table.map((_, i) => ({ x: (i % 16) * 20 + 10,
                                                y: 110 + Math.floor(i / 16) * 20 + 10 }));
        const shown = await app.colorsAt(centres);
        assert.deepEqual(shown, table.map((rgb) => [...rgb, 255]));
        assert.deepEqual(app.errors, []);
      } finally {
        await app.close();
      }
    });
  }
});

describe('the new-artwork question', () => {
  const cases = [
    { answer: 'Ja', strokeAfterAnswer: COLOR.emptyCell },
    { answer: 'Abbrechen', strokeAfterAnswer: COLOR.startColor },
  ];
  for (const c of cases) {
    test(`answered "${c.answer}", then undo`, () => withApp(VIEWPORTS.phone, async (app) => {
      const stroke = row(30, 5, 25);
      await app.stroke(cellCenter(5, 30), cellCenter(25, 30));
      await app.tapItem(ITEM.rubber);
      await app.tap(OPTION.icon_erase_all);
      // The question covers the screen: its panel is light where the grid was dark.
      const panel = await app.colorAt({ x: 160, y: 200 });
      assert.ok(panel[0] > 200 && panel[1] > 200 && panel[2] > 200, `alert panel ${panel}`);
      // Around it the screen is dimmed, and the option row has gone all the way.
      assert.deepEqual(await app.colorAt(OPTION.icon_erase_all), DIMMED_EMPTY_CELL);
      // Its words are there once the fonts have come: dark strokes in the title line.
      const titleLine = Array.from({ length: 238 }, (_, i) => ({ x: 41 + i, y: 190 }));
      await waitUntil(async () =>
        (await app.colorsAt(titleLine)).some(([r, g, b]) => r + g + b < 150));

      await app.tap(ALERT_BUTTON[c.answer]);
      let colors = await app.cellColors(stroke);
      for (const color of Object.values(colors)) assert.deepEqual(color, c.strokeAfterAnswer);

      await app.tapItem(ITEM.undo);
      colors = await app.cellColors(stroke);
      for (const color of Object.values(colors)) assert.deepEqual(color, COLOR.startColor);
    }));
  }
});

// Runs in the page before the program: the page's network is cut the moment the first frame is
// on the canvas, and after every frame put on the canvas, it notes whether the question's light
// panel is there and how many dark pixels (its words) its title line has.
function recordQuestionFrames() {
  const cut = () => window.Module?.shownFirstFrame === true;
  const fetchBefore = window.fetch;
  window.fetch = (...args) =>
    cut() ? Promise.reject(new TypeError('the network is cut')) : fetchBefore(...args);
  const openBefore = XMLHttpRequest.prototype.open;
  XMLHttpRequest.prototype.open = function (...args) {
    if (cut()) throw new TypeError('the network is cut');
    return openBefore.apply(this, args);
  };
  window.questionFrames = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    const scale = this.canvas.width / 320;
    const [r, g, b] = this.getImageData(Math.floor(160 * scale), Math.floor(200 * scale), 1, 1).data;
    if (r > 200 && g > 200 && b > 200) {
      const line = this.getImageData(Math.floor(41 * scale), Math.floor(190 * scale),
                                     Math.floor(238 * scale), 1).data;
      let dark = 0;
      for (let i = 0; i < line.length; i += 4) {
        if (line[i] + line[i + 1] + line[i + 2] < 150) ++dark;
      }
      window.questionFrames.push(dark);
    }
  };
}

test('the question has its words in the first frame it shows, with the network gone', async () => {
  const app = await App.open(session.browser, session.served.url, VIEWPORTS.phone,
    { initScript: recordQuestionFrames });
  try {
    await app.context.setOffline(true);
    await app.stroke(cellCenter(5, 30), cellCenter(9, 30));
    await app.tapItem(ITEM.rubber);
    await app.tap(OPTION.icon_erase_all);
    const frames = await app.page.evaluate(() => window.questionFrames);
    assert.ok(frames.length > 0, 'the question was shown');
    assert.ok(frames.every((dark) => dark > 0), `dark pixels in the title line: ${frames}`);
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});

test('a flood fill of the empty grid from the top-left cell fills every cell',
  () => withApp(VIEWPORTS.phone, async (app) => {
    await app.tapItem(ITEM.fill); // the fill options open; flood fill is the tool
    await app.tap(cellCenter(0, 0));
    const cells = [];
    for (let r = 0; r < GRID.rows; ++r) cells.push(...row(r, 0, GRID.columns - 1));
    const colors = await app.cellColors(cells);
    const unfilled = Object.entries(colors).filter(([, color]) =>
      color.join() !== COLOR.startColor.join());
    assert.deepEqual(unfilled, [], 'cells left unfilled');
    // The program goes on working: undo brings back the empty grid.
    await app.tapItem(ITEM.undo);
    assert.deepEqual(await app.colorAt(cellCenter(0, 0)), COLOR.emptyCell);
    assert.deepEqual(await app.colorAt(cellCenter(39, 59)), COLOR.emptyCell);
  }));
