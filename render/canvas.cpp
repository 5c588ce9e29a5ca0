#include "render/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace render {

namespace {

struct PixelSpan {
    int begin = 0;
    int end = 0;
};

PixelSpan span(float a, float b, int limit) {
    // Pixel i is covered when its centre i + 0.5 lies inside [a, b).
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    if (!(hi > 0) || !(lo < static_cast<float>(limit))) {
        return {};
    }
    const int begin = static_cast<int>(std::max(0.0f, std::ceil(lo - 0.5f)));
    const int end = static_cast<int>(std::min(static_cast<float>(limit), std::ceil(hi - 0.5f)));
    return {begin, std::max(begin, end)};
}

inline void blend(std::uint8_t* p, Rgba c, int alpha) {
    const int inverse = 255 - alpha;
    p[0] = static_cast<std::uint8_t>((c.r * alpha + p[0] * inverse + 127) / 255);
    p[1] = static_cast<std::uint8_t>((c.g * alpha + p[1] * inverse + 127) / 255);
    p[2] = static_cast<std::uint8_t>((c.b * alpha + p[2] * inverse + 127) / 255);
    p[3] = static_cast<std::uint8_t>(alpha + (p[3] * inverse + 127) / 255);
}

int scaledAlpha(int alpha, float factor) {
    return static_cast<int>(
        std::lround(static_cast<float>(alpha) * std::clamp(factor, 0.0f, 1.0f)));
}

}  // namespace

void fillRect(Framebuffer& fb, DeviceRect rect, Rgba color, float opacity) {
    const int alpha = scaledAlpha(color.a, opacity);
    if (alpha == 0) {
        return;
    }
    const PixelSpan xs = span(rect.x0, rect.x1, fb.width);
    const PixelSpan ys = span(rect.y0, rect.y1, fb.height);
    if (xs.begin >= xs.end || ys.begin >= ys.end) {
        return;
    }
    if (alpha == 255) {
        // Fill the first row, then copy it: far faster than pixel by pixel.
        std::uint8_t* first = fb.pixel(xs.begin, ys.begin);
        for (int x = xs.begin; x < xs.end; ++x) {
            std::uint8_t* p = first + static_cast<std::size_t>(x - xs.begin) * 4;
            p[0] = color.r;
            p[1] = color.g;
            p[2] = color.b;
            p[3] = 255;
        }
        const auto bytes = static_cast<std::size_t>(xs.end - xs.begin) * 4;
        for (int y = ys.begin + 1; y < ys.end; ++y) {
            std::memcpy(fb.pixel(xs.begin, y), first, bytes);
        }
        return;
    }
    for (int y = ys.begin; y < ys.end; ++y) {
        std::uint8_t* row = fb.pixel(xs.begin, y);
        for (int x = xs.begin; x < xs.end; ++x, row += 4) {
            blend(row, color, alpha);
        }
    }
}

void fillRoundedRect(Framebuffer& fb, DeviceRect rect, float radius, Rgba color, float opacity) {
    const PixelSpan xs = span(rect.x0, rect.x1, fb.width);
    const PixelSpan ys = span(rect.y0, rect.y1, fb.height);
    for (int y = ys.begin; y < ys.end; ++y) {
        for (int x = xs.begin; x < xs.end; ++x) {
            // Distance from the pixel centre to the inner rectangle the corners are drawn around.
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            const float dx = std::max({rect.x0 + radius - px, 0.0f, px - (rect.x1 - radius)});
            const float dy = std::max({rect.y0 + radius - py, 0.0f, py - (rect.y1 - radius)});
            const float outside =
                dx == 0 && dy == 0 ? -radius : std::sqrt(dx * dx + dy * dy) - radius;
            const float coverage = std::clamp(0.5f - outside, 0.0f, 1.0f);
            if (coverage > 0) {
                blendPixel(fb, x, y, color, coverage * opacity);
            }
        }
    }
}

void fillRoundedRectSharp(Framebuffer& fb, DeviceRect rect, float radius, Rgba color, int firstRow,
                          int endRow) {
    if (!std::isfinite(rect.x0) || !std::isfinite(rect.y0) || !std::isfinite(rect.x1) ||
        !std::isfinite(rect.y1)) {
        return;
    }
    // Whole pixels around the rectangle, inside the framebuffer; the test below decides.
    const auto bound = [](float edge, int limit) {
        return static_cast<int>(std::clamp(edge, 0.0f, static_cast<float>(limit)));
    };
    const int top = std::max(firstRow, bound(std::floor(rect.y0), fb.height));
    const int bottom = std::min(endRow, bound(std::ceil(rect.y1), fb.height));
    const int left = bound(std::floor(rect.x0), fb.width);
    const int right = bound(std::ceil(rect.x1), fb.width);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            if (px < rect.x0 || py < rect.y0 || px > rect.x1 || py > rect.y1) {
                continue;
            }
            const float dx = std::max({rect.x0 + radius - px, 0.0f, px - (rect.x1 - radius)});
            const float dy = std::max({rect.y0 + radius - py, 0.0f, py - (rect.y1 - radius)});
            if (dx * dx + dy * dy <= radius * radius) {
                blendPixel(fb, x, y, color, 1.0f);
            }
        }
    }
}

void drawImage(Framebuffer& fb, DeviceRect rect, const ui::Image& image, float opacity) {
    if (image.width <= 0 || image.height <= 0 || opacity <= 0) {
        return;
    }
    const PixelSpan xs = span(rect.x0, rect.x1, fb.width);
    const PixelSpan ys = span(rect.y0, rect.y1, fb.height);
    const float width = rect.x1 - rect.x0;
    const float height = rect.y1 - rect.y0;
    if (xs.begin >= xs.end || ys.begin >= ys.end || width <= 0 || height <= 0) {
        return;
    }
    std::vector<int> columns(static_cast<std::size_t>(xs.end - xs.begin));
    for (int x = xs.begin; x < xs.end; ++x) {
        const float u = (static_cast<float>(x) + 0.5f - rect.x0) / width;
        columns[static_cast<std::size_t>(x - xs.begin)] =
            std::clamp(static_cast<int>(u * static_cast<float>(image.width)), 0, image.width - 1);
    }
    for (int y = ys.begin; y < ys.end; ++y) {
        const float v = (static_cast<float>(y) + 0.5f - rect.y0) / height;
        const int row =
            std::clamp(static_cast<int>(v * static_cast<float>(image.height)), 0, image.height - 1);
        const std::uint8_t* source = &image.rgba[static_cast<std::size_t>(row) * image.width * 4];
        std::uint8_t* target = fb.pixel(xs.begin, y);
        for (int column : columns) {
            const std::uint8_t* s = source + static_cast<std::size_t>(column) * 4;
            const int alpha = scaledAlpha(s[3], opacity);
            if (alpha == 255) {
                target[0] = s[0];
                target[1] = s[1];
                target[2] = s[2];
                target[3] = 255;
            } else if (alpha > 0) {
                blend(target, Rgba{s[0], s[1], s[2], 255}, alpha);
            }
            target += 4;
        }
    }
}

void blendPixel(Framebuffer& fb, int x, int y, Rgba color, float coverage) {
    if (x < 0 || y < 0 || x >= fb.width || y >= fb.height) {
        return;
    }
    const int alpha = scaledAlpha(color.a, coverage);
    if (alpha > 0) {
        blend(fb.pixel(x, y), color, alpha);
    }
}

}  // namespace render
