// Zoom and pan in the browser: two fingers pinch, three fingers pan, and on a computer the wheel
// zooms about the pointer (ctrl+wheel, a touchpad pinch, about the grid's centre) and the right
// button pans, while the left button paints like one finger. The page itself never scrolls, zooms or selects under the fingers.

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { COLOR, GRID, SCREEN, VIEWPORTS, cellCenter, testSession } from './support.mjs';

const session = testSession();
const { withApp } = session;

// The empty grid's extent in framebuffer pixels, along the row and the column through the
// screen point given.
async function gridExtent(app, through = { x: 160, y: 225 }) {
  const across = await app.extentOf(COLOR.emptyCell, { row: Math.floor(through.y * app.scale) });
  const down = await app.extentOf(COLOR.emptyCell, { column: Math.floor(through.x * app.scale) });
  return { left: across[0], right: across[1] + 1, top: down[0], bottom: down[1] + 1 };
}

// The grid at start in framebuffer pixels: each edge on the whole pixel nearest to it (a half
// rounded down).
function startExtent(app) {
  const s = app.scale;
  const edge = (points) => Math.ceil(points * s - 0.5);
  return {
    left: edge(GRID.left),
    right: edge(GRID.left + GRID.columns * GRID.zoom),
    top: edge(GRID.top),
    bottom: edge(GRID.top + GRID.rows * GRID.zoom),
  };
}

// Screen points on the grey border beside the grid: the fingers paint nothing there.
const BESIDE_GRID = { left: { x: 8, y: 100 }, right: { x: 312, y: 350 }, lower: { x: 310, y: 300 } };

test('two fingers pinch the grid smaller about its centre, painting nothing',
  () => withApp(VIEWPORTS.phone, async (app) => {
    const before = await gridExtent(app);
    assert.deepEqual(before, startExtent(app));

    const a = BESIDE_GRID.left;
    const b = BESIDE_GRID.right;
    await app.down({ 1: a });
    await app.down({ 2: b });
    // Both fingers move halfway towards the centre in ten steps.
    for (let step = 1; step <= 10; ++step) {
      const t = step / 20;
      await app.move({
        1: { x: a.x + (160 - a.x) * t, y: a.y + (225 - a.y) * t },
        2: { x: b.x + (160 - b.x) * t, y: b.y + (225 - b.y) * t },
      });
    }
    await app.up(1, 2);
    await app.settle();

    const after = await gridExtent(app);
    const widthBefore = before.right - before.left;
    const ratio = (after.right - after.left) / widthBefore;
    assert.ok(ratio > 0.4 && ratio < 0.65, `the grid is ${ratio} of its width`);
    const heightRatio = (after.bottom - after.top) / (before.bottom - before.top);
    assert.ok(Math.abs(heightRatio - ratio) < 0.02, `aspect kept: ${heightRatio} vs ${ratio}`);
    const centre = 160 * app.scale;
    assert.ok(Math.abs((after.left + after.right) / 2 - centre) <= app.scale, 'centred across');
    assert.equal(await app.countColor(COLOR.startColor), 0, 'nothing painted');
  }));

describe('three fingers move the grid by the fingers\' way', () => {
  const cases = [
    { name: 'right and down', dx: 15, dy: 10 },
    { name: 'left and up', dx: -12, dy: -9 },
  ];
  for (const c of cases) {
    test(c.name, () => withApp(VIEWPORTS.tall, async (app) => {
      // At this viewport a point is one CSS pixel, so every position arrives exactly.
      assert.equal(app.rect.width, 320);
      const fingers = { 1: BESIDE_GRID.left, 2: BESIDE_GRID.right, 3: BESIDE_GRID.lower };
      for (const [id, point] of Object.entries(fingers)) await app.down({ [id]: point });
      const moved = {};
      for (const [id, point] of Object.entries(fingers)) {
        moved[id] = { x: point.x + c.dx, y: point.y + c.dy };
      }
      await app.move(moved);
      await app.up(1, 2, 3);
      await app.settle();

      const start = startExtent(app);
      const s = app.scale;
      const after = await gridExtent(app, { x: 160 + c.dx, y: 225 + c.dy });
      assert.deepEqual(after, {
        left: start.left + c.dx * s,
        right: start.right + c.dx * s,
        top: start.top + c.dy * s,
        bottom: start.bottom + c.dy * s,
      });
      assert.equal(await app.countColor(COLOR.startColor), 0, 'nothing painted');
    }));
  }
});

