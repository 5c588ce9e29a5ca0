#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/history.h"

namespace document {

// The timelapse of a history as an animated picture that loops forever: a frame for each
// moment of the timeline (document/timeline.h) that shows a change, every cell a scale x scale
// block of pixels, the last frame the finished artwork exactly as its enlarged export shows it.
enum class AnimationFormat { gif, apng };

struct Animation {
    std::vector<std::uint8_t> bytes;
    // What was written: a GIF can show at most 256 colours a frame and no half-transparent
    // pixel, so such a timelapse is written as an APNG instead.
    AnimationFormat format = AnimationFormat::gif;
    int frames = 0;
};

// Throws std::invalid_argument for a scale out of 1...kMaxScale.
Animation exportTimelapse(const History& history, int scale, AnimationFormat wanted);

// The format a file name asks for: ".gif" a GIF, anything else an APNG.
AnimationFormat formatForName(const std::string& name);

}  // namespace document
