/*
 * Turns lists of chunks into PNG bytes and back. pngOf puts the signature before what chunkBytes
 * makes of each chunk, and chunksOf undoes that, so a test can take a file apart, change a chunk
 * and rebuild it with fresh lengths and checksums. To damage a checksum instead, a test changes
 * the finished bytes at a place found with chunkOffset.
 */
#pragma once

// Builds and takes apart PNG files byte by byte, with zlib, so that tests can make pictures of
// every format and damage them on purpose.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Length and checksum are not kept, as chunkBytes works them out. `type` must have four
// characters, because the data is written right behind it at a fixed offset.
struct PngChunk {
    std::string type;
    Bytes data;
};

inline void appendBigEndian32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

inline std::uint32_t bigEndian32At(const Bytes& bytes, std::size_t at) {
    return std::uint32_t{bytes.at(at)} << 24 | std::uint32_t{bytes.at(at + 1)} << 16 |
           std::uint32_t{bytes.at(at + 2)} << 8 | bytes.at(at + 3);
}

// Bytes [from, to) of `bytes`.
inline Bytes slice(const Bytes& bytes, std::size_t from, std::size_t to) {
    // Needs from <= to <= bytes.size(); nothing checks it.
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

inline Bytes pngSignature() {
    return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
}

inline void putBigEndian32(Bytes& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.at(at + i) = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

// A chunk's bytes: length, type, data and a correct checksum.
inline Bytes chunkBytes(const PngChunk& chunk) {
    // The 12 are four bytes each for length, type and checksum.
    const std::size_t length = chunk.data.size();
    Bytes out(12 + length);
    putBigEndian32(out, 0, static_cast<std::uint32_t>(length));
    std::copy(chunk.type.begin(), chunk.type.end(), out.begin() + 4);
    std::copy(chunk.data.begin(), chunk.data.end(), out.begin() + 8);
    // The checksum covers type and data but not the length field, so it starts at offset 4.
    const uLong crc = ::crc32(0, out.data() + 4, static_cast<uInt>(4 + length));
    putBigEndian32(out, 8 + length, static_cast<std::uint32_t>(crc));
    return out;
}

// Adds no chunks of its own: IHDR, IEND and their order are up to the caller, which allows
// incomplete files.
inline Bytes pngOf(const std::vector<PngChunk>& chunks) {
    Bytes out = pngSignature();
    for (const PngChunk& chunk : chunks) {
        const Bytes bytes = chunkBytes(chunk);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

// The chunks of a well-formed file, in order.
inline std::vector<PngChunk> chunksOf(const Bytes& png) {
    std::vector<PngChunk> chunks;
    // Skips the 8 bytes of the signature unchecked and stops when fewer than 12 bytes, an empty
    // chunk, are left. The length is taken as it stands, so it must not reach past the end.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = bigEndian32At(png, at);
        chunks.push_back({std::string(png.begin() + at + 4, png.begin() + at + 8),
                          Bytes(png.begin() + at + 8, png.begin() + at + 8 + length)});
        at += 12 + length;
    }
    return chunks;
}

// Where the first chunk of `type` starts (its length field).
inline std::size_t chunkOffset(const Bytes& png, const std::string& type) {
    // The data of the chunk found starts 8 bytes after the offset returned.
    for (std::size_t at = 8; at + 12 <= png.size(); at += 12 + bigEndian32At(png, at)) {
        if (std::string(png.begin() + at + 4, png.begin() + at + 8) == type) {
            return at;
        }
    }
    throw std::runtime_error("no chunk " + type);
}

// Removes every chunk of the type, and the rebuilt file gets new checksums for the rest.
inline Bytes withoutChunk(const Bytes& png, const std::string& type) {
    std::vector<PngChunk> chunks = chunksOf(png);
    std::erase_if(chunks, [&](const PngChunk& chunk) { return chunk.type == type; });
    return pngOf(chunks);
}

inline Bytes zlibCompress(const Bytes& raw, int level = 9) {
    // Goes into compress2 as the room in `out` and comes back as the bytes written, hence the
    // resize.
    uLongf length = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(length);
    if (compress2(out.data(), &length, raw.data(), static_cast<uLong>(raw.size()), level) != Z_OK) {
        throw std::runtime_error("compress2 failed");
    }
    out.resize(length);
    return out;
}

// Only the 13 bytes of data for an IHDR chunk. The two zeros are the compression and filter
// methods. Depth and colour type are not checked, so invalid ones can be written.
inline Bytes header(std::uint32_t width, std::uint32_t height, int depth, int colourType,
                    int interlace = 0) {
    Bytes data;
    appendBigEndian32(data, width);
    appendBigEndian32(data, height);
    data.insert(data.end(),
                {static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(colourType), 0, 0,
                 static_cast<std::uint8_t>(interlace)});
    return data;
}

inline Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path);
    }
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The pictures another program wrote, one in each PNG format.
inline std::string fixturePath(const std::string& name) {
    return std::string(VORLANE_SOURCE_DIR) + "/tests/document/fixtures/" + name;
}
