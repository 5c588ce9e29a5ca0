#include "platform/image.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace ui {

std::shared_ptr<const Image> ImageLibrary::imageNamed(const std::string& name) {
    if (auto found = m_images.find(name); found != m_images.end()) {
        return found->second;
    }
    auto image = std::make_shared<Image>();
    const std::string path = m_directory + "/" + name;
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        if (m_error.empty()) {
            const char* reason = stbi_failure_reason();
            m_error =
                "cannot load the picture " + path + ": " + (reason ? reason : "unknown error");
        }
    } else {
        image->width = width;
        image->height = height;
        image->rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
        stbi_image_free(pixels);
    }
    m_images.emplace(name, image);
    return image;
}

}  // namespace ui
