#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace document {

// An 8-bit RGBA PNG of `rgba` (width x height pixels, rows top to bottom, 4 bytes a pixel) with
// one chunk more, of type `extraType` holding `extraData`, placed just before the end.
std::vector<std::uint8_t> writePng(std::span<const std::uint8_t> rgba, int width, int height,
                                   std::array<char, 4> extraType,
                                   std::span<const std::uint8_t> extraData);

}  // namespace document
