#include <benchmark/benchmark.h>

#include <cstdlib>

#include "artwork/bevel.h"
#include "artwork/flood_fill.h"
#include "artwork/outline.h"
#include "artwork/texture.h"
#include "tests/support/painting_probe.h"
#include "tests/support/test_program.h"

namespace {

const ui::Color kRed = ui::Color::rgb(1, 0, 0, 1);
const ui::Color kBlue = ui::Color::rgb(0, 0, 1, 1);

void fillGrid(TestProgram& program, const ui::Color& color) {
    for (int i = 0; i < 2400; ++i) {
        program.setCell(i % 40, i / 40, color);
    }
}

// One stroke step: a movement that draws a 60-cell line across the artwork. Goal: under 20 us.
void BM_StrokeStep(benchmark::State& state) {
    TestProgram program;
    painting::PaintingScreen& vc = program.screen();
    ui::Touch touch(1, &painting::PaintingScreenProbe(vc).canvas(), program.cellOnScreen(39, 59));
    const ui::TouchSet touches({&touch});
    const ui::Event event(touches);
    for (auto _ : state) {
        painting::PaintingScreenProbe(vc).previousTouch() = {0.5f, 0.5f};
        vc.touchesMoved(touches, event);
    }
}
BENCHMARK(BM_StrokeStep)->Unit(benchmark::kMicrosecond);

// Taking the undo snapshot and restoring it. Goal: under 20 us.
void BM_PrepareBackAndUndo(benchmark::State& state) {
    TestProgram program;
    painting::PaintingScreen& vc = program.screen();
    for (auto _ : state) {
        program.artwork().takeSnapshot();
        vc.undo();
    }
}
BENCHMARK(BM_PrepareBackAndUndo)->Unit(benchmark::kMicrosecond);

// The region tools act on the program's artwork, whose screen learns of every cell changed.

// A flood fill of the whole grid from the top-left cell: the deepest walk. Goal: under 100 us.
void BM_FloodFillWholeGrid(benchmark::State& state) {
    TestProgram program;
    fillGrid(program, kRed);
    bool red = true;
    for (auto _ : state) {
        artwork::floodFill(program.artwork(), 0, red ? kRed : kBlue, red ? kBlue : kRed);
        red = !red;
    }
}
BENCHMARK(BM_FloodFillWholeGrid)->Unit(benchmark::kMicrosecond);

// An outline around a region that covers the whole grid. Goal: under 100 us.
void BM_OutlineWholeGrid(benchmark::State& state) {
    TestProgram program;
    fillGrid(program, kRed);
    artwork::MarkingWalk walk;
    for (auto _ : state) {
        artwork::outline(program.artwork(), walk, 0, kRed, kBlue);
    }
}
BENCHMARK(BM_OutlineWholeGrid)->Unit(benchmark::kMicrosecond);

// A bevel of the whole grid. Goal: under 100 us. The grid is refilled untimed.
void BM_BevelWholeGrid(benchmark::State& state) {
    TestProgram program;
    artwork::MarkingWalk walk;
    for (auto _ : state) {
        state.PauseTiming();
        fillGrid(program, kRed);
        state.ResumeTiming();
        artwork::bevel(program.artwork(), walk, 0, kRed);
    }
}
BENCHMARK(BM_BevelWholeGrid)->Unit(benchmark::kMicrosecond);

// A texture of the whole grid. Goal: under 1 ms. The grid is refilled untimed.
void BM_TextureWholeGrid(benchmark::State& state) {
    TestProgram program;
    srandom(1);
    for (auto _ : state) {
        state.PauseTiming();
        fillGrid(program, kRed);
        state.ResumeTiming();
        artwork::texture(program.artwork(), 0, kRed);
    }
}
BENCHMARK(BM_TextureWholeGrid)->Unit(benchmark::kMicrosecond);

}  // namespace
