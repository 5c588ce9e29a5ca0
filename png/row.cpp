/*
 * Turns the unfiltered bytes of a row into RGBA pixels, one at a time as they are asked for.
 * pixel() chooses by colour type which samples make up pixel i, sample() takes each from the
 * packed bytes, and toByte() brings it to 8 bits. The row holds pointers and references to its
 * samples, header and colours, so these must outlive it.
 */
#include "png/row.h"

namespace png {

// Sample `index` of the row (pixel * channels + channel), at the picture's bit depth.
std::uint32_t Row::sample(int index) const {
    switch (m_header.depth) {
        case 16:
            return std::uint32_t{m_samples[2 * std::size_t(index)]} << 8 |
                   m_samples[2 * std::size_t(index) + 1];
        case 8:
            return m_samples[index];
        default: {
            // Samples are packed from the high bit down: at depth 2, index 5 starts at bit 10, so
            // it is byte 1 shifted right by 8 - 2 - 2 = 4 and masked with 3.
            const int bit = index * m_header.depth;
            return (m_samples[bit / 8] >> (8 - m_header.depth - bit % 8)) &
                   ((1u << m_header.depth) - 1);
        }
    }
}

// A sample brought to 8 bits: x 255, x 85 and x 17 spread 1, 2 and 4-bit samples exactly.
std::uint8_t Row::toByte(std::uint32_t sample) const {
    switch (m_header.depth) {
        case 16:
            return static_cast<std::uint8_t>(sample >> 8);
        case 8:
            return static_cast<std::uint8_t>(sample);
        default:
            return static_cast<std::uint8_t>(sample * (255 / ((1u << m_header.depth) - 1)));
    }
}

Pixel Row::pixel(int i) const {
    switch (m_header.colourType) {
        case kGrey: {
            const std::uint32_t grey = sample(i);
            // Compared before toByte(): the 16-bit greys 0x1234 and 0x12ff both become 0x12, yet
            // they are different colours.
            const bool clear = m_colours.transparentKey && (*m_colours.transparentKey)[0] == grey;
            const std::uint8_t level = toByte(grey);
            return {level, level, level, std::uint8_t(clear ? 0 : 255)};
        }
        case kRgb: {
            const std::array<std::uint32_t, 3> rgb{sample(3 * i), sample(3 * i + 1),
                                                   sample(3 * i + 2)};
            const bool clear = m_colours.transparentKey && *m_colours.transparentKey == rgb;
            return {toByte(rgb[0]), toByte(rgb[1]), toByte(rgb[2]), std::uint8_t(clear ? 0 : 255)};
        }
        case kPalette: {
            const std::uint32_t index = sample(i);
            if (index >= std::uint32_t(m_colours.paletteSize)) {
                // Stays set once noted, so a caller can ask after the last pixel it reads.
                m_indexMissing = true;
                return {};
            }
            return m_colours.palette[index];
        }
        case kGreyAlpha: {
            const std::uint8_t level = toByte(sample(2 * i));
            return {level, level, level, toByte(sample(2 * i + 1))};
        }
        default:
            return {toByte(sample(4 * i)), toByte(sample(4 * i + 1)), toByte(sample(4 * i + 2)),
                    toByte(sample(4 * i + 3))};
    }
}

}  // namespace png