// The bands above and below the canvas are the phone's screen too: a finger there is a finger on
// the grey background beyond the screen's edge.
describe('a third finger beside the screen joins the pan', () => {
  const cases = [
    { name: 'in the band below, right and up', third: { x: 160, y: 500 }, dx: 14, dy: -8 },
    { name: 'in the band above, left and down', third: { x: 150, y: -40 }, dx: -10, dy: 12 },
  ];
  for (const c of cases) {
    test(c.name, () => withApp(VIEWPORTS.tall, async (app) => {
      // A point is one CSS pixel here, and the canvas has 80 CSS pixels above and below it
      // (the page's buttons take the bottom 50 of the band below).
      assert.deepEqual([app.rect.top, app.rect.width, app.rect.height], [80, 320, 480]);
      const fingers = { 1: BESIDE_GRID.left, 2: BESIDE_GRID.right, 3: c.third };
      for (const [id, point] of Object.entries(fingers)) await app.down({ [id]: point });
      const moved = {};
      for (const [id, point] of Object.entries(fingers)) {
        moved[id] = { x: point.x + c.dx, y: point.y + c.dy };
      }
      await app.move(moved);
      await app.up(1, 2, 3);
      await app.settle();

      const start = startExtent(app);
      const s = app.scale;
      assert.deepEqual(await gridExtent(app, { x: 160 + c.dx, y: 225 + c.dy }), {
        left: start.left + c.dx * s,
        right: start.right + c.dx * s,
        top: start.top + c.dy * s,
        bottom: start.bottom + c.dy * s,
      });
      assert.equal(await app.countColor(COLOR.startColor), 0, 'nothing painted');
    }));
  }
});

test('a pinch with one finger beside the screen zooms, painting only the cell the first finger landed on',
  () => withApp(VIEWPORTS.phone, async (app) => {
    const [column, row] = [10, 20];
    const start = startExtent(app);
    await app.down({ 1: cellCenter(column, row) });
    // The second finger lands in the band below the screen and moves towards the first.
    const band = { x: 200, y: 540 };
    await app.down({ 2: band });
    for (let step = 1; step <= 10; ++step) {
      await app.move({ 2: { x: band.x - 5 * step, y: band.y - 5 * step } });
    }
    await app.up(1, 2);
    await app.settle();

    const after = await gridExtent(app);
    const ratio = (after.right - after.left) / (start.right - start.left);
    assert.ok(ratio > 0.75 && ratio < 0.95, `the grid is ${ratio} of its width`);
    // One cell painted, a whole rectangle, where the first finger landed on the smaller grid.
    const cell = (after.right - after.left) / GRID.columns;
    const [left, top, right, bottom] = await app.boundsOf(COLOR.startColor);
    assert.ok(Math.abs(right - left - cell) <= 1 && Math.abs(bottom - top - cell) <= 1,
      `painted ${right - left} x ${bottom - top}, a cell is ${cell}`);
    assert.equal(await app.countColor(COLOR.startColor), (right - left) * (bottom - top));
    assert.deepEqual([Math.floor(((left + right) / 2 - after.left) / cell),
                      Math.floor(((top + bottom) / 2 - after.top) / cell)], [column, row]);
  }));

test('a finger lands where it is, to a fraction of a CSS pixel', () => withApp(VIEWPORTS.phone,
  async (app) => {
    // A tenth of a point past the corner of cell (10, 30): whole CSS pixels would make it
    // (9, 29), a point is 1.22 CSS pixels here.
    const corner = { x: GRID.left + GRID.zoom * 10, y: GRID.top + GRID.zoom * 30 };
    await app.tap({ x: corner.x + 0.1, y: corner.y + 0.1 });
    assert.deepEqual(await app.cellColors([[10, 30], [9, 29], [9, 30], [10, 29]]), {
      '10,30': COLOR.startColor, '9,29': COLOR.emptyCell, '9,30': COLOR.emptyCell,
      '10,29': COLOR.emptyCell,
    });
  }));

