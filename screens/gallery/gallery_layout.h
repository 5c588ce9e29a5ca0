#pragma once

#include <algorithm>
#include <cmath>

#include "artwork/artwork.h"
#include "platform/application.h"
#include "platform/geometry.h"

namespace gallery {

// Where the gallery's bars and thumbnails stand, in points: a bar at the top and one at the
// bottom, and between them the artworks' thumbnails in three columns on a content that scrolls.
// Positions count the thumbnails row by row from the top left, as the model orders the artworks.
namespace layout {

inline constexpr float kScreenWidth = ui::Application::kScreenSize.width;
inline constexpr float kScreenHeight = ui::Application::kScreenSize.height;
inline constexpr float kBarHeight = 44;
inline constexpr ui::Rect kTopBar{0, 0, kScreenWidth, kBarHeight};
inline constexpr ui::Rect kBottomBar{0, kScreenHeight - kBarHeight, kScreenWidth, kBarHeight};
// What scrolls, between the bars.
inline constexpr ui::Rect kScrollArea{0, kBarHeight, kScreenWidth, kScreenHeight - 2 * kBarHeight};

// Two points per cell: every cell is whole device pixels at every whole scale.
inline constexpr float kCellSide = 2;
inline constexpr float kThumbnailWidth = artwork::kColumns * kCellSide;
inline constexpr float kThumbnailHeight = artwork::kRows * kCellSide;
inline constexpr int kColumns = 3;
// Between the thumbnails and around them: 3 x 80 + 4 x 20 = 320.
inline constexpr float kGap = 20;
inline constexpr float kColumnPitch = kThumbnailWidth + kGap;
inline constexpr float kRowPitch = kThumbnailHeight + kGap;
static_assert(kColumns * kThumbnailWidth + (kColumns + 1) * kGap == kScreenWidth);

inline int rowsFor(int count) {
    return count <= 0 ? 0 : (count + kColumns - 1) / kColumns;
}

// The content's height: the rows with a gap above each and one below the last.
inline float contentHeight(int count) {
    const int rows = rowsFor(count);
    return rows == 0 ? 0 : kGap + static_cast<float>(rows) * kRowPitch;
}

// A thumbnail's frame in the content's coordinates.
inline ui::Rect thumbnailFrame(int position) {
    const int column = position % kColumns;
    const int row = position / kColumns;
    return {kGap + static_cast<float>(column) * kColumnPitch,
            kGap + static_cast<float>(row) * kRowPitch, kThumbnailWidth, kThumbnailHeight};
}

// The positions [first, end) of the thumbnails that meet the content's stretch [top, bottom).
struct Positions {
    int first = 0;
    int end = 0;
    bool contains(int position) const { return position >= first && position < end; }
    friend bool operator==(Positions, Positions) = default;
};

inline Positions positionsMeeting(float top, float bottom, int count) {
    const int rows = rowsFor(count);
    // A row meets the stretch when its top lies above the stretch's bottom and its bottom
    // below the stretch's top.
    const auto firstRow =
        static_cast<int>(std::floor((top - kGap - kThumbnailHeight) / kRowPitch)) + 1;
    const auto endRow = static_cast<int>(std::ceil((bottom - kGap) / kRowPitch));
    const int first = std::clamp(firstRow, 0, rows) * kColumns;
    const int end = std::clamp(endRow, 0, rows) * kColumns;
    return {std::min(first, count), std::clamp(end, std::min(first, count), count)};
}

// The position of the thumbnail at a point of the content, or -1 in a gap or past the last.
inline int positionAt(ui::Point content, int count) {
    const float x = content.x - kGap;
    const float y = content.y - kGap;
    const float column = std::floor(x / kColumnPitch);
    const float row = std::floor(y / kRowPitch);
    // Also false for a point that is not a number.
    if (!(column >= 0 && column < kColumns && row >= 0 &&
          row < static_cast<float>(rowsFor(count)))) {
        return -1;
    }
    const bool inThumbnail =
        x - column * kColumnPitch < kThumbnailWidth && y - row * kRowPitch < kThumbnailHeight;
    const int position = static_cast<int>(row) * kColumns + static_cast<int>(column);
    return inThumbnail && position < count ? position : -1;
}

}  // namespace layout

}  // namespace gallery
