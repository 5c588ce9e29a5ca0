#pragma once

// Cells for document tests: exact comparison down to the bits, and printing.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "document/document.h"
#include "platform/color.h"

inline std::uint32_t bitsOf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline std::string describe(const ui::Color& color) {
    std::string text = color.kind() == ui::Color::Kind::grey ? "grey" : "rgb";
    for (const float component : color.components()) {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, " %.9g (0x%08x)", component, bitsOf(component));
        text += buffer;
    }
    return text;
}

// Same kind and the same bits in every component (so -0.0f differs from 0.0f).
inline testing::AssertionResult sameCells(const std::vector<ui::Color>& actual,
                                          const std::vector<ui::Color>& expected) {
    if (actual.size() != expected.size()) {
        return testing::AssertionFailure()
               << actual.size() << " cells instead of " << expected.size();
    }
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const auto a = actual[i].components();
        const auto e = expected[i].components();
        bool same = actual[i].kind() == expected[i].kind();
        for (std::size_t c = 0; same && c < a.size(); ++c) {
            same = bitsOf(a[c]) == bitsOf(e[c]);
        }
        if (!same) {
            return testing::AssertionFailure()
                   << "cell (" << i % document::kColumns << ", " << i / document::kColumns
                   << ") is " << describe(actual[i]) << ", expected " << describe(expected[i]);
        }
    }
    return testing::AssertionSuccess();
}

// The cell a pixel of another program's picture opens as.
inline ui::Color cellFromPixel(int r, int g, int b, int a) {
    if (a == 0) {
        return ui::Color::clearColor();
    }
    return ui::Color::rgb(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                          static_cast<float>(b) / 255.0f, 1);
}

// The cell a cell opens as when only its pixel is left.
inline ui::Color lookOf(const ui::Color& cell) {
    const std::array<std::uint8_t, 4> p = document::pixelOf(cell);
    return cellFromPixel(p[0], p[1], p[2], p[3]);
}
