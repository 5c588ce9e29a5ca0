// Reads the program's own pictures in node: 8-bit RGB or RGBA PNG files, not interlaced, as the
// resource generator writes them. Anything else is an error, so a changed picture format shows.
// Writes plain RGBA pictures, as another program would, for the page to open.

import fs from 'node:fs';
import zlib from 'node:zlib';

import { SIGNATURE, chunkBytes, unfiltered } from '../../../backends/web/png_file.mjs';

const CHANNELS = { 2: 3, 6: 4 }; // colour type -> bytes per pixel

// { width, height, rgba } of a PNG file, rgba with four bytes a pixel, rows top to bottom.
export function readPng(file) {
  return parsePng(fs.readFileSync(file), file);
}

// The same for the bytes of a PNG file; `file` names it in errors.
export function parsePng(bytes, file = 'the PNG file') {
  if (!bytes.subarray(0, 8).equals(SIGNATURE)) throw new Error(`${file} is no PNG file`);
  let header = null;
  const compressed = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      header = {
        width: body.readUInt32BE(0),
        height: body.readUInt32BE(4),
        depth: body[8],
        colorType: body[9],
        interlace: body[12],
      };
    } else if (type === 'IDAT') {
      compressed.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  const channels = CHANNELS[header?.colorType];
  if (!header || header.depth !== 8 || !channels || header.interlace !== 0) {
    throw new Error(`${file}: only 8-bit RGB or RGBA PNG files without interlacing are read`);
  }
  const { width, height } = header;
  const stride = width * channels;
  const pixels = Buffer.concat(
    unfiltered(zlib.inflateSync(Buffer.concat(compressed)), height, stride, channels, file));
  const rgba = Buffer.alloc(width * height * 4, 255);
  for (let i = 0; i < width * height; ++i) {
    pixels.copy(rgba, i * 4, i * channels, i * channels + channels);
  }
  return { width, height, rgba };
}

// The bytes of an 8-bit RGBA PNG file of these pixels (four bytes a pixel, rows top to bottom),
// with no chunk but the critical ones.
export function writePng(width, height, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bits per component
  header[9] = 6; // RGBA
  const rows = Buffer.alloc(height * (4 * width + 1));
  for (let y = 0; y < height; ++y) {
    Buffer.from(rgba.buffer, rgba.byteOffset + y * 4 * width, 4 * width)
      .copy(rows, y * (4 * width + 1) + 1);
  }
  return Buffer.concat([SIGNATURE, chunkBytes('IHDR', header),
    chunkBytes('IDAT', zlib.deflateSync(rows)), chunkBytes('IEND', Buffer.alloc(0))]);
}
