#pragma once

#include <cstdio>
#include <ostream>

#include "platform/color.h"

namespace ui {

// GoogleTest prints colours in failure messages this way: hex floats, so that a difference in
// the last bit shows.
inline void PrintTo(const Color& color, std::ostream* out) {
    char text[160];
    const auto c = color.components();
    if (color.kind() == Color::Kind::grey) {
        std::snprintf(text, sizeof text, "grey(%a, %a)", c[0], c[1]);
    } else {
        std::snprintf(text, sizeof text, "rgb(%a, %a, %a, %a)", c[0], c[1], c[2], c[3]);
    }
    *out << text;
}

}  // namespace ui
