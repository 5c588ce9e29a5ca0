#pragma once

#include "platform/color.h"

namespace ui {

// How a line of text is drawn: its size in points, its colour and its weight. The renderer
// draws it with its own font, centred in the view that shows it.
struct TextStyle {
    float size = 17;
    Color color = Color::whiteColor();
    bool bold = false;
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

}  // namespace ui
