#pragma once

#include <string>

#include "render/framebuffer.h"

namespace render {

// Writes the framebuffer as a PNG file; false if the file cannot be written.
bool writePng(const std::string& path, const Framebuffer& fb);

}  // namespace render
