#pragma once

#include <memory>

#include "backends/replay/driver.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/window.h"
#include "screens/gallery/gallery_screen.h"
#include "tests/gallery/fake_gallery_model.h"

// The gallery alone in a window over a fake library, on a clock that moves only when a test
// says so; input goes through the host and the touch delivery as a backend's would.
struct GalleryScene {
    explicit GalleryScene(int count) : model(count) {
        window.addSubview(screen.view());
        window.makeKeyAndVisible();
    }

    void tap(ui::Point screenPoint) { driver.tap(screenPoint); }
    void wait(double seconds) { driver.wait(seconds); }
    void tapButton(const char* identifier) { driver.tapView(*screen.button(identifier)); }

    // A finger drags from one point to another in `steps` equal moves, a frame apart, then
    // rests for `rest` seconds and lifts. Resting a tenth of a second leaves no speed.
    void drag(ui::Point from, ui::Point to, int steps, double rest) {
        host.fingerDown(kDragFinger, from);
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            wait(kFrame);
            host.fingerMove(kDragFinger,
                            {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        if (rest > 0) {
            wait(rest);
        }
        host.fingerUp(kDragFinger);
    }
    // Scrolls the content up by `distance` points with no momentum: the finger moves the slop
    // first, which moves nothing, then the distance, then rests.
    void scrollBy(float distance) {
        const float slop = ui::ScrollView::kTouchSlop;
        const ui::Point from{160, distance > 0 ? 420.0f : 60.0f};
        host.fingerDown(kDragFinger, from);
        host.fingerMove(kDragFinger, {from.x, from.y + (distance > 0 ? -slop : slop)});
        host.fingerMove(kDragFinger, {from.x, from.y + (distance > 0 ? -slop : slop) - distance});
        wait(0.2);
        host.fingerUp(kDragFinger);
    }

    static constexpr int kDragFinger = 7;
    static constexpr double kFrame = 1.0 / 60.0;

    ui::ManualClock clock;
    ui::Application application{clock, VORLANE_SOURCE_DIR "/resources"};
    FakeGalleryModel model;
    gallery::GalleryScreen screen{application, model};
    ui::Window window{application, ui::Application::applicationFrame()};
    ui::Host host{application};
    replay::Driver driver{host, clock, 999};
};
