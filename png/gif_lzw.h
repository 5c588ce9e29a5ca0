#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace png {

// Appends a GIF frame's image data to `out`: the minimum code size, then the colour indices
// compressed with GIF's LZW (codes from minCodeSize + 1 up to 12 bits, a clear code whenever the
// table is full) in sub-blocks of at most 255 bytes, then the empty block that ends them. Every
// index must be below 2 to the power minCodeSize (2 to 8); `indices` is not empty.
void appendLzwImageData(std::span<const std::uint8_t> indices, int minCodeSize,
                        std::vector<std::uint8_t>& out);

}  // namespace png
