#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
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
//
// A picture not shown at start may have its decoding put off, so that the first frame comes
// sooner: imageNamed then only checks that its file is there and whole (a PNG file whose chunks
// all have their checksums and which has its header, data and end), and hands out an empty image
// that decodePutOff() fills in later, before the picture can be shown.
class ImageLibrary {
public:
    explicit ImageLibrary(std::string directory) : m_directory(std::move(directory)) {}

    std::shared_ptr<const Image> imageNamed(const std::string& name);
    // The first load error since start, or empty.
    const std::string& error() const { return m_error; }
    const std::string& directory() const { return m_directory; }

    // Puts off decoding the picture `name` (asked for later with imageNamed) until
    // decodePutOff().
    void putOffDecoding(const std::string& name) { m_putOff.insert(name); }
    // Decodes every picture whose decoding was put off, into the images handed out for them;
    // costs nothing once done.
    void decodePutOff();

private:
    std::string m_directory;
    std::map<std::string, std::shared_ptr<const Image>> m_images;
    std::set<std::string> m_putOff;
    // The images waiting for their decoding, with their files' bytes.
    std::map<std::string, std::pair<std::shared_ptr<Image>, std::vector<std::uint8_t>>> m_waiting;
    std::string m_error;
};

}  // namespace ui
