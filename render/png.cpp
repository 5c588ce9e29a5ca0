#include "render/png.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace render {

bool writePng(const std::string& path, const Framebuffer& fb) {
    if (fb.width <= 0 || fb.height <= 0) {
        return false;
    }
    return stbi_write_png(path.c_str(), fb.width, fb.height, 4, fb.rgba.data(), fb.width * 4) != 0;
}

}  // namespace render
