#pragma once

#include <span>
#include <stdexcept>
#include <string>

#include "platform/clock.h"
#include "platform/host.h"

namespace ui {
class Toolbar;
class View;
}  // namespace ui

namespace replay {

// A step that cannot be played: no such toolbar item, button or alert.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Plays input as a person would, through the host and its touch delivery, on a clock that moves
// only when told: taps, toolbar items, buttons, alert buttons, pinches and waiting. The replay
// script and the tests both drive the program with it.
class Driver {
public:
    // Taps use tapFinger: a tap lifts its finger at once, so one id serves them all. It must
    // differ from every finger the caller holds down.
    Driver(ui::Host& host, ui::ManualClock& clock, int tapFinger);

    ui::Host& host() { return m_host; }

    // Down, then up, of the tap finger; no time passes.
    void tap(ui::Point screen);
    // Taps the view at its current centre on screen; a hidden view is not hit, what lies there is.
    void tapView(const ui::View& view);
    // Time passes in steps no longer than a frame, so transitions pass through their frames and
    // completions run in order.
    void wait(double seconds);

    // The toolbar of the key window's screen.
    ui::Toolbar& toolbar();
    // Taps toolbar item 1...8 at its centre (6, the flexible space, is no item).
    void tapItem(int position);
    // Taps the button whose identifier is the name (an option button such as icon_line) at its
    // centre; a button a person cannot see there is an error: hidden, off the screen, or under
    // another view such as the toolbar.
    void tapButton(const std::string& name);
    // Taps button N of the alert on screen (0 is the cancel button).
    void tapAlertButton(int index);
    // Two fingers on a line through the screen centre land, move through the scales (their
    // distance 100 points times each) and lift, one event each step.
    void pinch(std::span<const float> scales);

private:
    // The root view of the key window's screen, or null before there is one.
    ui::View* screenRoot() const;

    ui::Host& m_host;
    ui::ManualClock& m_clock;
    int m_tapFinger;
};

}  // namespace replay
