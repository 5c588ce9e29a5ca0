#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/alert.h"
#include "render/region.h"
#include "render/renderer.h"
#include "render/text.h"
#include "tests/support/painting_probe.h"
#include "tests/support/test_program.h"

namespace {

const char* const kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kScale = 2;  // the desktop's default

// The screen's width in device pixels the benchmarks marked with it are run at: 640 (scale 2,
// the desktop's default), 1170 (a phone 390 CSS pixels wide at ratio 3, scale 3.65625) and 533
// (a 1280 x 800 window at ratio 1, scale 1.665625).
void atScreenWidths(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("width")->Arg(640)->Arg(1170)->Arg(533);
}
float scaleOf(const benchmark::State& state) {
    return static_cast<float>(state.range(0)) / 320;
}

// On a machine shared with other work the fastest repetition says most about the code.
double fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

// Every benchmark here: in microseconds, five repetitions, and the fastest of them.
void fastestOfFive(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", fastest);
}

// The alert's fonts, or the benchmark skipped when they cannot be read.
bool fontsRead(benchmark::State& state, render::FontFiles& fonts) {
    if (fonts.text() == nullptr) {
        state.SkipWithError("the fonts cannot be read");
        return false;
    }
    return true;
}

// Paints the program's whole screen, over and over.
void paintRepeatedly(benchmark::State& state, TestProgram& program,
                     const render::Renderer& renderer, float scale = kScale) {
    render::Framebuffer fb;
    for (auto _ : state) {
        renderer.draw(program.application, scale, fb);
        benchmark::DoNotOptimize(fb.rgba.data());
    }
}

// Draws what changed since the last frame into the frame kept from it, as a backend does.
void drawFrame(ui::Application& application, const render::Renderer& renderer,
               render::Framebuffer& fb, float scale = kScale) {
    application.advance();
    renderer.draw(application, scale, fb,
                  render::regionOf(application.damage(), scale, fb.width, fb.height));
    application.didDisplay();
}

// The program on a screen drawn whole once, as a backend's first frame leaves it; its frames
// from then on draw only what changed.
struct ShownProgram {
    TestProgram program;
    const render::Renderer renderer;
    render::Framebuffer fb;
    float scale;

