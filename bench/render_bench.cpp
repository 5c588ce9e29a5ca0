#include <benchmark/benchmark.h>

#include <string>

#include "render/painter.h"
#include "render/text.h"
#include "tests/support/test_program.h"

namespace {

// Paints the program's screen at the desktop's default scale, over and over.
void paintRepeatedly(benchmark::State& state, TestProgram& program,
                     const render::Painter& painter) {
    render::Framebuffer fb;
    for (auto _ : state) {
        painter.paint(program.application, 2, fb);
        benchmark::DoNotOptimize(fb.rgba.data());
    }
}

// The whole start screen at the desktop's default scale. Goal: under 1 ms.
void BM_PaintStartScreen(benchmark::State& state) {
    TestProgram program;
    const render::Painter painter;
    paintRepeatedly(state, program, painter);
}
BENCHMARK(BM_PaintStartScreen)->Unit(benchmark::kMicrosecond);

// A full artwork of painted cells, zoomed in: every cell is drawn.
void BM_PaintFullArtwork(benchmark::State& state) {
    TestProgram program;
    for (int i = 0; i < 2400; ++i) {
        program.setCell(i % 40, i / 40,
                        ui::Color::rgb(static_cast<float>(i % 7) / 7, 0.5f, 0.2f, 1));
    }
    const render::Painter painter;
    paintRepeatedly(state, program, painter);
}
BENCHMARK(BM_PaintFullArtwork)->Unit(benchmark::kMicrosecond);

// The new-artwork question over the screen, text included.
void BM_PaintAlert(benchmark::State& state) {
    std::string error;
    auto text =
        render::TextRenderer::load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                   "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", error);
    if (!text) {
        state.SkipWithError(error.c_str());
        return;
    }
    TestProgram program;
    program.controller().do_new();
    const render::Painter painter(text.get());
    paintRepeatedly(state, program, painter);
}
BENCHMARK(BM_PaintAlert)->Unit(benchmark::kMicrosecond);

}  // namespace
