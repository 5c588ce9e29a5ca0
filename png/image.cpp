/*
 * Decodes a picture into one RGBA buffer by giving readPicture a sink that keeps the pixels. The
 * sink's header call checks the picture and sizes the buffer that its row calls then write into,
 * so the header has to come before the rows.
 */
#include "png/image.h"

#include <algorithm>

#include "png/reader.h"

namespace png {

namespace {

// Keeps every pixel of the pictures this program draws and writes.
class WholeImage final : public PictureSink {
public:
    explicit WholeImage(Image& image) : m_image(image) {}

    std::string header(const Header& header) override;
    void row(const Row& row) override;

private:
    Image& m_image;
};

std::string WholeImage::header(const Header& header) {
    if (header.width == 0 || header.height == 0 || header.width > kMaxImageSide ||
        header.height > kMaxImageSide) {
        return "the picture is " + std::to_string(header.width) + " x " +
               std::to_string(header.height) + " pixels; a picture is 1 to " +
               std::to_string(kMaxImageSide) + " pixels wide and high";
    }
    if (header.depth != 8) {
        return "the picture has " + std::to_string(header.depth) +
               "-bit samples; only 8-bit pictures are read";
    }
    if (header.interlaced) {
        return "the picture is interlaced; only pictures that are not are read";
    }
    m_image.width = static_cast<int>(header.width);
    m_image.height = static_cast<int>(header.height);
    // The side limit keeps this at 4096 * 4096 * 4 bytes or less, so neither the product nor the
    // casts to int overflow.
    m_image.rgba.resize(std::size_t(m_image.width) * std::size_t(m_image.height) * 4);
    return {};
}

void WholeImage::row(const Row& row) {
    // In a picture 10 pixels wide, row 2 starts at byte 80.
    auto out = m_image.rgba.begin() + std::ptrdiff_t(row.y()) * m_image.width * 4;
    for (int x = 0; x < row.width(); ++x) {
        const Pixel pixel = row.pixel(x);
        out = std::copy(pixel.begin(), pixel.end(), out);
    }
}

}  // namespace

Image decodeImage(std::span<const std::uint8_t> bytes) {
    Image image;
    WholeImage whole(image);
    image.error = readPicture(bytes, whole);
    // An error can come after the buffer was sized and partly filled, so no half-read picture is
    // handed on.
    if (!image.error.empty()) {
        image.width = 0;
        image.height = 0;
        image.rgba.clear();
    }
    return image;
}

}  // namespace png
