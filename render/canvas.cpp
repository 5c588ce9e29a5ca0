#include "render/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace render {

namespace {

struct PixelSpan {
    int begin = 0;
    int end = 0;
};

PixelSpan span(float a, float b, int low, int high) {
    // Pixel i is covered when its centre i + 0.5 lies inside [a, b).
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    if (!(hi > static_cast<float>(low)) || !(lo < static_cast<float>(high))) {
        return {};
    }
    const int begin = static_cast<int>(std::max(static_cast<float>(low), std::ceil(lo - 0.5f)));
    const int end = static_cast<int>(std::min(static_cast<float>(high), std::ceil(hi - 0.5f)));
    return {begin, std::max(begin, end)};
}

PixelSpan columns(const Framebuffer& fb, float a, float b) {
    const PixelRect area = fb.drawable();
    return span(a, b, area.x0, area.x1);
}

PixelSpan rows(const Framebuffer& fb, float a, float b) {
    const PixelRect area = fb.drawable();
    return span(a, b, area.y0, area.y1);
}

// The colour with its bytes in the framebuffer's order.
Rgba inOrder(const Framebuffer& fb, Rgba c) {
    return fb.order == ChannelOrder::rgba ? c : Rgba{c.b, c.g, c.r, c.a};
}

inline void blend(std::uint8_t* p, Rgba c, int alpha) {
    const int inverse = 255 - alpha;
    p[0] = static_cast<std::uint8_t>((c.r * alpha + p[0] * inverse + 127) / 255);
    p[1] = static_cast<std::uint8_t>((c.g * alpha + p[1] * inverse + 127) / 255);
    p[2] = static_cast<std::uint8_t>((c.b * alpha + p[2] * inverse + 127) / 255);
    p[3] = static_cast<std::uint8_t>(alpha + (p[3] * inverse + 127) / 255);
}

// Sixteen pixels and two, as bytes and as 16-bit numbers, for the compiler's vector
// instructions (a GCC and Clang extension). Sixteen at a time dim the whole screen for the
// question in about half the time two at a time take.
using Bytes64 = std::uint8_t __attribute__((vector_size(64)));
using Words64 = std::uint16_t __attribute__((vector_size(128)));
using Bytes8 = std::uint8_t __attribute__((vector_size(8)));
using Words8 = std::uint16_t __attribute__((vector_size(16)));

// The four numbers repeated for every pixel of the vector.
template <class Words>
Words perPixel(std::uint16_t r, std::uint16_t g, std::uint16_t b, std::uint16_t a) {
    Words words{};
    for (std::size_t i = 0; i < sizeof(Words) / sizeof(std::uint16_t); i += 4) {
        words[i] = r;
        words[i + 1] = g;
        words[i + 2] = b;
        words[i + 3] = a;
    }
    return words;
}

// blend() over as many whole vectors of pixels as the run holds; returns where it stopped and
// lowers count by the pixels blended. (v + 127) / 255 equals (w + (w >> 8)) >> 8 with w = v + 128
// for every v up to 255 * 255, and that fits in 16 bits.
template <class Bytes, class Words>
std::uint8_t* blendVectors(std::uint8_t* p, int& count, Rgba c, int alpha) {
    constexpr int kPixels = sizeof(Bytes) / 4;
    const auto a = static_cast<std::uint16_t>(alpha);
    const auto inverse = static_cast<std::uint16_t>(255 - alpha);
    const Words base = perPixel<Words>(static_cast<std::uint16_t>(c.r * a + 128),
                                       static_cast<std::uint16_t>(c.g * a + 128),
                                       static_cast<std::uint16_t>(c.b * a + 128), 128);
    const Words added = perPixel<Words>(0, 0, 0, a);
    for (; count >= kPixels; count -= kPixels, p += sizeof(Bytes)) {
        Bytes bytes;
        std::memcpy(&bytes, p, sizeof bytes);
        const Words w = base + __builtin_convertvector(bytes, Words) * inverse;
        const Words blended = ((w + (w >> 8)) >> 8) + added;
        bytes = __builtin_convertvector(blended, Bytes);
        std::memcpy(p, &bytes, sizeof bytes);
    }
    return p;
}

// blend() over a run of pixels: sixteen at a time, then two, then the last one.
void blendRun(std::uint8_t* p, int count, Rgba c, int alpha) {
    p = blendVectors<Bytes64, Words64>(p, count, c, alpha);
    p = blendVectors<Bytes8, Words8>(p, count, c, alpha);
    if (count > 0) {
        blend(p, c, alpha);
    }
}

// Sets a run of pixels to an opaque colour: what blend() gives at alpha 255.
void storeRun(std::uint8_t* p, int count, Rgba c) {
    const std::uint8_t pixel[4] = {c.r, c.g, c.b, 255};
    std::uint32_t word = 0;
    std::memcpy(&word, pixel, sizeof word);
    for (int i = 0; i < count; ++i, p += 4) {
        std::memcpy(p, &word, sizeof word);
    }
}

int scaledAlpha(int alpha, float factor) {
    return roundNonNegative(static_cast<float>(alpha) * std::clamp(factor, 0.0f, 1.0f));
}

// A pixel of a rounded rectangle: how much of it the shape covers, from the distance of its
// centre (px, py) to the inner rectangle the corners are drawn around.
float roundedCoverage(const DeviceRect& rect, float radius, float px, float py) {
    const float dx = std::max({rect.x0 + radius - px, 0.0f, px - (rect.x1 - radius)});
    const float dy = std::max({rect.y0 + radius - py, 0.0f, py - (rect.y1 - radius)});
    const float outside = dx == 0 && dy == 0 ? -radius : std::sqrt(dx * dx + dy * dy) - radius;
    return std::clamp(0.5f - outside, 0.0f, 1.0f);
}

// True where a pixel's centre lies between the corners' columns: the shape's cover of it then
// depends on its row alone.
bool betweenCorners(const DeviceRect& rect, float radius, float px) {
    return rect.x0 + radius - px <= 0 && px - (rect.x1 - radius) <= 0;
}

}  // namespace

