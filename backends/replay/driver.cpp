#include "backends/replay/driver.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <string>

#include "platform/alert.h"
#include "platform/controls.h"
#include "platform/view.h"
#include "platform/window.h"
#include "texts/texts.h"

namespace replay {

namespace {

// The fingers of a pinch: far above the ids scripts and tests name for their own fingers.
constexpr std::array kPinchFingers{1'500'001, 1'500'002};
constexpr float kPinchDistance = 100;
// A wait moves time in steps no longer than a frame.
constexpr double kFrame = 1.0 / 60.0;

// The first view of type T in the tree, depth first and topmost first, whose identifier is the
// given one (any identifier if it is empty). Controls lie above the artwork's 2400 cells, so the
// search finds them before it reaches the cells.
template <class T>
T* findView(ui::View& view, const std::string& identifier) {
    if (auto* found = dynamic_cast<T*>(&view);
        found != nullptr && (identifier.empty() || view.identifier() == identifier)) {
        return found;
    }
    const auto& children = view.subviews();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (T* found = findView<T>(**child, identifier)) {
            return found;
        }
    }
    return nullptr;
}

// True when the view and every view above it are opaque enough to take a touch.
bool isShown(const ui::View& view) {
    for (const ui::View* v = &view; v != nullptr; v = v->superview()) {
        if (!(v->alpha() >= ui::View::kMinimumTouchAlpha)) {
            return false;
        }
    }
    return true;
}

bool isWithin(const ui::View* view, const ui::View& ancestor) {
    for (const ui::View* v = view; v != nullptr; v = v->superview()) {
        if (v == &ancestor) {
            return true;
        }
    }
    return false;
}

// How a message names the view that lies over a button.
std::string nameOf(const ui::View& cover) {
    for (const ui::View* v = &cover; v != nullptr; v = v->superview()) {
        if (dynamic_cast<const ui::Toolbar*>(v) != nullptr) {
            return std::string(texts::kTheToolbar);
        }
        if (!v->identifier().empty()) {
            return "'" + v->identifier() + "'";
        }
    }
    return std::string(texts::kAnotherView);
}

std::string pointText(ui::Point point) {
    std::ostringstream text;
    text << '(' << point.x << ", " << point.y << ')';
    return text.str();
}

}  // namespace

Driver::Driver(ui::Host& host, ui::ManualClock& clock, int tapFinger)
    : m_host(host), m_clock(clock), m_tapFinger(tapFinger) {}

void Driver::tap(ui::Point screen) {
    m_host.fingerDown(m_tapFinger, screen);
    m_host.fingerUp(m_tapFinger);
}

void Driver::tapView(const ui::View& view) {
    tap(view.convertToWindow(view.bounds().center()));
}

void Driver::wait(double seconds) {
    double left = seconds;
    while (left > 0) {
        const double step = std::min(left, kFrame);
        m_clock.advance(step);
        m_host.tick();
        left -= step;
    }
    m_host.tick();
}

ui::View* Driver::screenRoot() const {
    const ui::Window* window = m_host.application().keyWindow();
    return window == nullptr || window->subviews().empty() ? nullptr : window->subviews().front();
}

ui::Toolbar& Driver::toolbar() {
    ui::View* root = screenRoot();
    ui::Toolbar* found = root == nullptr ? nullptr : findView<ui::Toolbar>(*root, "");
    if (found == nullptr) {
        throw Error(std::string(texts::kNoToolbar));
    }
    return *found;
}

void Driver::tapItem(int position) {
    ui::Toolbar& bar = toolbar();
    const int count = static_cast<int>(bar.items().size());
    if (position < 1 || position > count || bar.items()[position - 1]->isFlexibleSpace()) {
        throw Error(texts::noToolbarItem(position));
    }
    tap(bar.convertToWindow(bar.itemFrame(position - 1).center()));
}

void Driver::tapButton(const std::string& name) {
    ui::View* root = screenRoot();
    const ui::Button* found = root == nullptr ? nullptr : findView<ui::Button>(*root, name);
    if (found == nullptr) {
        throw Error(texts::noButton(name));
    }
    // A person taps only what they see: a tap through a hidden button, beside the screen or
    // under the toolbar, would land on whatever lies there and do something the script never
    // meant.
    if (!isShown(*found)) {
        throw Error(texts::buttonHidden(name));
    }
    const ui::Point centre = found->convertToWindow(found->bounds().center());
    if (!ui::Application::applicationFrame().contains(centre)) {
        throw Error(texts::buttonOffScreen(name, pointText(centre)));
    }
    const ui::View* hit = m_host.application().hitTest(centre);
    if (hit == nullptr) {
        throw Error(texts::buttonUntouchable(name, pointText(centre)));
    }
    if (!isWithin(hit, *found)) {
        throw Error(texts::buttonCovered(name, nameOf(*hit), pointText(centre)));
    }
    tap(centre);
}

void Driver::tapAlertButton(int index) {
    const ui::AlertView* shown = m_host.application().visibleAlert();
    if (shown == nullptr) {
        throw Error(std::string(texts::kNoAlert));
    }
    if (index < 0 || index >= shown->numberOfButtons()) {
        throw Error(texts::noAlertButton(index));
    }
    tap(shown->buttonFrame(index).center());
}

void Driver::pinch(std::span<const float> scales) {
    if (scales.empty()) {
        return;
    }
    const auto fingersAt = [](float scale) {
        const ui::Point centre{ui::Application::kScreenSize.width / 2,
                               ui::Application::kScreenSize.height / 2};
        const float half = kPinchDistance / 2 * scale;
        return std::array{ui::Host::TouchPoint{kPinchFingers[0], {centre.x - half, centre.y}},
                          ui::Host::TouchPoint{kPinchFingers[1], {centre.x + half, centre.y}}};
    };
    m_host.fingersDown(fingersAt(scales.front()));
    for (const float scale : scales.subspan(1)) {
        m_host.fingersMove(fingersAt(scale));
    }
    m_host.fingersUp(kPinchFingers);
}

}  // namespace replay
