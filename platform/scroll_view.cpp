#include "platform/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/application.h"
#include "platform/touch.h"

namespace ui {

namespace {

// The natural logarithm of the speed's factor per second: negative.
double decelerationExponent() {
    return 1000 * std::log(ScrollView::kDecelerationPerMillisecond);
}

}  // namespace

ScrollView::ScrollView(Application& application, Rect frame)
    : View(frame),
      m_application(application),
      m_momentumLink(application, [this](double now) { stepMomentum(now); }) {
    auto content = std::make_unique<View>(Rect{0, 0, frame.width, 0});
    content->setUserInteractionEnabled(false);
    m_content = &addSubview(std::move(content));
}

float ScrollView::maxContentOffset() const {
    return std::max(0.0f, m_contentHeight - bounds().height);
}

void ScrollView::setContentHeight(float height) {
    if (height == m_contentHeight) {
        return;
    }
    m_contentHeight = std::max(0.0f, height);
    placeContent();
    moveContentTo(m_offset);
}

void ScrollView::setContentOffset(float offset) {
    m_momentumLink.stop();
    moveContentTo(offset);
}

void ScrollView::placeContent() {
    m_content->setFrame({0, -m_offset, bounds().width, m_contentHeight});
}

void ScrollView::moveContentTo(double offset) {
    if (std::isnan(offset)) {
        return;  // a finger at infinity gives no distance to move by
    }
    const auto clamped =
        static_cast<float>(std::clamp(offset, 0.0, static_cast<double>(maxContentOffset())));
    if (clamped == m_offset) {
        return;
    }
    m_offset = clamped;
    placeContent();
    if (m_scrolled) {
        m_scrolled();
    }
}

// --- The finger ---------------------------------------------------------------------------------

void ScrollView::touchBegan(const Touch& touch) {
    if (m_press) {
        return;
    }
    const Point at = touch.locationInWindow();
    m_press = Press{touch.finger(), at, at.y, false, isDecelerating(), {}};
    m_momentumLink.stop();
    addSample(m_application.now(), at.y);
}

void ScrollView::touchMoved(const Touch& touch) {
    if (!m_press || m_press->finger != touch.finger()) {
        return;
    }
    const Point at = touch.locationInWindow();
    addSample(m_application.now(), at.y);
    const float distance = std::hypot(at.x - m_press->down.x, at.y - m_press->down.y);
    if (!m_press->dragging && distance >= kTouchSlop) {
        // From here on the content follows, from where the finger crossed the slop: the slop
        // itself moves nothing, so nothing jumps.
        m_press->dragging = true;
        m_press->lastY = m_press->down.y + (at.y - m_press->down.y) * kTouchSlop / distance;
    }
    if (m_press->dragging) {
        moveContentTo(static_cast<double>(m_offset) - (at.y - m_press->lastY));
        m_press->lastY = at.y;
    }
}

void ScrollView::touchEnded(const Touch& touch) {
    if (!m_press || m_press->finger != touch.finger()) {
        return;
    }
    const double now = m_application.now();
    addSample(now, touch.locationInWindow().y);
    const Press press = std::move(*m_press);
    m_press.reset();
    if (press.dragging) {
        // The content moves against the finger: a finger going up moves the offset on.
        startMomentum(-liftSpeed(press.samples, now));
        return;
    }
    if (!press.stoppedMomentum && bounds().contains(touch.locationInView(this)) && m_tapped) {
        m_tapped(touch.locationInView(m_content));
    }
}

void ScrollView::touchCancelled(const Touch& touch) {
    if (m_press && m_press->finger == touch.finger()) {
        m_press.reset();
    }
}

void ScrollView::addSample(double time, float y) {
    std::vector<Sample>& samples = m_press->samples;
    samples.push_back({time, y});
    // A lift comes no earlier than this sample: older ones lie outside its window for good.
    std::erase_if(samples, [time](const Sample& s) { return s.time < time - kVelocityWindow; });
}

double ScrollView::liftSpeed(const std::vector<Sample>& samples, double now) {
    // From the oldest position within the window to the last one; a finger that rested for the
    // whole window, or moves that took no time at all, give no speed.
    const Sample& last = samples.back();
    for (const Sample& s : samples) {
        if (s.time >= now - kVelocityWindow && s.time < last.time) {
            const double speed = (last.y - s.y) / (last.time - s.time);
            return std::clamp(speed, -kMaxSpeed, kMaxSpeed);
        }
    }
    return 0;
}

// --- The momentum -------------------------------------------------------------------------------

void ScrollView::startMomentum(double speed) {
    // A flick too slow to move half a point comes to rest where it is, as does one whose speed
    // is no number.
    if (!(std::abs(speed / decelerationExponent()) >= kRestDistance)) {
        return;
    }
    m_momentum = {m_application.now(), m_offset, speed};
    m_momentumLink.start();
}

void ScrollView::stepMomentum(double now) {
    const double k = decelerationExponent();
    const Momentum& m = m_momentum;
    const double decay = std::exp(k * std::max(0.0, now - m.start));
    const double left = -m.speed * decay / k;  // what is still to go
    const bool atRest = std::abs(left) < kRestDistance;
    const double offset = atRest ? m.offset - m.speed / k : m.offset + m.speed * (decay - 1) / k;
    moveContentTo(offset);
    const bool atEnd = offset <= 0 || offset >= maxContentOffset();
    if (atRest || atEnd) {
        m_momentumLink.stop();
    }
}

}  // namespace ui
