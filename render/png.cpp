/*
 * Encodes a framebuffer's pixels as PNG through stb_image_write, four bytes to a pixel, either
 * into memory or straight to a file.
 */
#include "render/png.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace render {

namespace {

// The encoder hands its output here; each call adds after what earlier ones left.
void append(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* first = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), first, first + size);
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Framebuffer& fb) {
    std::vector<std::uint8_t> bytes;
    if (fb.width > 0 && fb.height > 0 &&
        stbi_write_png_to_func(append, &bytes, fb.width, fb.height, 4, fb.rgba.data(),
                               fb.width * 4) == 0) {
        // A failed encoding leaves no partial output, so an empty result means failure as well as
        // no pixels.
        bytes.clear();
    }
    return bytes;
}

bool writePng(const std::string& path, const Framebuffer& fb) {
    if (fb.width <= 0 || fb.height <= 0) {
        return false;
    }
    return stbi_write_png(path.c_str(), fb.width, fb.height, 4, fb.rgba.data(), fb.width * 4) != 0;
}

}  // namespace render
