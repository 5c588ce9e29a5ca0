#include <benchmark/benchmark.h>

#include <cstdlib>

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
    vorlaneViewController& vc = program.controller();
    ui::Touch touch(1, vc.canvas, program.cellOnScreen(39, 59));
    const ui::TouchSet touches({&touch});
    const ui::Event event(touches);
    for (auto _ : state) {
        vc.alt = {0.5f, 0.5f};
        vc.touchesMoved(touches, event);
    }
}
BENCHMARK(BM_StrokeStep)->Unit(benchmark::kMicrosecond);

// Taking the undo snapshot and restoring it. Goal: under 20 us.
void BM_PrepareBackAndUndo(benchmark::State& state) {
    TestProgram program;
    vorlaneViewController& vc = program.controller();
    for (auto _ : state) {
        vc.prepareBack();
        vc.do_back();
    }
}
BENCHMARK(BM_PrepareBackAndUndo)->Unit(benchmark::kMicrosecond);

// A flood fill of the whole grid from the top-left cell: the deepest walk. Goal: under 100 us.
void BM_FloodFillWholeGrid(benchmark::State& state) {
    TestProgram program;
    vorlaneViewController& vc = program.controller();
    fillGrid(program, kRed);
    bool red = true;
    for (auto _ : state) {
        vc.tempColor = red ? kRed : kBlue;
        vc.currentColor = red ? kBlue : kRed;
        vc.thread_floodfill(0, 0);
        red = !red;
    }
}
BENCHMARK(BM_FloodFillWholeGrid)->Unit(benchmark::kMicrosecond);

// An outline around a region that covers the whole grid. Goal: under 100 us.
void BM_OutlineWholeGrid(benchmark::State& state) {
    TestProgram program;
    vorlaneViewController& vc = program.controller();
    fillGrid(program, kRed);
    vc.currentColor = kBlue;
    for (auto _ : state) {
        vc.tempColor = kRed;
        vc.maske.assign(2400, '0');
        vc.thread_outline(0, 0);
    }
}
BENCHMARK(BM_OutlineWholeGrid)->Unit(benchmark::kMicrosecond);

// A bevel of the whole grid. Goal: under 100 us. The grid is refilled untimed.
void BM_BevelWholeGrid(benchmark::State& state) {
    TestProgram program;
    vorlaneViewController& vc = program.controller();
    for (auto _ : state) {
        state.PauseTiming();
        fillGrid(program, kRed);
        state.ResumeTiming();
        vc.tempColor = kRed;
        vc.maske.assign(2400, '0');
        vc.paintMode = vorlaneViewController::k3D;
        vc.thread_fill3d(0, 0);
    }
}
BENCHMARK(BM_BevelWholeGrid)->Unit(benchmark::kMicrosecond);

// A texture of the whole grid. Goal: under 1 ms. The grid is refilled untimed.
void BM_TextureWholeGrid(benchmark::State& state) {
    TestProgram program;
    vorlaneViewController& vc = program.controller();
    vc.currentColor = kRed;
    srandom(1);
    for (auto _ : state) {
        state.PauseTiming();
        fillGrid(program, kRed);
        state.ResumeTiming();
        vc.thread_textur(0, 0);
    }
}
BENCHMARK(BM_TextureWholeGrid)->Unit(benchmark::kMicrosecond);

}  // namespace
