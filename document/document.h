#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/color.h"

// The artwork as a file: a PNG picture of the cells that any program can show, carrying the
// cells' exact colours in a chunk of its own so that this program reopens them bit for bit.
namespace document {

inline constexpr int kColumns = 40;
inline constexpr int kRows = 60;
inline constexpr int kCellCount = kColumns * kRows;  // cell index = column + row * kColumns
inline constexpr int kMaxScale = 64;                 // the largest picture: 2560 x 3840 pixels

// The type of the chunk with the exact colours: ancillary, private, safe to copy.
inline constexpr std::array<char, 4> kExactChunkType{'v', 'l', 'C', 'e'};
inline constexpr std::uint8_t kExactChunkVersion = 1;

// The pixel a cell shows as, RGBA: each component with NaN taken as 0, clamped to 0...1, then
// lround(v * 255.0f), as the renderer does, so that the file shows what the screen shows. A grey
// colour's level gives red, green and blue.
std::array<std::uint8_t, 4> pixelOf(const ui::Color& color);

// A 40 x 60 RGBA 8-bit PNG of kCellCount cells, one pixel a cell, with the exact colours and,
// when given, the history's chunk data (see document/history.h: writeHistory).
// Throws std::invalid_argument when cells does not hold kCellCount colours.
std::vector<std::uint8_t> encode(std::span<const ui::Color> cells,
                                 std::span<const std::uint8_t> history = {});

// The same picture enlarged `scale` times (1...kMaxScale), each cell a scale x scale block of
// pixels, with the exact colours (and the history) too. Throws std::invalid_argument for a scale
// out of range.
std::vector<std::uint8_t> exportScaled(std::span<const ui::Color> cells, int scale,
                                       std::span<const std::uint8_t> history = {});

// The pixels of that picture: width x height RGBA, rows top to bottom.
std::vector<std::uint8_t> scaledPixels(std::span<const ui::Color> cells, int scale);

struct Result {
    // kCellCount cells in cell-index order when the file was read; empty otherwise.
    std::vector<ui::Color> cells;
    // Why the file cannot be opened, in plain English without the file's name; empty when read.
    std::string error;
    // When the file carried exact colours that could not be used, what was wrong with them; the
    // cells then come from the pixels and the caller tells the user so.
    std::string note;
    // True when the file is exactly a document this program writes: 40 x 60 pixels carrying its
    // exact colours intact. Only such a file may be written back; any other picture opened is
    // kept as a new artwork instead.
    bool exact = false;

    bool ok() const { return error.empty(); }
};

// Reads a document from the bytes of a PNG file: the exact colours when the file carries them
// intact, otherwise the colours its pixels show. Any PNG picture of 40 x 60 pixels, or of a whole
// multiple k of that (k up to kMaxScale, one cell read from the centre of each k x k block),
// opens. Memory use stays within a few hundred KiB whatever the bytes hold.
Result decode(std::span<const std::uint8_t> bytes);

}  // namespace document
