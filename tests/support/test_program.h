#pragma once

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/vorlaneAppDelegate.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/window.h"

// The whole program with no window, on a clock that moves only when a test says so. Input goes
// through the platform's touch delivery, as a backend would send it.
class TestProgram {
public:
    TestProgram() : application(clock, VORLANE_SOURCE_DIR "/resources") {
        Launch launched = launchApplication(application);
        if (!launched.delegate) {
            throw std::runtime_error(launched.error);
        }
        delegate = std::move(launched.delegate);
    }

    vorlaneViewController& controller() { return *delegate->viewController; }

    // Time passes in frames, so transitions and their completions run in order.
    void wait(double seconds) {
        while (seconds > 0) {
            const double step = std::min(seconds, 1.0 / 60.0);
            clock.advance(step);
            application.advance();
            seconds -= step;
        }
        application.advance();
    }

    void down(int finger, ui::Point screen) { application.touchDown(finger, screen); }
    void move(int finger, ui::Point screen) { application.touchMove(finger, screen); }
    void up(int finger) { application.touchUp(finger); }
    void tap(ui::Point screen) {
        down(kTapFinger, screen);
        up(kTapFinger);
    }

    // The centre on screen of a cell of the artwork, at the canvas's current zoom and place.
    ui::Point cellOnScreen(int column, int row) {
        return controller().canvas->convertToWindow(
            {static_cast<float>(column) + 0.5f, static_cast<float>(row) + 0.5f});
    }
    void tapCell(int column, int row) { tap(cellOnScreen(column, row)); }

    const ui::Color& cell(int column, int row) {
        return controller().pixel[static_cast<std::size_t>(column + row * 40)]->backgroundColor();
    }
    void setCell(int column, int row, const ui::Color& color) {
        controller().pixel[static_cast<std::size_t>(column + row * 40)]->setBackgroundColor(color);
    }

    ui::Toolbar& toolbar() {
        for (const auto& view : controller().main->subviews()) {
            if (auto* bar = dynamic_cast<ui::Toolbar*>(view.get())) {
                return *bar;
            }
        }
        throw std::runtime_error("no toolbar");
    }
    // Taps toolbar item 1...8 at its centre (6 is the flexible space).
    void tapItem(int position) {
        ui::Toolbar& bar = toolbar();
        tap(bar.convertToWindow(bar.itemFrame(position - 1).center()));
    }
    // Taps a button at its current centre on screen; a hidden button is not hit.
    void tapButton(const ui::Button* button) {
        tap(button->convertToWindow(button->bounds().center()));
    }

    static constexpr int kTapFinger = 999;

    ui::ManualClock clock;
    ui::Application application;
    std::unique_ptr<vorlaneAppDelegate> delegate;
};
