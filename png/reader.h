#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "png/chunks.h"
#include "png/header.h"
#include "png/row.h"

namespace png {

// What a reader keeps of a picture, told in the order of the file.
class PictureSink {
public:
    // The picture header: why this reader refuses the picture (its size, say), in plain English,
    // or empty to read on. Two rows of the picture's width are kept from then on.
    virtual std::string header(const Header& header) = 0;
    // Each ancillary chunk, before or after the image data, whether or not its checksum matched.
    virtual void ancillary(const Chunk&) {}
    // Whether the pixels of picture row y are wanted: the other rows are only unfiltered.
    virtual bool wantsRow(int /*y*/) const { return true; }
    // A row that was wanted: a whole picture row or, in an interlaced picture, a pass's.
    virtual void row(const Row& row) = 0;

protected:
    ~PictureSink() = default;
};

// Reads a PNG file of any standard colour type, bit depth and interlacing into `sink`, in order,
// stopping at the first fault: the signature, the header, the chunks before the image data
// (palette, transparency), the image data row by row, then the chunks after it up to IEND.
// Every chunk's length and checksum is checked and the image data is decompressed a row at a
// time, so memory stays small whatever the file claims. Returns why the file cannot be read, in
// plain English, or empty when it was read.
std::string readPicture(std::span<const std::uint8_t> bytes, PictureSink& sink);

}  // namespace png
