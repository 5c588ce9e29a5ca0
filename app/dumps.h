#pragma once

#include <iosfwd>

class vorlaneViewController;

// The painting program's state as text, for the replay script's `cells` and `state` lines.
// Floats are printed with %.9g, so that they read back exactly.

// The 2400 cell colours in cell-index order, one a line: "grey L A" or "rgb R G B A".
void writeCells(const vorlaneViewController& controller, std::ostream& out);

// "key value" lines: paintMode, lastPaintMode, currentColor (as in writeCells), canvasScale,
// canvasCenterX, canvasCenterY, pickerAlpha.
void writeState(const vorlaneViewController& controller, std::ostream& out);