describe('gestures that break at their edges leave the program working', () => {
  const a = { x: 100, y: 150 };
  const b = { x: 220, y: 300 };
  const apart = { 1: { x: 90, y: 140 }, 2: { x: 230, y: 310 } };
  const cases = [
    { name: 'a pinch the browser cancels', gesture: async (app) => {
      await app.down({ 1: a });
      await app.down({ 2: b });
      await app.move(apart);
      await app.cancel();
    } },
    { name: 'a pinch that loses a finger', gesture: async (app) => {
      await app.down({ 1: a });
      await app.down({ 2: b });
      await app.move(apart);
      await app.up(2);
      await app.move({ 1: { x: 120, y: 170 } });
      await app.up(1);
    } },
    { name: 'a pinch that gains a third finger', gesture: async (app) => {
      await app.down({ 1: a });
      await app.down({ 2: b });
      await app.move(apart);
      await app.down({ 3: { x: 160, y: 100 } });
      await app.move({ 1: a, 2: b, 3: { x: 165, y: 105 } });
      await app.up(1, 2, 3);
    } },
    { name: 'two fingers on one point', gesture: async (app) => {
      await app.down({ 1: a });
      await app.down({ 2: a });
      await app.move({ 2: b });
      await app.up(1, 2);
    } },
  ];
  for (const c of cases) {
    test(c.name, () => withApp(VIEWPORTS.phone, async (app) => {
      await c.gesture(app);
      await app.settle();
      // Pinches scale the grid about the screen's middle, so the middle of the cell beside it
      // stays inside that cell: a tap there paints it.
      const cell = cellCenter(20, 30);
      assert.deepEqual(await app.colorAt(cell), COLOR.emptyCell);
      await app.tap(cell);
      assert.deepEqual(await app.colorAt(cell), COLOR.startColor);
    }));
  }
});

test('the mouse paints like one finger', () => withApp(VIEWPORTS.desktop, async (app) => {
  const from = app.css(cellCenter(4, 10));
  const to = app.css(cellCenter(4, 16));
  await app.page.mouse.move(from.x, from.y);
  await app.page.mouse.down();
  await app.page.mouse.move(to.x, to.y, { steps: 3 });
  await app.page.mouse.up();
  await app.settle();
  const colors = await app.cellColors([[4, 9], [4, 10], [4, 13], [4, 16], [4, 17], [5, 13]]);
  assert.deepEqual(colors, {
    '4,9': COLOR.emptyCell, '4,10': COLOR.startColor, '4,13': COLOR.startColor,
    '4,16': COLOR.startColor, '4,17': COLOR.emptyCell, '5,13': COLOR.emptyCell,
  });
}));

describe('the right mouse button moves the grid as far as the pointer, wherever it starts', () => {
  const cases = [
    { name: 'beside the grid', from: BESIDE_GRID.lower },
    { name: 'on the grid', from: { x: 100, y: 200 } },
  ];
  for (const c of cases) {
    test(c.name, () => withApp(VIEWPORTS.tall, async (app) => {
      const from = app.css(c.from);
      await app.page.mouse.move(from.x, from.y);
      await app.page.mouse.down({ button: 'right' });
      await app.page.mouse.move(from.x - 11, from.y + 7, { steps: 2 });
      await app.page.mouse.up({ button: 'right' });
      await app.settle();
      const start = startExtent(app);
      const s = app.scale;
      assert.deepEqual(await gridExtent(app, { x: 149, y: 232 }), {
        left: start.left - 11 * s, right: start.right - 11 * s,
        top: start.top + 7 * s, bottom: start.bottom + 7 * s,
      });
      assert.equal(await app.countColor(COLOR.startColor), 0, 'nothing painted');
    }));
  }
});

// The deltaY the page received for a wheel turn: the emulated screen's pixel ratio scales it.
async function wheelDeltaY(app, deltaY, ctrl = false) {
  await app.page.evaluate(() => window.addEventListener('wheel', (event) => {
    window.wheelDeltaY = event.deltaY;
  }, { capture: true, passive: true }));
  if (ctrl) await app.page.keyboard.down('Control');
  await app.page.mouse.wheel(0, deltaY);
  if (ctrl) await app.page.keyboard.up('Control');
  await app.settle();
  return app.page.evaluate(() => window.wheelDeltaY);
}

