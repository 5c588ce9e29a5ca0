#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace png {

// A chunk of the caller's own for a file the writer makes: its type and its data.
struct ExtraChunk {
    std::array<char, 4> type;
    std::span<const std::uint8_t> data;
};

// An 8-bit RGBA PNG of `rgba` (width x height pixels, rows top to bottom, 4 bytes a pixel): the
// header, the image data, then the `extra` chunks in the order given, just before the end.
// Throws std::invalid_argument when the pixels do not fill a picture of at least 1 x 1.
std::vector<std::uint8_t> encodeRgba(std::span<const std::uint8_t> rgba, int width, int height,
                                     std::span<const ExtraChunk> extra = {});

// The bytes as one zlib stream (deflate with its header and Adler-32), as the picture data is
// compressed: for chunks of our own and the frames of an animation.
std::vector<std::uint8_t> compressZlib(std::span<const std::uint8_t> data);

// The image data of an 8-bit RGBA picture of width x height pixels as IDAT holds it: each row
// filtered, then all of them compressed into one zlib stream. The rows start `stride` bytes
// apart in `rgba`, so that a rectangle of a larger canvas can be given; (4 * width + 1) * height
// must fit an int. Throws std::invalid_argument when the pixels do not fill it.
std::vector<std::uint8_t> compressRgba(std::span<const std::uint8_t> rgba, std::size_t stride,
                                       int width, int height);

// Appends a chunk to `out`: its length, type, data, then the checksum of type and data.
void appendChunk(std::vector<std::uint8_t>& out, const ExtraChunk& chunk);

}  // namespace png
