#pragma once

// stb_image, whole and file-local in each test that includes this.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <stdexcept>

#include "png/image.h"
#include "tests/png/png_files.h"

// The picture as stb_image sees it, as RGBA of 8 bits a channel: an independent reader.
inline png::Image stbImageOf(const Bytes& file) {
    png::Image image;
    int channels = 0;
    stbi_uc* data = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &image.width,
                                          &image.height, &channels, 4);
    if (data == nullptr) {
        throw std::runtime_error("stb_image cannot read the picture");
    }
    image.rgba.assign(data, data + std::size_t(image.width) * std::size_t(image.height) * 4);
    stbi_image_free(data);
    return image;
}