// The grid's edges in framebuffer pixels after a zoom by the factor about a screen point.
function zoomedExtent(app, factor, about) {
  const s = app.scale;
  const left = about.x - (about.x - GRID.left) * factor;
  const top = about.y - (about.y - GRID.top) * factor;
  return {
    left: left * s, right: (left + GRID.columns * GRID.zoom * factor) * s,
    top: top * s, bottom: (top + GRID.rows * GRID.zoom * factor) * s,
  };
}

// The edges that lie on the screen are where expected.
async function expectExtent(app, expected) {
  const after = await gridExtent(app);
  const inside = (edge) => expected[edge] > 0 &&
    expected[edge] < (edge === 'left' || edge === 'right' ? SCREEN.width : SCREEN.height) * app.scale;
  for (const edge of Object.keys(expected).filter(inside)) {
    assert.ok(Math.abs(after[edge] - expected[edge]) <= 1,
      `${edge}: ${after[edge]}, expected ${expected[edge]}`);
  }
}

describe('the wheel zooms in equal steps about the point under the pointer', () => {
  // A notch is 100 pixels of deltaY and zooms by 1.25 (up) or 0.8 (down); the page receives
  // these turns halved, at its pixel ratio of 2.
  const cases = [
    { name: 'a notch up on the grid zooms in about it', deltaY: -200, at: { x: 100, y: 150 } },
    { name: 'a notch down beside the grid zooms out about it', deltaY: 200, at: { x: 300, y: 60 } },
  ];
  for (const c of cases) {
    test(c.name, () => withApp(VIEWPORTS.small, async (app) => {
      const at = app.css(c.at);
      await app.page.mouse.move(at.x, at.y);
      const dy = await wheelDeltaY(app, c.deltaY);
      const steps = Math.trunc(-dy / 100);
      assert.notEqual(steps, 0, `a turn of ${dy} makes no step`);
      const factor = steps > 0 ? 1.25 ** steps : 0.8 ** -steps;
      await expectExtent(app, zoomedExtent(app, factor, c.at));
      // A turn back the other way brings the grid back to where it was.
      await wheelDeltaY(app, -c.deltaY);
      assert.deepEqual(await gridExtent(app), startExtent(app));
      assert.equal(await app.pageZoom(), 1, 'the page itself is not zoomed');
    }));
  }

  test('a touchpad pinch (a wheel with ctrl) zooms about the grid\'s centre',
    () => withApp(VIEWPORTS.small, async (app) => {
      const centre = app.css({ x: 160, y: 225 });
      await app.page.mouse.move(centre.x, centre.y);
      // Its deltaY is -100 ln(scale).
      const dy = await wheelDeltaY(app, 30, true);
      await expectExtent(app, zoomedExtent(app, Math.exp(-dy / 100), { x: 160, y: 225 }));
      assert.equal(await app.pageZoom(), 1, 'the page itself is not zoomed');
    }));
});

test('the page never scrolls, zooms or selects under the fingers',
  () => withApp(VIEWPORTS.phone, async (app) => {
    const styles = await app.page.evaluate(() =>
      ['html', 'body', 'canvas'].map((selector) => {
        const style = getComputedStyle(document.querySelector(selector));
        return [selector, style.touchAction, style.userSelect || style.webkitUserSelect];
      }));
    assert.deepEqual(styles, [
      ['html', 'none', 'none'], ['body', 'none', 'none'], ['canvas', 'none', 'none'],
    ]);
    // A long drag up the screen, and a two-finger spread over the toolbar.
    await app.stroke({ x: 160, y: 470 }, { x: 160, y: 300 }, { x: 160, y: 10 });
    await app.down({ 1: { x: 150, y: 465 } });
    await app.down({ 2: { x: 170, y: 465 } });
    await app.move({ 1: { x: 20, y: 465 }, 2: { x: 300, y: 465 } });
    await app.up(1, 2);
    await app.settle();
    const view = await app.page.evaluate(() => ({
      scrollX: window.scrollX, scrollY: window.scrollY, zoom: visualViewport.scale,
      selection: String(getSelection()),
    }));
    assert.deepEqual(view, { scrollX: 0, scrollY: 0, zoom: 1, selection: '' });
  }));
