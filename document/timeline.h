#pragma once

#include <vector>

#include "document/history.h"

namespace document {

// When each step of a history shows in its timelapse, the same for the player and the exported
// animation: the grid builds up from clear cells in kShortestMs...kLongestMs whatever the number
// of steps, each step after its recorded pause plus kStepMs, all scaled to fit; then the finished
// picture stays kHoldMs. Times are in milliseconds from the start.
class Timeline {
public:
    static constexpr double kShortestMs = 5000;
    static constexpr double kLongestMs = 15000;
    static constexpr double kHoldMs = 2000;
    // What each step weighs besides its pause, so that quick steps take their time too.
    static constexpr double kStepMs = 100;
    // The shortest time a frame of an exported animation shows (browsers slow shorter ones).
    static constexpr int kFrameMs = 20;

    explicit Timeline(const History& history);

    int stepCount() const { return static_cast<int>(m_times.size()); }
    // How long the grid builds up: a whole number of frames (none without steps).
    double buildUpMs() const { return m_buildUp; }
    double totalMs() const { return m_buildUp + kHoldMs; }
    // How many steps show at `ms` after the start.
    int stepsAt(double ms) const;
    // When the state after `steps` steps shows first (0 for none).
    double timeOf(int steps) const;

    // The exported animation's frames: how many steps each shows and for how long. Each lasts
    // a whole number of kFrameMs; the last one shows every step and lasts kHoldMs.
    struct Frame {
        int steps;
        int delayMs;
        friend bool operator==(const Frame&, const Frame&) = default;
    };
    std::vector<Frame> frames() const;

private:
    std::vector<double> m_times;  // when step i + 1 shows
    double m_buildUp = kShortestMs;
};

}  // namespace document
