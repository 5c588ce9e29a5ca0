#pragma once

#include <array>
#include <cstdint>

#include "png/header.h"

namespace png {

using Pixel = std::array<std::uint8_t, 4>;  // RGBA, 8 bits a channel

// A row of unfiltered samples as the image data gives it: a row of the whole picture, or of one
// pass of Adam7 interlacing, which holds every dx-th pixel of picture row y from column x0 on.
class Row {
public:
    Row(const std::uint8_t* samples, int y, int x0, int dx, int width, const Header& header,
        const Colours& colours)
        : m_samples(samples),
          m_y(y),
          m_x0(x0),
          m_dx(dx),
          m_width(width),
          m_header(header),
          m_colours(colours) {}

    int y() const { return m_y; }
    int x0() const { return m_x0; }
    int dx() const { return m_dx; }
    // How many pixels the row holds.
    int width() const { return m_width; }

    // Pixel i (at column x0 + i * dx) as RGBA. 16-bit samples keep their high byte; 1, 2 and
    // 4-bit samples are spread over 0...255 exactly; the transparent colour of a grey or RGB
    // picture has alpha 0. A palette index without a colour gives a clear pixel and is noted (see
    // indexMissing), so that only the pixels someone looks at can fail the picture.
    Pixel pixel(int i) const;
    bool indexMissing() const { return m_indexMissing; }

private:
    std::uint32_t sample(int index) const;
    std::uint8_t toByte(std::uint32_t sample) const;

    const std::uint8_t* m_samples;
    int m_y;
    int m_x0;
    int m_dx;
    int m_width;
    const Header& m_header;
    const Colours& m_colours;
    mutable bool m_indexMissing = false;
};

}  // namespace png
