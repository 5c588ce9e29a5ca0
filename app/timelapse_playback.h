#pragma once

#include <functional>
#include <span>
#include <vector>

#include "document/history.h"
#include "document/timeline.h"
#include "screens/timelapse/timelapse_model.h"

class Library;

// What the timelapse player plays: a copy of the open artwork's history, taken as the player
// opens, and its timeline. Each state it is asked for is built from the one asked for before,
// stepping on from there; only going back starts again from clear cells.
class TimelapsePlayback : public timelapse::TimelapseModel {
public:
    // `close` leaves the player for the gallery; the library must outlive the playback.
    TimelapsePlayback(Library& library, std::function<void()> close);

    int stepCount() const override { return m_history.stepCount(); }
    double buildUpSeconds() const override { return m_timeline.buildUpMs() / 1000; }
    double holdSeconds() const override { return document::Timeline::kHoldMs / 1000; }
    int stepsAt(double seconds) const override;
    std::span<const ui::Color> cellsAfter(int steps) override;

    // The moment becomes a new artwork of the library, which the painting screen shows.
    void takeAsNewArtwork(int steps) override;
    void closePlayer() override;

    const document::History& history() const { return m_history; }

private:
    Library& m_library;
    std::function<void()> m_close;
    document::History m_history;
    document::Timeline m_timeline;
    // The cells after the first m_cellsSteps steps.
    std::vector<ui::Color> m_cells;
    int m_cellsSteps = 0;
};
