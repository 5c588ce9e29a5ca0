#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace png {

// What both animation writers take: frames handed over as whole canvases of width x height RGBA
// pixels (4 bytes a pixel, rows top to bottom), each shown for 20 to 65535 ms. Shorter frames
// are slowed down by browsers; longer ones do not fit the formats' delay fields.
inline constexpr int kMinFrameDelayMs = 20;
inline constexpr int kMaxFrameDelayMs = 65535;

// A rectangle of pixels: its top left corner and its size.
struct PixelBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool contains(int px, int py) const {
        return px >= x && px < right() && py >= y && py < bottom();
    }
    bool operator==(const PixelBox&) const = default;
};

// Whether two RGBA pixels are the same in all four bytes.
inline bool samePixel(const std::uint8_t* a, const std::uint8_t* b) {
    std::uint32_t first;
    std::uint32_t second;
    std::memcpy(&first, a, 4);
    std::memcpy(&second, b, 4);
    return first == second;
}

// The smallest box that holds both (an empty box holds nothing).
PixelBox unite(PixelBox a, PixelBox b);

// The smallest box that holds every pixel whose four bytes differ between two canvases of
// width x height pixels; empty when they are the same.
PixelBox changedBox(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                    int width);

// Copies the pixels of `box` from one canvas of `width` pixels a row into another.
void copyBox(std::span<const std::uint8_t> from, std::span<std::uint8_t> to, int width,
             PixelBox box);

// Throws std::invalid_argument unless `rgba` fills a canvas of width x height and the delay is
// one a frame may have.
void checkFrame(std::span<const std::uint8_t> rgba, int width, int height, int delayMs);

// The bytes of a canvas of width x height pixels; throws std::invalid_argument unless both are
// positive and no larger than `maxSide`.
std::size_t canvasBytes(int width, int height, int maxSide);

}  // namespace png
