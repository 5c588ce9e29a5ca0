#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/host.h"
#include "png/writer.h"
#include "render/framebuffer.h"
#include "render/region.h"
#include "render/renderer.h"
#include "render/text.h"
#include "tests/support/pixels.h"

// A screen as the renderer draws it with the program's fonts, for tests that check its pixels
// and write the pictures out to be looked at.
namespace pictures {

inline const char* const kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char* const kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

inline void write(const render::Framebuffer& fb, const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    const std::vector<std::uint8_t> bytes = png::encodeRgba(fb.rgba, fb.width, fb.height);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The pixel a colour shows as.
inline Pixel pixelOf(const ui::Color& color) {
    const render::Rgba c = render::displayColor(color);
    return {c.r, c.g, c.b, c.a};
}

// One wake-up of a backend: draws only the damage over the frame before; then, when asked,
// draws the whole screen anew, and the two must agree.
inline testing::AssertionResult drawsAsWhole(ui::Host& host, const render::Renderer& renderer,
                                             float scale, render::Framebuffer& frame,
                                             bool compare = true) {
    const ui::Host::Frame next = host.tick();
    if (next.draw) {
        renderer.draw(host.application(), scale, frame,
                      render::regionOf(*next.damage, scale, frame.width, frame.height));
        host.frameShown();
    }
    if (!compare) {
        return testing::AssertionSuccess();
    }
    render::Framebuffer whole;
    renderer.draw(host.application(), scale, whole);
    for (int y = 0; y < whole.height; ++y) {
        for (int x = 0; x < whole.width; ++x) {
            if (!(pixelAt(frame, x, y) == pixelAt(whole, x, y))) {
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << pixelAt(frame, x, y)
                       << ", drawn whole " << pixelAt(whole, x, y);
            }
        }
    }
    return testing::AssertionSuccess();
}

}  // namespace pictures
