#pragma once

#include "backends/replay/driver.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/window.h"
#include "screens/timelapse/timelapse_screen.h"
#include "tests/timelapse/fake_timelapse_model.h"

// The player alone in a window over a fake history, on a clock that moves only when a test says
// so; input goes through the host and the touch delivery as a backend's would. It plays from the
// moment it is in the window.
struct TimelapseScene {
    TimelapseScene() {
        window.addSubview(screen.view());
        window.makeKeyAndVisible();
    }

    void tap(ui::Point screenPoint) { driver.tap(screenPoint); }
    void wait(double seconds) { driver.wait(seconds); }
    void tapButton(const char* identifier) { driver.tapView(*screen.button(identifier)); }
    // The point of the scrub strip at this fraction of the track.
    static ui::Point stripAt(float fraction) {
        const ui::Rect track = timelapse::layout::kTrack;
        return {track.x + track.width * fraction, timelapse::layout::kScrubStrip.center().y};
    }
    // Whether the run loop asks for another frame although nothing happens.
    bool wantsFrames() { return host.tick().animating; }

    static constexpr int kFinger = 7;

    ui::ManualClock clock;
    ui::Application application{clock, VORLANE_SOURCE_DIR "/resources"};
    FakeTimelapseModel model;
    timelapse::TimelapseScreen screen{application, model};
    ui::Window window{application, ui::Application::applicationFrame()};
    ui::Host host{application};
    replay::Driver driver{host, clock, 999};
};
