/*
 * Rectangle and validation helpers for writers that store an animation as whole canvases but
 * encode only what changed. A writer sizes its canvas with canvasBytes(), checks each frame with
 * checkFrame(), finds the differing rectangle with changedBox() and brings its kept canvas up to
 * date with copyBox(). The two box functions check no bounds themselves, so the sizes have to be
 * checked first.
 */
#include "png/animation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace png {

PixelBox unite(PixelBox a, PixelBox b) {
    // Empty boxes are sorted out first, because the default one sits at 0, 0 and would stretch the
    // result to the top left corner.
    if (a.empty()) {
        return b;
    }
    if (b.empty()) {
        return a;
    }
    const int x = std::min(a.x, b.x);
    const int y = std::min(a.y, b.y);
    return {x, y, std::max(a.right(), b.right()) - x, std::max(a.bottom(), b.bottom()) - y};
}

PixelBox changedBox(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                    int width) {
    const std::size_t rowBytes = std::size_t(width) * 4;
    // The height comes from `before` alone, so `after` must be at least as long, and `width` must
    // not be zero.
    const int height = static_cast<int>(before.size() / rowBytes);
    int top = -1;
    int bottom = -1;
    int left = width;
    int right = -1;
    // Whole rows compare fastest; only a row that differs is searched from both ends, and only
    // as far as the box found so far does not already reach.
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* a = before.data() + std::size_t(y) * rowBytes;
        const std::uint8_t* b = after.data() + std::size_t(y) * rowBytes;
        if (std::memcmp(a, b, rowBytes) == 0) {
            continue;
        }
        if (top < 0) {
            top = y;
        }
        bottom = y;
        // For example, if row 2 differs at x = 3 and 6 and row 5 only at x = 8, row 5's left scan
        // stops at 3, its right scan at 8, and the box is {3, 2, 6, 4}.
        int x = 0;
        while (x < left && samePixel(a + x * 4, b + x * 4)) {
            ++x;
        }
        left = std::min(left, x);
        x = width - 1;
        while (x > right && samePixel(a + x * 4, b + x * 4)) {
            --x;
        }
        right = std::max(right, x);
    }
    if (top < 0) {
        return {};
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

void copyBox(std::span<const std::uint8_t> from, std::span<std::uint8_t> to, int width,
             PixelBox box) {
    const std::size_t rowBytes = std::size_t(width) * 4;
    for (int y = box.y; y < box.bottom(); ++y) {
        // The same offset serves both canvases, so they must share one width.
        const std::size_t at = std::size_t(y) * rowBytes + std::size_t(box.x) * 4;
        std::memcpy(to.data() + at, from.data() + at, std::size_t(box.width) * 4);
    }
}

void checkFrame(std::span<const std::uint8_t> rgba, int width, int height, int delayMs) {
    if (rgba.size() != std::size_t(width) * std::size_t(height) * 4) {
        throw std::invalid_argument("the frame's pixels do not fill the " + std::to_string(width) +
                                    " x " + std::to_string(height) + " canvas");
    }
    if (delayMs < kMinFrameDelayMs || delayMs > kMaxFrameDelayMs) {
        throw std::invalid_argument("a frame is shown for " + std::to_string(kMinFrameDelayMs) +
                                    " to " + std::to_string(kMaxFrameDelayMs) + " ms, not " +
                                    std::to_string(delayMs));
    }
}

std::size_t canvasBytes(int width, int height, int maxSide) {
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) {
        throw std::invalid_argument("an animation is 1 to " + std::to_string(maxSide) +
                                    " pixels wide and high, not " + std::to_string(width) + " x " +
                                    std::to_string(height));
    }
    // Multiplied in 64 bits, since 65535 x 65535 x 4 is about 17 billion and would wrap a 32-bit
    // size_t before the check below could catch it.
    const std::uint64_t bytes = std::uint64_t(width) * std::uint64_t(height) * 4;
    if (bytes > std::uint64_t{PTRDIFF_MAX}) {
        throw std::invalid_argument("a canvas of " + std::to_string(width) + " x " +
                                    std::to_string(height) + " pixels does not fit in memory");
    }
    return static_cast<std::size_t>(bytes);
}

}  // namespace png
