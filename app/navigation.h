#pragma once

#include "platform/geometry.h"

namespace ui {
class Host;
}
class vorlaneViewController;

// Moving about the artwork from a keyboard or a mouse wheel, through the steps the gestures
// take: the zoom through the pinch path, the move through the pan's arithmetic.

// One whole pinch by the factor, about the artwork's centre.
void zoomStep(ui::Host& host, float scale);

// One whole pinch by the factor, then the pan that brings the point of the artwork that was
// under `screen` back under it.
void zoomAbout(ui::Host& host, vorlaneViewController& controller, float scale, ui::Point screen);

// Moves the artwork by whole cells at its current zoom (right and down: positive), as a pan
// that began on the grey background moves it.
void panByCells(vorlaneViewController& controller, int columns, int rows);
