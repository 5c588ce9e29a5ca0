// From an input event's arrival in the desktop backend to the end of its present: the event is
// put in SDL's queue, and the backend's turn handles it, draws what changed into the window
// surface and presents it. On an X display (Xvfb) the present reaches the server; without one,
// SDL's dummy driver keeps the window surface in memory. Each benchmark reports the median and
// the worst of its turns, in microseconds.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "backends/desktop/desktop.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "render/renderer.h"
#include "render/text.h"
#include "tests/support/painting_probe.h"

namespace {

const char* const kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kScale = 2;  // the desktop's default

// The one window of the process, at the desktop's default scale; programs take turns in it.
desktop::Window* sharedWindow(std::string& error) {
    static std::unique_ptr<desktop::Window> window = [&error] {
        if (std::getenv("DISPLAY") == nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr) {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
        }
        return desktop::Window::open(kScale, "vorlane benchmark", error);
    }();
    return window.get();
}

// The whole program in the window, on a clock the benchmark moves, so that transitions end
// without waiting for them.
class WindowProgram {
public:
    WindowProgram()
        : m_application(clock, VORLANE_SOURCE_DIR "/resources"),
          m_launch(launchApplication(m_application)),
          m_host(m_application),
          m_fonts(kRegularFont, kBoldFont),
          m_renderer(m_fonts) {}

    bool start(std::string& error) {
        if (!m_launch.program) {
            error = m_launch.error;
            return false;
        }
        m_window = sharedWindow(error);
        if (m_window == nullptr) {
            return false;
        }
        settle(0);
        return true;
    }

    painting::PaintingScreen& screen() { return *m_launch.program->screen; }
    artwork::Artwork& artwork() { return *m_launch.program->artwork; }
    ui::Application& application() { return m_application; }

    // Puts a mouse event at a screen point into SDL's queue, as the window system would.
    static void mouse(Uint32 type, ui::Point screen) {
        SDL_Event event{};
        event.type = type;
        const int x = static_cast<int>(screen.x * kScale);
        const int y = static_cast<int>(screen.y * kScale);
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
            event.motion.state = SDL_BUTTON_LMASK;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = x;
            event.button.y = y;
        }
        SDL_PushEvent(&event);
    }
    static void click(ui::Point screen) {
        mouse(SDL_MOUSEBUTTONDOWN, screen);
        mouse(SDL_MOUSEBUTTONUP, screen);
    }

    // One turn of the backend: the waiting events, the frame they ask for, its present.
    void turn() { m_window->step(m_host, m_renderer); }
    // Lets `seconds` pass in frames, every one drawn and presented.
    void settle(double seconds) {
        for (double waited = 0; waited < seconds; waited += 1.0 / 60) {
            clock.advance(1.0 / 60);
            turn();
        }
        turn();
    }

    ui::Point cellOnScreen(int column, int row) {
        return screen().canvas().convertToWindow(
            {static_cast<float>(column) + 0.5f, static_cast<float>(row) + 0.5f});
    }
    ui::Point onScreen(const ui::View& view) {
        return view.convertToWindow(view.bounds().center());
    }

    ui::ManualClock clock;

private:
    ui::Application m_application;
    Launch m_launch;
    ui::Host m_host;
    render::FontFiles m_fonts;
    render::Renderer m_renderer;
    desktop::Window* m_window = nullptr;
};

// Runs the timed turn once per iteration, the untimed preparation before it, and reports the
// median and the worst turn.
template <class Prepare, class Timed>
void measureTurns(benchmark::State& state, Prepare prepare, Timed timed) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> micros;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        timed();
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    if (micros.empty()) {
        return;
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["worst_us"] = micros.back();
    const char* driver = SDL_GetCurrentVideoDriver();
    state.SetLabel(driver != nullptr ? driver : "");
}

// A stroke step: the mouse, held down on the artwork, moves to the next cell, which takes the
// other colour. Goal: at most 0.05 ms.
void BM_DesktopStrokeStep(benchmark::State& state) {
    WindowProgram program;
    if (std::string error; !program.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    painting::PaintingScreen& vc = program.screen();
    WindowProgram::mouse(SDL_MOUSEBUTTONDOWN, program.cellOnScreen(10, 20));
    program.settle(1);  // the option buttons are gone
    int column = 10;
    bool red = true;
    const std::uint64_t changesBefore = program.artwork().revision();
    measureTurns(
        state,
        [&] {
            column = column == 10 ? 11 : 10;
            red = !red;
            painting::PaintingScreenProbe(vc).drawingColor() =
                red ? ui::Color::rgb(1, 0, 0, 1) : ui::Color::rgb(0, 0, 1, 1);
            WindowProgram::mouse(SDL_MOUSEMOTION, program.cellOnScreen(column, 20));
        },
        [&] { program.turn(); });
    WindowProgram::mouse(SDL_MOUSEBUTTONUP, program.cellOnScreen(column, 20));
    program.turn();
    if (program.artwork().revision() - changesBefore <
        static_cast<std::uint64_t>(state.iterations())) {
        state.SkipWithError("a step painted no cell");
    }
}
BENCHMARK(BM_DesktopStrokeStep)->Iterations(500)->Unit(benchmark::kMicrosecond);

// A click with the bevel on an artwork of one colour: every cell changes.
void BM_DesktopBevelWholeGrid(benchmark::State& state) {
    WindowProgram program;
    if (std::string error; !program.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    painting::PaintingScreen& vc = program.screen();
    vc.chooseBevel();
    program.settle(1);
    bool red = true;
    const std::uint64_t changesBefore = program.artwork().revision();
    measureTurns(
        state,
        [&] {
            red = !red;
            const ui::Color color = red ? ui::Color::rgb(1, 0, 0, 1) : ui::Color::rgb(0, 0, 1, 1);
            program.artwork().setCells(std::vector<ui::Color>(artwork::kCells, color));
            program.turn();
            WindowProgram::click(program.cellOnScreen(20, 30));
        },
        [&] { program.turn(); });
    if (program.artwork().revision() - changesBefore <
        static_cast<std::uint64_t>(state.iterations())) {
        state.SkipWithError("a click bevelled nothing");
    }
}
BENCHMARK(BM_DesktopBevelWholeGrid)->Iterations(100)->Unit(benchmark::kMicrosecond);

// A click on the rubber's "erase all" button: the new-artwork question comes up. It is answered
// "no" untimed before the next click.
void BM_DesktopQuestionOpens(benchmark::State& state) {
    WindowProgram program;
    if (std::string error; !program.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    painting::PaintingScreen& vc = program.screen();
    ui::Application& app = program.application();
    measureTurns(
        state,
        [&] {
            if (const ui::AlertView* alert = app.visibleAlert()) {
                WindowProgram::click(alert->buttonFrame(0).center());
                program.settle(0);
            }
            vc.showRubberOptions();
            program.settle(0.5);
            WindowProgram::click(program.onScreen(*vc.optionButton("icon_erase_all")));
        },
        [&] { program.turn(); });
    if (app.visibleAlert() == nullptr) {
        state.SkipWithError("the question did not come up");
    }
}
BENCHMARK(BM_DesktopQuestionOpens)->Iterations(50)->Unit(benchmark::kMicrosecond);

}  // namespace
