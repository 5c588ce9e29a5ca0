#!/usr/bin/env node
// Writes the program's pictures anew for the browser's download: the same pixels, compressed as
// tightly as zlib can. The pictures come with a quick compressor that leaves much of their size
// on the table, and data that is compressed already does not shrink again on the wire.
//
//   node repack_png.mjs OUT_DIR PICTURE...
//
// OUT_DIR ends up holding these pictures and nothing else.
// A picture of 8-bit samples that is not interlaced gets the filters of its rows chosen anew
// (each row's own, or one filter for every row, whichever compresses best) and one IDAT chunk;
// its other chunks stay as they are, and so does any other picture. What is written is read back
// and compared with the picture's rows first.

import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { SIGNATURE, chunkBytes, crc32, predicted, unfiltered } from './png_file.mjs';

const CHANNELS = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }; // colour type -> bytes per pixel at 8 bits

// The chunks of a PNG file, each checked against its checksum.
function chunksOf(file, name) {
  if (!file.subarray(0, 8).equals(SIGNATURE)) throw new Error(`${name}: not a PNG file`);
  const chunks = [];
  for (let at = 8; at < file.length;) {
    const length = at + 12 <= file.length ? file.readUInt32BE(at) : Infinity;
    if (at + 12 + length > file.length) throw new Error(`${name}: the file is cut short`);
    const type = file.toString('latin1', at + 4, at + 8);
    if (crc32(file.subarray(at + 4, at + 8 + length)) !== file.readUInt32BE(at + 8 + length)) {
      throw new Error(`${name}: a damaged chunk (bad checksum) in ${type}`);
    }
    chunks.push({ type, data: file.subarray(at + 8, at + 8 + length) });
    at += 12 + length;
  }
  return chunks;
}

// Image data of `rows`, every row filtered with `filter`.
function filtered(rows, filter, step) {
  const stride = rows[0].length;
  const out = Buffer.alloc(rows.length * (stride + 1));
  let above = Buffer.alloc(stride);
  rows.forEach((row, y) => {
    out[y * (stride + 1)] = filter;
    for (let i = 0; i < stride; ++i) {
      out[y * (stride + 1) + 1 + i] = (row[i] - predicted(filter, row, above, i, step)) & 0xff;
    }
    above = row;
  });
  return out;
}

function repacked(file, name) {
  const chunks = chunksOf(file, name);
  const header = chunks[0]?.type === 'IHDR' ? chunks[0].data : null;
  if (!header) throw new Error(`${name}: the picture header (IHDR) is missing`);
  const width = header.readUInt32BE(0);
  const height = header.readUInt32BE(4);
  const step = CHANNELS[header[9]];
  if (header[8] !== 8 || header[12] !== 0 || !step || width === 0 || height === 0) return file;
  const stride = width * step;
  const compressed = chunks.filter((c) => c.type === 'IDAT').map((c) => c.data);
  const data = zlib.inflateSync(Buffer.concat(compressed));
  const rows = unfiltered(data, height, stride, step, name);

  const candidates = [data, ...[0, 1, 2, 3, 4].map((filter) => filtered(rows, filter, step))];
  const best = candidates.map((c) => zlib.deflateSync(c, { level: 9, memLevel: 9 }))
    .reduce((a, b) => (b.length < a.length ? b : a));
  const again = unfiltered(zlib.inflateSync(best), height, stride, step, name);
  if (!again.every((row, y) => row.equals(rows[y]))) {
    throw new Error(`${name}: repacking changed the pixels`);
  }

  const out = [SIGNATURE];
  let placed = false;
  for (const chunk of chunks) {
    if (chunk.type !== 'IDAT') out.push(chunkBytes(chunk.type, chunk.data));
    else if (!placed) out.push(chunkBytes('IDAT', best));
    placed ||= chunk.type === 'IDAT';
  }
  const result = Buffer.concat(out);
  return result.length < file.length ? result : file;
}

const [outDir, ...pictures] = process.argv.slice(2);
if (!outDir || pictures.length === 0) {
  console.error('usage: node repack_png.mjs OUT_DIR PICTURE...');
  process.exit(2);
}
fs.rmSync(outDir, { recursive: true, force: true });
fs.mkdirSync(outDir, { recursive: true });
for (const picture of pictures) {
  const out = repacked(fs.readFileSync(picture), picture);
  fs.writeFileSync(path.join(outDir, path.basename(picture)), out);
}
