#pragma once

#include <iosfwd>

namespace artwork {
class Artwork;
}
namespace painting {
class PaintingScreen;
}

// The painting program's state as text, for the replay script's `cells` and `state` lines.
// Floats are printed with %.9g, so that they read back exactly.

// The 2400 cell colours in cell-index order, one a line: "grey L A" or "rgb R G B A".
void writeCells(const artwork::Artwork& artwork, std::ostream& out);

// "key value" lines: paintMode, lastPaintMode, currentColor (as in writeCells), canvasScale,
// canvasCenterX, canvasCenterY, pickerAlpha. The keys are the replay's, which scripts rely on.
void writeState(const painting::PaintingScreen& screen, std::ostream& out);
