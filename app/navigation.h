#pragma once

#include <optional>

#include "platform/geometry.h"

namespace painting {
class PaintingScreen;
}

// Moving about the artwork from a keyboard, a mouse or a touchpad, through the screen's zoom and
// pan commands, in the steps the gestures take.

// One whole pinch by the factor about the artwork's centre; with a point on screen, then the pan
// that brings the point of the artwork that was under it back under it.
void zoomAbout(painting::PaintingScreen& screen, float scale, std::optional<ui::Point> point);

// The zooms the wheel and the keys keep to: a cell at least one of the screen's pixels (at
// `screenScale` pixels per point), so that none drops out of the picture, and at most as high as
// the screen.
struct ZoomLimits {
    float smallest;
    float largest;
};
ZoomLimits zoomLimits(float screenScale);

// One step of the wheel or the + and - keys: zoomAbout by the factor, stopping at the limits. A
// zoom that a pinch took beyond a limit is taken no further beyond it.
void zoomStep(painting::PaintingScreen& screen, float factor, std::optional<ui::Point> point,
              float screenScale);

// Moves the artwork by whole cells at its current zoom (right and down: positive), as a pan
// that began on the grey background moves it.
void panByCells(painting::PaintingScreen& screen, int columns, int rows);
