#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// A decoded picture: RGBA, 8 bits per channel, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Loads each picture of the resource folder once and keeps it. A picture that cannot be read is
// remembered as an error naming the file, and an empty image stands in for it, so start-up can
// finish building and then report the error instead of crashing.
class ImageLibrary {
public:
    explicit ImageLibrary(std::string directory) : m_directory(std::move(directory)) {}

    std::shared_ptr<const Image> imageNamed(const std::string& name);
    // The first load error since start, or empty.
    const std::string& error() const { return m_error; }
    const std::string& directory() const { return m_directory; }

private:
    std::string m_directory;
    std::map<std::string, std::shared_ptr<const Image>> m_images;
    std::string m_error;
};

}  // namespace ui