PixelRect filledPixels(DeviceRect rect) {
    // Far beyond any framebuffer, and small enough for every pixel's index to be exact in a float.
    constexpr int kFar = 1 << 20;
    const PixelSpan xs = span(rect.x0, rect.x1, -kFar, kFar);
    const PixelSpan ys = span(rect.y0, rect.y1, -kFar, kFar);
    if (xs.begin >= xs.end || ys.begin >= ys.end) {
        return {};
    }
    return {xs.begin, ys.begin, xs.end, ys.end};
}

void fillRect(Framebuffer& fb, DeviceRect rect, Rgba color, float opacity) {
    const int alpha = scaledAlpha(color.a, opacity);
    if (alpha == 0) {
        return;
    }
    const PixelSpan xs = columns(fb, rect.x0, rect.x1);
    const PixelSpan ys = rows(fb, rect.y0, rect.y1);
    if (xs.begin >= xs.end || ys.begin >= ys.end) {
        return;
    }
    const Rgba c = inOrder(fb, color);
    const int count = xs.end - xs.begin;
    if (alpha == 255) {
        // Fill the first row, then copy it: far faster than pixel by pixel.
        std::uint8_t* first = fb.pixel(xs.begin, ys.begin);
        storeRun(first, count, c);
        const auto bytes = static_cast<std::size_t>(count) * 4;
        for (int y = ys.begin + 1; y < ys.end; ++y) {
            std::memcpy(fb.pixel(xs.begin, y), first, bytes);
        }
        return;
    }
    for (int y = ys.begin; y < ys.end; ++y) {
        blendRun(fb.pixel(xs.begin, y), count, c, alpha);
    }
}

