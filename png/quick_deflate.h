#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace png {

// A zlib stream of the bytes, made in one quick greedy pass: each match is the last earlier
// place with the same next three bytes, coded with deflate's fixed codes. It compresses less than
// the writer's compressZlib but many times faster, which frames of an animation want: they are
// mostly long runs (cells enlarged k times, rows repeated) where that finds the matches there are.
std::vector<std::uint8_t> quickDeflate(std::span<const std::uint8_t> data);

// The image data of an 8-bit RGBA rectangle as IDAT or fdAT holds it (see compressRgba), with
// quick filters (a row equal to the one above is filtered "up", which leaves zeros; any other
// "sub") and quickDeflate.
std::vector<std::uint8_t> quickCompressRgba(std::span<const std::uint8_t> rgba, std::size_t stride,
                                            int width, int height);

}  // namespace png
