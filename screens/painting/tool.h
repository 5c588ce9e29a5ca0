#pragma once

namespace painting {

// What a touch on the artwork does. The numbers are the ones the replay's `state` dump shows.
enum class Tool : int {
    draw = 0,
    rubber = 1,
    outline = 2,
    texture = 3,
    bevel = 4,
    floodFill = 5,
    line = 6,
    eyedropper = 98,
    colorPicker = 99,  // the colour picker is open: a touch picks from the palette
};

// The tools whose touch-down takes the undo snapshot. The line tool takes none: each tap adds to
// the lines since the last snapshot.
inline bool takesSnapshot(Tool tool) {
    switch (tool) {
        case Tool::draw:
        case Tool::rubber:
        case Tool::outline:
        case Tool::texture:
        case Tool::bevel:
        case Tool::floodFill:
            return true;
        case Tool::line:
        case Tool::eyedropper:
        case Tool::colorPicker:
            return false;
    }
    return false;
}

}  // namespace painting
