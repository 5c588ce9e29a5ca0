#include "render/screen_pixels.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

constexpr double kScreenWidth = 320;
constexpr double kScreenHeight = 480;
// A box's size times the ratio may come out a hair under the whole number it stands for (a
// page lays out in 1/64 CSS pixels): that much under still counts as the whole pixel.
constexpr double kSlack = 1.0 / 128;

int wholePixels(double length, double ratio) {
    const double pixels = std::floor(length * ratio + kSlack);
    return pixels >= 1 && pixels < 1 << 20 ? static_cast<int>(pixels) : 1;
}

}  // namespace

PixelSize screenPixels(float scale) {
    const long width = std::lround(kScreenWidth * scale);
    const long height = std::lround(static_cast<double>(width) * kScreenHeight / kScreenWidth);
    return {static_cast<int>(width), static_cast<int>(height)};
}

ScreenFit fitScreen(double width, double height, double ratio) {
    if (!(ratio > 0 && std::isfinite(ratio))) {
        ratio = 1;
    }
    if (!(width > 0 && height > 0)) {
        width = kScreenWidth;
        height = kScreenHeight;
    }
    // Across: the whole device pixels the box holds, fewer if the height rounded from them
    // would not fit down.
    const int across = std::min(wholePixels(width, ratio),
                                wholePixels(height * kScreenWidth / kScreenHeight, ratio));
    const int down = wholePixels(height, ratio);
    int columns = std::max(across, 1);
    const auto scaleFor = [](int pixels) { return static_cast<float>(pixels / kScreenWidth); };
    while (columns > 1 && screenPixels(scaleFor(columns)).height > down) {
        --columns;
    }
    return {screenPixels(scaleFor(columns)), scaleFor(columns)};
}

}  // namespace render
