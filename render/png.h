#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/framebuffer.h"

namespace render {

// The framebuffer as the bytes of a PNG file; empty if it has no pixels.
std::vector<std::uint8_t> encodePng(const Framebuffer& fb);

// Writes the framebuffer as a PNG file; false if the file cannot be written.
bool writePng(const std::string& path, const Framebuffer& fb);

}  // namespace render
