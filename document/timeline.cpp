#include "document/timeline.h"

#include <algorithm>
#include <cmath>

namespace document {

Timeline::Timeline(const History& history) {
    std::vector<double> weights;
    double total = 0;
    for (int step = 0; step < history.stepCount(); ++step) {
        total += static_cast<double>(history.delayOf(step)) + kStepMs;
        weights.push_back(total);
    }
    // A whole number of frames, so that the last step lands on a frame's start.
    // Nothing builds up without steps.
    const double length = weights.empty() ? 0 : std::clamp(total, kShortestMs, kLongestMs);
    m_buildUp = std::round(length / kFrameMs) * kFrameMs;
    m_times.reserve(weights.size());
    for (const double weight : weights) {
        m_times.push_back(m_buildUp * (weight / total));
    }
    if (!m_times.empty()) {
        m_times.back() = m_buildUp;  // exactly, whatever the rounding
    }
}

int Timeline::stepsAt(double ms) const {
    return static_cast<int>(std::upper_bound(m_times.begin(), m_times.end(), ms) - m_times.begin());
}

double Timeline::timeOf(int steps) const {
    if (steps <= 0 || m_times.empty()) {
        return 0;
    }
    return m_times[static_cast<std::size_t>(std::min(steps, stepCount()) - 1)];
}

std::vector<Timeline::Frame> Timeline::frames() const {
    // A frame starts every kFrameMs and shows what the player shows then: each step first shows
    // in the frame that starts at or after its time. A frame that shows no new step is left
    // out, its time going to the frame before.
    std::vector<Frame> frames{{0, 0}};
    std::vector<long> starts{0};
    for (int step = 1; step <= stepCount(); ++step) {
        const long slot = static_cast<long>(std::ceil(timeOf(step) / kFrameMs));
        if (slot == starts.back()) {
            frames.back().steps = step;
        } else {
            frames.push_back({step, 0});
            starts.push_back(slot);
        }
    }
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        frames[i].delayMs = static_cast<int>((starts[i + 1] - starts[i]) * kFrameMs);
    }
    frames.back().delayMs = static_cast<int>(kHoldMs);
    return frames;
}

}  // namespace document