    explicit ShownProgram(float screenScale) : scale(screenScale) {
        renderer.draw(program.application, scale, fb);
        program.application.didDisplay();
    }
    void drawFrame() { ::drawFrame(program.application, renderer, fb, scale); }
};

// The whole start screen. Goal: at most 0.3 ms.
void BM_PaintStartScreen(benchmark::State& state) {
    TestProgram program;
    const render::Renderer renderer;
    paintRepeatedly(state, program, renderer, scaleOf(state));
}
BENCHMARK(BM_PaintStartScreen)->Apply(atScreenWidths)->Apply(fastestOfFive);

// A full artwork of painted cells, zoomed in: every cell is drawn.
void BM_PaintFullArtwork(benchmark::State& state) {
    TestProgram program;
    for (int i = 0; i < 2400; ++i) {
        program.setCell(i % 40, i / 40,
                        ui::Color::rgb(static_cast<float>(i % 7) / 7, 0.5f, 0.2f, 1));
    }
    const render::Renderer renderer;
    paintRepeatedly(state, program, renderer, scaleOf(state));
}
BENCHMARK(BM_PaintFullArtwork)->Apply(atScreenWidths)->Apply(fastestOfFive);

// The whole screen with the new-artwork question over it, text included, as when the window
// is drawn whole (a resize).
void BM_PaintAlert(benchmark::State& state) {
    render::FontFiles fonts(kRegularFont, kBoldFont);
    if (!fontsRead(state, fonts)) {
        return;
    }
    TestProgram program;
    program.screen().askForNewArtwork();
    const render::Renderer renderer(fonts);
    paintRepeatedly(state, program, renderer, scaleOf(state));
}
BENCHMARK(BM_PaintAlert)->Apply(atScreenWidths)->Apply(fastestOfFive);

// The frame in which the new-artwork question comes up over the start screen: the screen is
// dimmed and the panel drawn where they are, nothing beneath drawn again. Goal: at most 0.5 ms.
void BM_QuestionComesUp(benchmark::State& state) {
    render::FontFiles fonts(kRegularFont, kBoldFont);
    if (!fontsRead(state, fonts)) {
        return;
    }
    TestProgram program;
    const render::Renderer renderer(fonts);
    render::Framebuffer fb;
    renderer.draw(program.application, kScale, fb);
    for (auto _ : state) {
        state.PauseTiming();
        if (const ui::AlertView* alert = program.application.visibleAlert()) {
            program.tap(alert->buttonFrame(0).center());
        }
        program.wait(0.5);
        drawFrame(program.application, renderer, fb);
        state.ResumeTiming();
        program.screen().askForNewArtwork();
        drawFrame(program.application, renderer, fb);
        benchmark::DoNotOptimize(fb.rgba.data());
    }
}
BENCHMARK(BM_QuestionComesUp)->Apply(fastestOfFive);

// A frame while the question stays: a finger goes down on one of its buttons and up elsewhere,
// and only that button is drawn again.
void BM_QuestionButtonPressed(benchmark::State& state) {
    render::FontFiles fonts(kRegularFont, kBoldFont);
    if (!fontsRead(state, fonts)) {
        return;
    }
    TestProgram program;
    const render::Renderer renderer(fonts);
    program.screen().askForNewArtwork();
    render::Framebuffer fb;
    renderer.draw(program.application, kScale, fb);
    program.application.didDisplay();
    const ui::Point button = program.application.visibleAlert()->buttonFrame(1).center();
    bool down = false;
    for (auto _ : state) {
        if (down) {
            program.move(1, {button.x, 100});
            program.up(1);
        } else {
            program.down(1, button);
        }
        down = !down;
        drawFrame(program.application, renderer, fb);
        benchmark::DoNotOptimize(fb.rgba.data());
    }
}
BENCHMARK(BM_QuestionButtonPressed)->Apply(fastestOfFive);

// One stroke step that draws a 60-cell line across the artwork, and its frame: only those cells
// are drawn. Goal, with the window's present: at most 0.05 ms.
void BM_StrokeStepFrame(benchmark::State& state) {
    ShownProgram shown(scaleOf(state));
    TestProgram& program = shown.program;
    painting::PaintingScreen& vc = program.screen();
    ui::Touch touch(1, &painting::PaintingScreenProbe(vc).canvas(), program.cellOnScreen(39, 59));
    const ui::TouchSet touches({&touch});
    const ui::Event event(touches);
    bool red = true;
    for (auto _ : state) {
        // Each step changes the colour, so that every cell of the line changes.
        painting::PaintingScreenProbe(vc).drawingColor() =
            red ? ui::Color::rgb(1, 0, 0, 1) : ui::Color::rgb(0, 0, 1, 1);
        red = !red;
        painting::PaintingScreenProbe(vc).previousTouch() = {0.5f, 0.5f};
        vc.touchesMoved(touches, event);
        shown.drawFrame();
        benchmark::DoNotOptimize(shown.fb.rgba.data());
    }
}
BENCHMARK(BM_StrokeStepFrame)->Apply(atScreenWidths)->Apply(fastestOfFive);

// The brush's option buttons fading and sliding in and out again, as at the start of a stroke: the
// 2 x 15 frames of 1/60 s they take, each drawing their pictures blended over what is beneath.
void BM_OptionsInAndOutFrames(benchmark::State& state) {
    ShownProgram shown(scaleOf(state));
    painting::PaintingScreen& vc = shown.program.screen();
    for (auto _ : state) {
        for (const bool comingIn : {true, false}) {
            if (comingIn) {
                vc.chooseBrush();
            } else {
                vc.hideOptionButtons();
            }
            for (int frame = 0; frame < 15; ++frame) {
                shown.program.clock.advance(1.0 / 60);
                shown.drawFrame();
            }
        }
        benchmark::DoNotOptimize(shown.fb.rgba.data());
    }
}
BENCHMARK(BM_OptionsInAndOutFrames)->Apply(atScreenWidths)->Apply(fastestOfFive);

}  // namespace
