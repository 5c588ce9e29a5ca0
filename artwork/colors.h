#pragma once

#include <array>

#include "platform/color.h"

namespace artwork {

// Red, green and blue of a colour. A grey colour has only a level, which serves as all three.
inline std::array<float, 3> redGreenBlue(const ui::Color& color) {
    const auto c = color.components();
    if (color.kind() == ui::Color::Kind::grey) {
        return {c[0], c[0], c[0]};
    }
    return {c[0], c[1], c[2]};
}

}  // namespace artwork
