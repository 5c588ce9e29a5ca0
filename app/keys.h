#pragma once

#include <functional>
#include <string_view>

namespace ui {
class Host;
}
namespace painting {
class PaintingScreen;
}

// What keys do beyond the screen, where the backend offers it. A key whose entry is empty is no
// key of the program's: the backend leaves it to its platform (the browser keeps its Ctrl+W).
struct KeyExtras {
    std::function<void()> quit;         // Ctrl+Q
    std::function<void()> closeWindow;  // Ctrl+W
    std::function<void()> save;         // Ctrl+S
    std::function<void()> exportCopy;   // Ctrl+E
    std::function<void()> gallery;      // Ctrl+O: the gallery, or back to painting
    std::function<void()> timelapse;    // Ctrl+T: the timelapse written as an animation
};

// Lets the keys, the mouse wheel, the touchpad and the right button reach the program. Each key
// calls the command its toolbar item, option button or answer calls (see keys.cpp for the
// table); the wheel zooms about the pointer, the touchpad about the artwork's centre, and the
// right button drags the artwork.
void connectInput(ui::Host& host, painting::PaintingScreen& screen, KeyExtras extras);
