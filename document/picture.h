#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace document {

// What a document needs from a PNG file: one pixel for each cell, and the chunk of exact colours.
struct Picture {
    // Why the file cannot be read, in plain English; empty when it was read.
    std::string error;
    // kCellCount RGBA pixels in cell-index order: for a picture k times the document's size, the
    // centre pixel of each k x k block. Samples of other depths are brought to 8 bits.
    std::vector<std::array<std::uint8_t, 4>> pixels;
    // How many exact-colour chunks the file holds; the first one's data and whether its
    // checksum matched.
    int exactChunks = 0;
    // How many times the document's size the picture is.
    int scale = 1;
    bool exactIntact = false;
    std::span<const std::uint8_t> exactData;
};

// Reads a PNG file of 40 x 60 pixels, or a whole multiple k of that (k = 1...kMaxScale), of any
// standard colour type, bit depth and interlacing, as png::readPicture does; a header claiming any
// other size is refused before any image data is read.
Picture readPicture(std::span<const std::uint8_t> bytes);

}  // namespace document
