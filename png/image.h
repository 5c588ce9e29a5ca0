#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace png {

// The widest and tallest picture decodeImage takes: room for the largest screen shot (320 x 480
// points at 8 pixels a point) while the pixels stay under 64 MiB.
inline constexpr int kMaxImageSide = 4096;

struct Image {
    // Why the file cannot be read, in plain English; empty when it was read.
    std::string error;
    int width = 0;
    int height = 0;
    // RGBA, 8 bits per channel, rows top to bottom.
    std::vector<std::uint8_t> rgba;
};

// Decodes a whole PNG picture of 8-bit samples, not interlaced (grey, grey and alpha, RGB, RGBA
// or a palette, with the transparency of a tRNS chunk), to RGBA: the pictures this program draws
// and writes. Every chunk's frame and every critical chunk's checksum is checked; other bit
// depths, interlacing and pictures wider or taller than kMaxImageSide are refused.
Image decodeImage(std::span<const std::uint8_t> bytes);

}  // namespace png
