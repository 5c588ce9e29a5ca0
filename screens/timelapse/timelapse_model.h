#pragma once

#include <span>

#include "platform/color.h"

namespace timelapse {

// What the timelapse player shows and asks of the application: an artwork's history as a
// timeline of steps, and the commands of its buttons. app/ implements it over the open
// artwork's history; the player knows nothing of documents.
class TimelapseModel {
public:
    virtual ~TimelapseModel() = default;

    // How many steps the history holds.
    virtual int stepCount() const = 0;
    // How long the grid takes to build up, in seconds (5...15 whatever the number of steps);
    // the finished picture then stays holdSeconds().
    virtual double buildUpSeconds() const = 0;
    virtual double holdSeconds() const = 0;
    // How many steps show `seconds` after the start (0...stepCount()).
    virtual int stepsAt(double seconds) const = 0;
    // The 2,400 cells (40 x 60, cell index = column + row * 40) after the first `steps` steps.
    virtual std::span<const ui::Color> cellsAfter(int steps) = 0;

    // "Als neues Bild": the artwork as it was after `steps` steps becomes a new artwork in the
    // library, and the painting screen shows it.
    virtual void takeAsNewArtwork(int steps) = 0;
    // Back to the gallery.
    virtual void closePlayer() = 0;
};

}  // namespace timelapse
