#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <stdexcept>

#include "app/program.h"
#include "backends/replay/driver.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/host.h"
#include "platform/image.h"
#include "platform/window.h"

// The whole program with no window, on a clock that moves only when a test says so. Input goes
// through the host and the platform's touch delivery, as a backend would send it; taps, items,
// buttons and waiting are the replay driver's.
class TestProgram {
public:
    TestProgram() : TestProgram(nullptr) {}
    // Starts with the pictures another program has loaded already, when given: they are
    // immutable, and decoding them again would be most of the start's time.
    explicit TestProgram(const ui::ImageLibrary* loaded)
        : application(clock, VORLANE_SOURCE_DIR "/resources") {
        if (loaded != nullptr) {
            application.images() = *loaded;
        }
        Launch launch = launchApplication(application);
        if (!launch.program) {
            throw std::runtime_error(launch.error);
        }
        launched = std::move(launch.program);
    }

    // The pictures of a program started once in this process, for the next ones to share.
    static const ui::ImageLibrary& loadedPictures() {
        static const ui::ImageLibrary pictures = TestProgram().application.images();
        return pictures;
    }

    painting::PaintingScreen& screen() { return *launched->screen; }
    artwork::Artwork& artwork() { return *launched->artwork; }
    ui::Host& host() { return m_host; }

    // Time passes in frames, so transitions and their completions run in order.
    void wait(double seconds) { m_driver.wait(seconds); }

    void down(int finger, ui::Point screen) { m_host.fingerDown(finger, screen); }
    void move(int finger, ui::Point screen) { m_host.fingerMove(finger, screen); }
    void up(int finger) { m_host.fingerUp(finger); }
    void tap(ui::Point screen) { m_driver.tap(screen); }
    // Two fingers about the screen centre, 100 points apart times each scale in turn.
    void pinch(std::span<const float> scales) { m_driver.pinch(scales); }
    replay::Driver& driver() { return m_driver; }

    // The centre on screen of a cell of the artwork, at the canvas's current zoom and place.
    ui::Point cellOnScreen(int column, int row) {
        return screen().canvas().convertToWindow(
            {static_cast<float>(column) + 0.5f, static_cast<float>(row) + 0.5f});
    }
    void tapCell(int column, int row) { tap(cellOnScreen(column, row)); }

    const ui::Color& cell(int column, int row) {
        return artwork().cell(artwork::Artwork::indexOf(column, row));
    }
    void setCell(int column, int row, const ui::Color& color) {
        artwork().setCell(artwork::Artwork::indexOf(column, row), color);
    }

    ui::Toolbar& toolbar() { return m_driver.toolbar(); }
    // Taps toolbar item 1...8 at its centre (6 is the flexible space).
    void tapItem(int position) { m_driver.tapItem(position); }
    // Taps a button at its current centre on screen; a hidden button is not hit.
    void tapButton(const ui::Button* button) { m_driver.tapView(*button); }

    static constexpr int kTapFinger = 999;

    ui::ManualClock clock;
    ui::Application application;
    std::unique_ptr<Program> launched;

private:
    ui::Host m_host{application};
    replay::Driver m_driver{m_host, clock, kTapFinger};
};
