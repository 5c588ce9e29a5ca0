// The timelapse in the browser: Zeitraffer teilen makes the open artwork's timelapse, a GIF
// named after the artwork (headless Chromium shares no files, so it is downloaded), and the
// browser's own decoder shows it: it loops forever, holds the finished picture 2 s at the end,
// and its last frame is the enlarged copy of the artwork pixel for pixel.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';

import { VIEWPORTS, cellCenter, storedLibrary, testSession, waitUntil } from './support.mjs';
import { parsePng } from './png.mjs';

const session = testSession();
const { withApp } = session;

async function downloaded(app, action) {
  const [download] = await Promise.all([
    app.page.waitForEvent('download'),
    app.page.click(`#documents button[data-action="${action}"]`),
  ]);
  return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
}

// What the browser's ImageDecoder shows of an animation: its frames' count, durations (ms),
// repetitions, and the last frame's pixels.
function decodeInPage(page, bytes, type) {
  return page.evaluate(async ({ data, type }) => {
    const decoder = new ImageDecoder({ data: new Uint8Array(data), type });
    await decoder.completed;
    await decoder.tracks.ready;
    const track = decoder.tracks.selectedTrack;
    const durations = [];
    let last = null;
    for (let index = 0; index < track.frameCount; ++index) {
      const { image } = await decoder.decode({ frameIndex: index });
      durations.push(image.duration / 1000);
      if (index === track.frameCount - 1) {
        const canvas = new OffscreenCanvas(image.displayWidth, image.displayHeight);
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        last = [...context.getImageData(0, 0, canvas.width, canvas.height).data];
      }
      image.close();
    }
    return { frames: track.frameCount, repetitions: track.repetitionCount, durations, last };
  }, { data: [...bytes], type });
}

test('Zeitraffer teilen gives a GIF of the artwork being painted that ends in its copy',
  () => withApp(VIEWPORTS.phone, async (app) => {
    await app.stroke(cellCenter(3, 5), cellCenter(12, 5));
    await app.tap(cellCenter(20, 30));
    await app.stroke(cellCenter(5, 40), cellCenter(5, 50));
    await waitUntil(async () => (await storedLibrary(app.page)).artworks.size === 1,
      'the artwork is saved');
    const [id] = (await storedLibrary(app.page)).artworks.keys();

    const timelapse = await downloaded(app, 'timelapse');
    assert.equal(timelapse.name, `vorlane-${id}-timelapse.gif`);
    const shown = await decodeInPage(app.page, timelapse.bytes, 'image/gif');
    assert.ok(shown.frames >= 4, `${shown.frames} frames`);
    assert.equal(shown.repetitions, Infinity);
    assert.equal(shown.durations.at(-1), 2000);
    const total = shown.durations.reduce((sum, duration) => sum + duration, 0);
    assert.ok(total >= 7000 && total <= 17000, `${total} ms in all`);

    const copy = parsePng((await downloaded(app, 'download')).bytes);
    assert.deepEqual([copy.width, copy.height], [320, 480]);
    let differing = 0;
    for (let at = 0; at < copy.rgba.length; at += 4) {
      const clear = copy.rgba[at + 3] === 0 && shown.last[at + 3] === 0;
      if (!clear && [0, 1, 2, 3].some((i) => copy.rgba[at + i] !== shown.last[at + i])) {
        ++differing;
      }
    }
    assert.equal(differing, 0, 'pixels of the last frame differ from the copy');
  }));
