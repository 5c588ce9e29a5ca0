#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "png/chunks.h"

namespace png {

// The colour types a picture header may give.
inline constexpr int kGrey = 0;
inline constexpr int kRgb = 2;
inline constexpr int kPalette = 3;
inline constexpr int kGreyAlpha = 4;
inline constexpr int kRgba = 6;

// What a picture header (IHDR) says.
struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int depth = 0;  // bits per sample
    int colourType = 0;
    bool interlaced = false;  // Adam7
    int channels = 0;         // samples per pixel
};

// Reads the picture header from its chunk: why it cannot be read, in plain English, or empty.
// Every field is checked against what the format allows; the picture's size is left to the
// reader, which knows what it takes.
std::string readHeader(const Chunk& chunk, Header& header);

// A palette picture's colours with their alphas, and the one colour of a grey or RGB picture
// that stands for transparent.
struct Colours {
    std::array<std::array<std::uint8_t, 4>, 256> palette{};
    int paletteSize = 0;
    // At the picture's bit depth: each field of tRNS, 16 bits.
    std::optional<std::array<std::uint32_t, 3>> transparentKey;
};

// Reads a palette (PLTE) into `colours`, all opaque: why it cannot be read, or empty.
std::string readPalette(const Chunk& chunk, Colours& colours);

// Reads transparency (tRNS): an alpha for each palette entry read so far, or the transparent
// colour of a grey or RGB picture. One that does not fit the picture is passed over.
void readTransparency(const Chunk& chunk, int colourType, Colours& colours);

}  // namespace png
