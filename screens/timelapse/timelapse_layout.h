#pragma once

#include <algorithm>

#include "artwork/artwork.h"
#include "platform/application.h"
#include "platform/geometry.h"

namespace timelapse {

// Where the player's parts stand, in points: the artwork's grid above, then the strip along the
// bottom edge whose finger scrubs, with the progress bar, then the bar with the buttons.
namespace layout {

inline constexpr float kScreenWidth = ui::Application::kScreenSize.width;
inline constexpr float kScreenHeight = ui::Application::kScreenSize.height;
inline constexpr float kBarHeight = 44;
inline constexpr ui::Rect kButtonBar{0, kScreenHeight - kBarHeight, kScreenWidth, kBarHeight};
inline constexpr ui::Rect kScrubStrip{0, kButtonBar.y - kBarHeight, kScreenWidth, kBarHeight};
// Above the strip: the grid, centred; a tap anywhere here pauses or plays.
inline constexpr ui::Rect kPictureArea{0, 0, kScreenWidth, kScrubStrip.y};

// Six whole points per cell, the most that fits above the strip: every cell is whole device
// pixels at every whole scale.
inline constexpr float kCellSide = 6;
inline constexpr float kGridWidth = artwork::kColumns * kCellSide;
inline constexpr float kGridHeight = artwork::kRows * kCellSide;
inline constexpr ui::Rect kGrid{(kScreenWidth - kGridWidth) / 2,
                                (kPictureArea.height - kGridHeight) / 2, kGridWidth, kGridHeight};
static_assert(kGridHeight <= kPictureArea.height && kGrid.x == 40 && kGrid.y == 16);

// The progress bar across the strip: a track, the part played so far over it, and a knob at
// its end.
inline constexpr float kTrackMargin = 16;
inline constexpr float kTrackHeight = 4;
inline constexpr ui::Rect kTrack{kTrackMargin, kScrubStrip.y + (kBarHeight - kTrackHeight) / 2,
                                 kScreenWidth - 2 * kTrackMargin, kTrackHeight};
inline constexpr ui::Size kKnob{4, 20};

// How far along the track a point across the screen lies, 0...1; a point that is not a number
// lies at the start.
inline float fractionAt(float x) {
    const float fraction = (x - kTrack.x) / kTrack.width;
    return fraction >= 1 ? 1 : fraction > 0 ? fraction : 0;
}

// The part of the track played at this fraction, and the knob at its end.
inline ui::Rect playedFrame(float fraction) {
    return {kTrack.x, kTrack.y, kTrack.width * std::clamp(fraction, 0.0f, 1.0f), kTrack.height};
}
inline ui::Rect knobFrame(float fraction) {
    const float x = kTrack.x + kTrack.width * std::clamp(fraction, 0.0f, 1.0f);
    return {x - kKnob.width / 2, kTrack.y + (kTrackHeight - kKnob.height) / 2, kKnob.width,
            kKnob.height};
}

}  // namespace layout

}  // namespace timelapse
