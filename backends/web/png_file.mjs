// The parts of a PNG file that node-side code both reads and writes: the signature, chunks with
// their checksums, and the row filters. Used by the build's picture repacker and the browser
// tests' picture reader and writer.

export const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

export function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// A chunk's bytes: length, type, data and checksum.
export function chunkBytes(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

// The Paeth predictor of the PNG filters.
function paeth(left, up, upLeft) {
  const estimate = left + up - upLeft;
  const toLeft = Math.abs(estimate - left);
  const toUp = Math.abs(estimate - up);
  const toUpLeft = Math.abs(estimate - upLeft);
  if (toLeft <= toUp && toLeft <= toUpLeft) return left;
  return toUp <= toUpLeft ? up : upLeft;
}

// What filter `filter` predicts for byte i of `row`, `above` being the row before and `step`
// the bytes of a pixel.
export function predicted(filter, row, above, i, step) {
  const left = i >= step ? row[i - step] : 0;
  const upLeft = i >= step ? above[i - step] : 0;
  switch (filter) {
    case 0: return 0;
    case 1: return left;
    case 2: return above[i];
    case 3: return (left + above[i]) >> 1;
    case 4: return paeth(left, above[i], upLeft);
    default: throw new Error(`unknown PNG filter ${filter}`);
  }
}

// The rows of filtered image data (each row its filter byte, then `stride` bytes), their filters
// undone; `name` names the file in errors.
export function unfiltered(data, height, stride, step, name) {
  if (data.length !== height * (stride + 1)) {
    throw new Error(`${name}: the image data has the wrong length`);
  }
  const rows = [];
  let above = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = data[y * (stride + 1)];
    const row = Buffer.from(data.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      row[i] = (row[i] + predicted(filter, row, above, i, step)) & 0xff;
    }
    rows.push(row);
    above = row;
  }
  return rows;
}