void fillRoundedRect(Framebuffer& fb, DeviceRect rect, float radius, Rgba color, float opacity) {
    // Row by row: the pixels between the corners' columns share one coverage, so only those
    // beside them are measured one by one; in the rows between the corners' rows those depend
    // on their column alone and are measured once.
    const PixelSpan xs = columns(fb, rect.x0, rect.x1);
    const PixelSpan ys = rows(fb, rect.y0, rect.y1);
    if (xs.begin >= xs.end) {
        return;
    }
    const auto centre = [](int i) { return static_cast<float>(i) + 0.5f; };
    int middleBegin = xs.begin;
    while (middleBegin < xs.end && !betweenCorners(rect, radius, centre(middleBegin))) {
        ++middleBegin;
    }
    int middleEnd = xs.end;
    while (middleEnd > middleBegin && !betweenCorners(rect, radius, centre(middleEnd - 1))) {
        --middleEnd;
    }
    const Rgba c = inOrder(fb, color);
    const auto alphaOf = [&](float coverage) {
        return coverage > 0 ? scaledAlpha(c.a, coverage * opacity) : 0;
    };
    const auto blendAt = [&](int x, int y, int alpha) {
        if (alpha > 0) {
            blend(fb.pixel(x, y), c, alpha);
        }
    };
    const auto fillMiddle = [&](int y, int alpha) {
        if (alpha == 255) {
            storeRun(fb.pixel(middleBegin, y), middleEnd - middleBegin, c);
        } else if (alpha > 0) {
            blendRun(fb.pixel(middleBegin, y), middleEnd - middleBegin, c, alpha);
        }
    };
    const int rightBegin = std::max(middleEnd, middleBegin);
    std::vector<int> bandAlphas;  // per column, for the rows between the corners' rows
    int bandMiddle = 0;
    for (int y = ys.begin; y < ys.end; ++y) {
        const float py = centre(y);
        const bool band = rect.y0 + radius - py <= 0 && py - (rect.y1 - radius) <= 0;
        if (band && bandAlphas.empty()) {
            bandAlphas.resize(static_cast<std::size_t>(xs.end - xs.begin));
            for (int x = xs.begin; x < xs.end; ++x) {
                bandAlphas[static_cast<std::size_t>(x - xs.begin)] =
                    alphaOf(roundedCoverage(rect, radius, centre(x), py));
            }
            bandMiddle = middleBegin < middleEnd
                             ? bandAlphas[static_cast<std::size_t>(middleBegin - xs.begin)]
                             : 0;
        }
        if (band) {
            for (int x = xs.begin; x < middleBegin; ++x) {
                blendAt(x, y, bandAlphas[static_cast<std::size_t>(x - xs.begin)]);
            }
            fillMiddle(y, bandMiddle);
            for (int x = rightBegin; x < xs.end; ++x) {
                blendAt(x, y, bandAlphas[static_cast<std::size_t>(x - xs.begin)]);
            }
            continue;
        }
        for (int x = xs.begin; x < middleBegin; ++x) {
            blendAt(x, y, alphaOf(roundedCoverage(rect, radius, centre(x), py)));
        }
        if (middleBegin < middleEnd) {
            fillMiddle(y, alphaOf(roundedCoverage(rect, radius, centre(middleBegin), py)));
        }
        for (int x = rightBegin; x < xs.end; ++x) {
            blendAt(x, y, alphaOf(roundedCoverage(rect, radius, centre(x), py)));
        }
    }
}

