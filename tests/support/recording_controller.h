#pragma once

#include <memory>
#include <vector>

#include "platform/geometry.h"
#include "platform/touch.h"
#include "platform/view.h"
#include "platform/view_controller.h"

// A view controller that writes down every touch callback it gets, for tests of touch delivery.
namespace recording {

enum class Phase { began, moved, ended, cancelled };

// One callback as the view controller saw it.
struct Delivery {
    Phase phase;
    std::vector<int> changed;            // fingers of the touches argument
    std::vector<int> all;                // fingers of the event's allTouches, in its order
    std::vector<const ui::View*> views;  // each of allTouches' view
    std::vector<ui::Point> locations;    // each of allTouches' locationInView(its view)
    int anyObject = -1;
};

class RecordingController : public ui::ViewController {
public:
    std::vector<Delivery> log;

    void loadView() override { setView(std::make_unique<ui::View>(ui::Rect{0, 0, 320, 480})); }
    void touchesBegan(const ui::TouchSet& t, const ui::Event& e) override {
        record(Phase::began, t, e);
    }
    void touchesMoved(const ui::TouchSet& t, const ui::Event& e) override {
        record(Phase::moved, t, e);
    }
    void touchesEnded(const ui::TouchSet& t, const ui::Event& e) override {
        record(Phase::ended, t, e);
    }
    void touchesCancelled(const ui::TouchSet& t, const ui::Event& e) override {
        record(Phase::cancelled, t, e);
    }

private:
    void record(Phase phase, const ui::TouchSet& touches, const ui::Event& event) {
        Delivery d{phase, {}, {}, {}, {}, -1};
        for (const ui::Touch* touch : touches.allObjects()) {
            d.changed.push_back(touch->finger());
        }
        for (const ui::Touch* touch : event.allTouches().allObjects()) {
            d.all.push_back(touch->finger());
            d.views.push_back(touch->view());
            d.locations.push_back(touch->locationInView(touch->view()));
        }
        if (const ui::Touch* any = event.allTouches().anyObject()) {
            d.anyObject = any->finger();
        }
        log.push_back(std::move(d));
    }
};

}  // namespace recording
