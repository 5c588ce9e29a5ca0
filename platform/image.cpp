#include "platform/image.h"

#include <cstdio>

#include "png/image.h"

namespace ui {

namespace {

// Far more than a picture of png::kMaxImageSide pixels a side needs; a bound on what a wrong
// file can make the program read.
constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

// Reads a whole file into `bytes`: why it cannot, or empty.
std::string readFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return "the file cannot be opened";
    }
    std::string error;
    std::uint8_t buffer[16384];
    std::size_t count = 0;
    while (error.empty() && (count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (count > kMaxFileBytes - bytes.size()) {
            error = "the file is larger than 64 MiB";
        } else {
            bytes.insert(bytes.end(), buffer, buffer + count);
        }
    }
    if (error.empty() && std::ferror(file) != 0) {
        error = "the file cannot be read";
    }
    std::fclose(file);
    return error;
}

}  // namespace

std::shared_ptr<const Image> ImageLibrary::imageNamed(const std::string& name) {
    if (auto found = m_images.find(name); found != m_images.end()) {
        return found->second;
    }
    auto image = std::make_shared<Image>();
    const std::string path = m_directory + "/" + name;
    std::vector<std::uint8_t> bytes;
    std::string reason = readFile(path, bytes);
    if (reason.empty()) {
        png::Image decoded = png::decodeImage(bytes);
        reason = std::move(decoded.error);
        image->width = decoded.width;
        image->height = decoded.height;
        image->rgba = std::move(decoded.rgba);
    }
    if (!reason.empty() && m_error.empty()) {
        m_error = "cannot load the picture " + path + ": " + reason;
    }
    m_images.emplace(name, image);
    return image;
}

}  // namespace ui
