/*
 * Replays a painting history into an animated GIF or APNG. exportTimelapse chooses the writer,
 * walkFrames applies the steps due by each frame of the Timeline, and drawChanges brings one
 * shared RGBA canvas up to date before it goes to the writer. If the GIF writer refuses a frame,
 * the whole walk is made again for an APNG.
 */
#include "document/timelapse_export.h"

#include <algorithm>
#include <stdexcept>

#include "document/document.h"
#include "document/timeline.h"
#include "png/apng_writer.h"
#include "png/gif_writer.h"

namespace document {

namespace {

// Draws the cells that differ from `shown` into the enlarged canvas and takes them over.
void drawChanges(std::span<const ui::Color> cells, std::vector<ui::Color>& shown,
                 std::vector<std::uint8_t>& canvas, int scale) {
    const std::size_t rowLength = std::size_t(kColumns) * std::size_t(scale) * 4;
    for (int index = 0; index < kCellCount; ++index) {
        const ui::Color& cell = cells[static_cast<std::size_t>(index)];
        ui::Color& before = shown[static_cast<std::size_t>(index)];
        // A cell is skipped only when both its colour and its displayed pixel are unchanged.
        if (cell == before && pixelOf(cell) == pixelOf(before)) {
            continue;
        }
        // `shown` has to keep matching the canvas, or later frames would be compared with the
        // wrong state.
        before = cell;
        const std::array<std::uint8_t, 4> pixel = pixelOf(cell);
        // Cell 41 at scale 3 is column 1, row 1: its block starts at pixel (3, 3), byte 3 * 480 +
        // 12 = 1452 of the canvas.
        const std::size_t x = std::size_t(index % kColumns) * std::size_t(scale);
        const std::size_t y = std::size_t(index / kColumns) * std::size_t(scale);
        for (int row = 0; row < scale; ++row) {
            std::uint8_t* at = canvas.data() + (y + std::size_t(row)) * rowLength + x * 4;
            for (int i = 0; i < scale; ++i) {
                std::copy(pixel.begin(), pixel.end(), at + std::size_t(i) * 4);
            }
        }
    }
}

// Walks the frames, handing each canvas to `add`; false when `add` refuses one.
template <typename Add>
bool walkFrames(const History& history, int scale, Add add) {
    const Timeline timeline(history);
    std::vector<ui::Color> shown(kCellCount, ui::Color::clearColor());
    // Canvas and `shown` start out equal, as drawChanges requires.
    std::vector<std::uint8_t> canvas = scaledPixels(shown, scale);
    std::vector<ui::Color> cells(kCellCount, ui::Color::clearColor());
    int applied = 0;
    for (const Timeline::Frame& frame : timeline.frames()) {
        // frame.steps is a running total, so `applied` carries over and no step is applied twice.
        // When a frame covers several steps, only their combined result is drawn.
        for (; applied < frame.steps; ++applied) {
            for (const History::Cell& cell : history.cellsOf(applied)) {
                cells[cell.index] = history.colors()[cell.color];
            }
        }
        drawChanges(cells, shown, canvas, scale);
        if (!add(canvas, frame.delayMs)) {
            return false;
        }
    }
    return true;
}

}  // namespace

Animation exportTimelapse(const History& history, int scale, AnimationFormat wanted) {
    if (scale < 1 || scale > kMaxScale) {
        throw std::invalid_argument("a timelapse is enlarged 1 to 64 times");
    }
    const int width = kColumns * scale;
    const int height = kRows * scale;
    Animation animation;
    if (wanted == AnimationFormat::gif) {
        png::GifWriter gif(width, height);
        const bool whole = walkFrames(history, scale, [&](const auto& canvas, int delay) {
            // Counts the frame before it is offered, so a refused one is included; the count is
            // reset below before the APNG starts its own.
            ++animation.frames;
            return gif.addFrame(canvas, delay);
        });
        if (whole) {
            animation.bytes = gif.finish();
            animation.format = AnimationFormat::gif;
            return animation;
        }
        animation.frames = 0;
    }
    png::ApngWriter apng(width, height);
    walkFrames(history, scale, [&](const auto& canvas, int delay) {
        ++animation.frames;
        apng.addFrame(canvas, delay);
        return true;
    });
    animation.bytes = apng.finish();
    animation.format = AnimationFormat::apng;
    return animation;
}

AnimationFormat formatForName(const std::string& name) {
    // Names shorter than four characters are compared whole and so give an APNG; "Art.GIF" gives a
    // GIF.
    std::string lower = name.size() >= 4 ? name.substr(name.size() - 4) : name;
    // The unsigned char parameter keeps bytes above 127 from reaching tolower as negative values,
    // for which it is undefined.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == ".gif" ? AnimationFormat::gif : AnimationFormat::apng;
}

}  // namespace document
