#pragma once

#include <algorithm>
#include <random>
#include <vector>

#include "document/document.h"
#include "document/history.h"

// The history of a long session, for the timelapse's benchmarks (native and in the browser).
namespace bench {

using document::History;

// Steady painting: a stroke every 0.5...2 s of 10...40 neighbouring cells in one colour of a
// palette, every fifth stroke a bevel or texture that makes colours of its own. A stroke starts
// near where the one before ended (one works on a part of the picture for a while), and every
// 50th anywhere.
inline History steadyPainting(int strokes) {
    std::mt19937 random(7);
    History history;
    history.addDifference(0, std::vector<ui::Color>(document::kCellCount, ui::Color::whiteColor()));
    std::vector<History::CellColor> cells;
    int at = 1200;
    for (int stroke = 0; stroke < strokes; ++stroke) {
        const bool ownColors = stroke % 5 == 0;
        const ui::Color paint =
            ui::Color::rgb(float(random() % 17) / 16.0f, float(random() % 16) / 15.0f, 0.5f, 1);
        cells.clear();
        if (stroke % 50 == 0) {
            at = static_cast<int>(random() % 2300);
        }
        int index = std::clamp(at + static_cast<int>(random() % 161) - 80, 0, 2299);
        const int length = 10 + static_cast<int>(random() % 31);
        for (int i = 0; i < length && index < document::kCellCount; ++i) {
            const ui::Color color =
                ownColors ? ui::Color::rgb(float(random() % 4096) / 4095.0f, 0.3f, 0.6f, 1) : paint;
            cells.push_back({index, color});
            index += 1 + static_cast<int>(random() % 2);
        }
        at = index;
        history.addStep(500 + random() % 1500, cells);
    }
    return history;
}

}  // namespace bench
