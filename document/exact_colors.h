#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/color.h"

namespace document {

// The data of the exact-colour chunk: the version byte, then for each cell its kind byte (0 grey,
// 1 RGB) and its components (2 or 4) as big-endian IEEE 754 32-bit floats, bit for bit.
std::vector<std::uint8_t> writeExactColors(std::span<const ui::Color> cells);

struct ExactColors {
    std::vector<ui::Color> cells;  // kCellCount cells, or none when there is a problem
    std::string problem;  // what keeps the data from being used, as "the exact colours ..."
};

// The cells the chunk data holds, provided it has the known version, exactly kCellCount cells of
// known kinds, and only finite components.
ExactColors readExactColors(std::span<const std::uint8_t> data);

}  // namespace document
