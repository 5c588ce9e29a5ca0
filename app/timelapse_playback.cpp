/*
 * Turns playing time into a number of steps and that number into cells, keeping the last cells
 * built for the next request.
 */
#include "app/timelapse_playback.h"

#include <algorithm>
#include <utility>

#include "app/library.h"

TimelapsePlayback::TimelapsePlayback(Library& library, std::function<void()> close)
    : m_library(library),
      m_close(std::move(close)),
      m_history(library.history()),
      m_timeline(m_history),
      m_cells(m_history.stateAfter(0)) {}

int TimelapsePlayback::stepsAt(double seconds) const {
    // The build-up's end shows every step, whatever the rounding of milliseconds to seconds.
    if (seconds >= buildUpSeconds()) {
        return stepCount();
    }
    return m_timeline.stepsAt(seconds * 1000);
}

std::span<const ui::Color> TimelapsePlayback::cellsAfter(int steps) {
    steps = std::clamp(steps, 0, stepCount());
    // With 5 steps applied, a request for 8 adds steps 5, 6 and 7; a request for 3 clears the
    // cells and applies steps 0, 1 and 2.
    if (steps < m_cellsSteps) {
        std::fill(m_cells.begin(), m_cells.end(), ui::Color::clearColor());
        m_cellsSteps = 0;
    }
    const std::vector<ui::Color>& colors = m_history.colors();
    for (; m_cellsSteps < steps; ++m_cellsSteps) {
        for (const document::History::Cell& cell : m_history.cellsOf(m_cellsSteps)) {
            m_cells[cell.index] = colors[cell.color];
        }
    }
    // The span views m_cells, so the next call can change what it shows.
    return m_cells;
}

void TimelapsePlayback::takeAsNewArtwork(int steps) {
    m_library.takeMomentAsNewArtwork(m_history, steps);
}

void TimelapsePlayback::closePlayer() {
    if (m_close) {
        m_close();
    }
}
