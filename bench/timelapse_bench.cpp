#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

#include "app/library.h"
#include "artwork/artwork.h"
#include "document/history.h"
#include "document/timelapse_export.h"
#include "tests/support/memory_store.h"

namespace {

using document::History;

// Steady painting: a stroke every 0.5...2 s of 10...40 neighbouring cells in one colour of a
// palette, every fifth stroke a bevel or texture that makes colours of its own. A stroke starts
// near where the one before ended (one works on a part of the picture for a while), and every
// 50th anywhere.
History steadyPainting(int strokes) {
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

// One stroke step (a cell painted under the finger) with the stroke committed every 20 steps:
// without a library (0) and with one recording each committed stroke in the history (1). Goal:
// recording adds at most 1 us per stroke step.
void BM_StrokeStep(benchmark::State& state) {
    artwork::Artwork artwork;
    MemoryStore store;
    std::optional<Library> library;
    if (state.range(0) == 1) {
        library.emplace(artwork, store, Library::Hooks{});
    }
    int step = 0;
    for (auto _ : state) {
        const float level = static_cast<float>(step % 251) / 250.0f;
        artwork.setCell((step * 7) % artwork::kCells, ui::Color::rgb(level, 0.5f, 0.25f, 1));
        if (++step % 20 == 0) {
            artwork.commit();
        }
    }
}
BENCHMARK(BM_StrokeStep)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

// Two hours of steady painting (about 4,800 strokes): the history's chunk. Goal: it fits in
// 256 KiB without merging; the counters say its size and whether steps were merged.
void BM_TwoHoursOfPaintingWritten(benchmark::State& state) {
    const History painted = steadyPainting(4800);
    std::size_t bytes = 0;
    int steps = 0;
    for (auto _ : state) {
        History history = painted;
        bytes = document::writeHistory(history).size();
        steps = history.stepCount();
    }
    state.counters["chunk_KiB"] = static_cast<double>(bytes) / 1024.0;
    state.counters["steps_merged"] = painted.stepCount() - steps;
}
BENCHMARK(BM_TwoHoursOfPaintingWritten)->Unit(benchmark::kMillisecond);

// The timelapse of 10,000 steps enlarged 8 times (320 x 480), as a GIF and as an APNG. Goal:
// at most 0.5 s natively.
void BM_ExportTimelapse(benchmark::State& state) {
    const History history = steadyPainting(10000);
    const auto format =
        state.range(0) == 0 ? document::AnimationFormat::gif : document::AnimationFormat::apng;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const document::Animation animation = document::exportTimelapse(history, 8, format);
        bytes = animation.bytes.size();
        benchmark::DoNotOptimize(animation.bytes.data());
    }
    state.counters["file_KiB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_ExportTimelapse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