void fillRoundedRectSharp(Framebuffer& fb, DeviceRect rect, float radius, Rgba color, int firstRow,
                          int endRow) {
    if (!std::isfinite(rect.x0) || !std::isfinite(rect.y0) || !std::isfinite(rect.x1) ||
        !std::isfinite(rect.y1)) {
        return;
    }
    // Whole pixels around the rectangle, inside the drawable area; the test below decides.
    const PixelRect area = fb.drawable();
    const auto bound = [](float edge, int low, int high) {
        return static_cast<int>(
            std::clamp(edge, static_cast<float>(low), static_cast<float>(std::max(low, high))));
    };
    const int top = std::max(firstRow, bound(std::floor(rect.y0), area.y0, area.y1));
    const int bottom = std::min(endRow, bound(std::ceil(rect.y1), area.y0, area.y1));
    const int left = bound(std::floor(rect.x0), area.x0, area.x1);
    const int right = bound(std::ceil(rect.x1), area.x0, area.x1);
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
    const PixelSpan xs = columns(fb, rect.x0, rect.x1);
    const PixelSpan ys = rows(fb, rect.y0, rect.y1);
    const float width = rect.x1 - rect.x0;
    const float height = rect.y1 - rect.y0;
    if (xs.begin >= xs.end || ys.begin >= ys.end || width <= 0 || height <= 0) {
        return;
    }
    std::vector<int> sourceColumns(static_cast<std::size_t>(xs.end - xs.begin));
    for (int x = xs.begin; x < xs.end; ++x) {
        const float u = (static_cast<float>(x) + 0.5f - rect.x0) / width;
        sourceColumns[static_cast<std::size_t>(x - xs.begin)] =
            std::clamp(static_cast<int>(u * static_cast<float>(image.width)), 0, image.width - 1);
    }
    // The picture's red and blue bytes, in the framebuffer's order, and the alpha each of its
    // alphas becomes at this opacity.
    const int red = fb.order == ChannelOrder::rgba ? 0 : 2;
    const int blue = 2 - red;
    std::array<std::uint8_t, 256> alphas{};
    for (int a = 0; a < 256; ++a) {
        alphas[static_cast<std::size_t>(a)] = static_cast<std::uint8_t>(scaledAlpha(a, opacity));
    }
    for (int y = ys.begin; y < ys.end; ++y) {
        const float v = (static_cast<float>(y) + 0.5f - rect.y0) / height;
        const int row =
            std::clamp(static_cast<int>(v * static_cast<float>(image.height)), 0, image.height - 1);
        const std::uint8_t* source = &image.rgba[static_cast<std::size_t>(row) * image.width * 4];
        std::uint8_t* target = fb.pixel(xs.begin, y);
        for (int column : sourceColumns) {
            const std::uint8_t* s = source + static_cast<std::size_t>(column) * 4;
            const int alpha = alphas[s[3]];
            if (alpha == 255) {
                target[0] = s[red];
                target[1] = s[1];
                target[2] = s[blue];
                target[3] = 255;
            } else if (alpha > 0) {
                blend(target, Rgba{s[red], s[1], s[blue], 255}, alpha);
            }
            target += 4;
        }
    }
}

void blendMask(Framebuffer& fb, PixelRect box, const unsigned char* coverage, Rgba color) {
    // The alpha each coverage gives, worked out once rather than per pixel.
    std::array<std::uint8_t, 256> alphas{};
    for (int a = 1; a < 256; ++a) {
        alphas[static_cast<std::size_t>(a)] =
            static_cast<std::uint8_t>(scaledAlpha(color.a, static_cast<float>(a) / 255.0f));
    }
    const Rgba c = inOrder(fb, color);
    const PixelRect area = box.intersected(fb.drawable());
    const int width = box.x1 - box.x0;
    for (int y = area.y0; y < area.y1; ++y) {
        const unsigned char* row =
            coverage + static_cast<std::size_t>(y - box.y0) * width + (area.x0 - box.x0);
        std::uint8_t* p = fb.pixel(area.x0, y);
        for (int x = area.x0; x < area.x1; ++x, ++row, p += 4) {
            if (const int alpha = alphas[*row]; alpha > 0) {
                blend(p, c, alpha);
            }
        }
    }
}

void blendPixel(Framebuffer& fb, int x, int y, Rgba color, float coverage) {
    const PixelRect area = fb.drawable();
    if (x < area.x0 || y < area.y0 || x >= area.x1 || y >= area.y1) {
        return;
    }
    const int alpha = scaledAlpha(color.a, coverage);
    if (alpha > 0) {
        blend(fb.pixel(x, y), inOrder(fb, color), alpha);
    }
}

}  // namespace render
