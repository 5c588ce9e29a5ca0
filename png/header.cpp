/*
 * Turns the payloads of the IHDR, PLTE and tRNS chunks into the numbers needed to interpret pixel
 * data. Faults in the header or the palette come back as a sentence, and the caller's structure is
 * then left as it was. The palette has to be read before the transparency, because the alphas of a
 * palette picture overwrite the opaque ones that readPalette sets and are checked against its
 * size.
 */
#include "png/header.h"

namespace png {

namespace {

// Samples per pixel of each colour type; 0 where there is no such type.
constexpr std::array<int, 7> kChannels{1, 0, 3, 1, 2, 0, 4};
// The bit depths each colour type allows, one bit for each.
constexpr std::array<int, 7> kDepths{
    1 | 2 | 4 | 8 | 16, 0, 8 | 16, 1 | 2 | 4 | 8, 8 | 16, 0, 8 | 16};

// Big-endian: the bytes 1 and 2 give 258. The caller makes sure that both bytes are there.
std::uint32_t field16(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 8 | p[1];
}

}  // namespace

std::string readHeader(const Chunk& chunk, Header& header) {
    if (chunk.type != "IHDR") {
        return "the picture header (IHDR) is missing";
    }
    // The reads of d[0] to d[12] below rely on this length.
    if (chunk.data.size() != 13) {
        return "the picture header (IHDR) has the wrong length";
    }
    const std::uint8_t* d = chunk.data.data();
    const int depth = d[8];
    const int colourType = d[9];
    const int compression = d[10];
    const int filterMethod = d[11];
    const int interlace = d[12];
    // The range test has to come first, as it guards the table lookup.
    if (colourType >= 7 || kChannels[colourType] == 0) {
        return "the picture header (IHDR) gives an unknown colour type (" +
               std::to_string(colourType) + ")";
    }
    // depth & (depth - 1) is not 0 when more than one bit is set. Without it depth 3 would pass
    // for grey, since it shares bits with the mask; depth 0 is caught by the mask test.
    if (depth > 16 || (depth & (depth - 1)) != 0 || (kDepths[colourType] & depth) == 0) {
        return "the picture header (IHDR) gives bit depth " + std::to_string(depth) +
               ", which colour type " + std::to_string(colourType) + " does not allow";
    }
    if (compression != 0) {
        return "the picture header (IHDR) gives an unknown compression method (" +
               std::to_string(compression) + ")";
    }
    if (filterMethod != 0) {
        return "the picture header (IHDR) gives an unknown filter method (" +
               std::to_string(filterMethod) + ")";
    }
    if (interlace > 1) {
        return "the picture header (IHDR) gives an unknown interlace method (" +
               std::to_string(interlace) + ")";
    }
    header = {bigEndian32(d), bigEndian32(d + 4), depth,
              colourType,     interlace == 1,     kChannels[colourType]};
    return {};
}

std::string readPalette(const Chunk& chunk, Colours& colours) {
    const std::span<const std::uint8_t> d = chunk.data;
    // The size doubles as the mark that a palette has been read.
    if (colours.paletteSize > 0) {
        return "the file has a second palette (PLTE)";
    }
    if (d.empty() || d.size() % 3 != 0 || d.size() > 768) {
        return "the palette (PLTE) has the wrong length";  // 1 to 256 colours
    }
    colours.paletteSize = static_cast<int>(d.size() / 3);
    for (std::size_t i = 0; i < std::size_t(colours.paletteSize); ++i) {
        colours.palette[i] = {d[3 * i], d[3 * i + 1], d[3 * i + 2], 255};
    }
    return {};
}

void readTransparency(const Chunk& chunk, int colourType, Colours& colours) {
    const std::span<const std::uint8_t> d = chunk.data;
    if (colourType == kPalette && colours.paletteSize > 0 &&
        d.size() <= std::size_t(colours.paletteSize)) {
        // Entries beyond a short chunk keep alpha 255: with 4 colours and 2 alphas, colours 2 and
        // 3 stay opaque.
        for (std::size_t i = 0; i < d.size(); ++i) {
            colours.palette[i][3] = d[i];
        }
    } else if (colourType == kGrey && d.size() == 2) {
        // The grey is repeated so that the key has the same three-part form as an RGB one.
        const std::uint32_t grey = field16(d.data());
        colours.transparentKey = std::array<std::uint32_t, 3>{grey, grey, grey};
    } else if (colourType == kRgb && d.size() == 6) {
        colours.transparentKey = std::array<std::uint32_t, 3>{
            field16(d.data()), field16(d.data() + 2), field16(d.data() + 4)};
    }
}

}  // namespace png
