#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

#include "app/library.h"
#include "artwork/artwork.h"
#include "bench/steady_painting.h"
#include "document/history.h"
#include "document/timelapse_export.h"
#include "tests/support/memory_store.h"

namespace {

using document::History;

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
    const History painted = bench::steadyPainting(4800);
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
    const History history = bench::steadyPainting(10000);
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
