#include "platform/notice.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/application.h"

namespace ui {

// --- The press on a notice -----------------------------------------------------------------------

std::optional<int> Notice::targetAt(Point screen) {
    return kFrame.contains(screen) ? std::optional<int>(0) : std::nullopt;
}

bool Notice::touchBegan(int finger, Point screen) {
    const bool before = isHighlighted();
    m_press.touchBegan(finger, targetAt(screen));
    return before != isHighlighted();
}

bool Notice::touchMoved(int finger, Point screen) {
    const bool before = isHighlighted();
    m_press.touchMoved(finger, targetAt(screen));
    return before != isHighlighted();
}

bool Notice::touchEnded(int finger, Point screen, bool& fired) {
    const bool before = isHighlighted();
    fired = m_press.touchEnded(finger, targetAt(screen)).has_value();
    return before != isHighlighted();
}

bool Notice::touchCancelled(int finger) {
    const bool before = isHighlighted();
    m_press.touchCancelled(finger);
    return before != isHighlighted();
}

// --- The application's notice ----------------------------------------------------------------

void Application::showNotice(std::string text, double seconds, Notice::Callback action,
                             Notice::Callback timedOut) {
    // A finger pressing the old notice presses nothing now: the new one knows no press. No time
    // (or not a number) shows it until the next frame; infinity until a tap or the next notice.
    const double shown = std::isnan(seconds) ? 0 : std::max(seconds, 0.0);
    m_notice = std::make_unique<Notice>(std::move(text), now() + shown, std::move(action),
                                        std::move(timedOut));
    m_damage.add(Notice::kFrame);
}

void Application::hideNotice() {
    takeNotice();
}

std::unique_ptr<Notice> Application::takeNotice() {
    if (m_notice) {
        m_damage.add(Notice::kFrame);
    }
    return std::move(m_notice);
}

double Application::nextDeadline() const {
    if (!m_afterInput.empty()) {
        return now();  // asked for during the last input: run it at once
    }
    return m_notice ? m_notice->until() : std::numeric_limits<double>::infinity();
}

void Application::endNoticeIfDue(double now) {
    if (!m_notice || now < m_notice->until()) {
        return;
    }
    const std::unique_ptr<Notice> ended = takeNotice();
    if (ended->timedOut()) {
        ended->timedOut()();
    }
}

bool Application::noticeTakes(Point screen) const {
    return m_notice && m_notice->takesTouches() && Notice::kFrame.contains(screen);
}

void Application::noticeTouchBegan(int finger, Point screen) {
    if (m_notice && m_notice->touchBegan(finger, screen)) {
        m_damage.add(Notice::kFrame);
    }
}

void Application::noticeTouchMoved(int finger, Point screen) {
    if (m_notice && m_notice->touchMoved(finger, screen)) {
        m_damage.add(Notice::kFrame);
    }
}

void Application::noticeTouchEnded(int finger, Point screen) {
    if (!m_notice) {
        return;
    }
    bool fired = false;
    if (m_notice->touchEnded(finger, screen, fired)) {
        m_damage.add(Notice::kFrame);
    }
    if (fired) {
        // Off first: the action may show the next notice.
        const std::unique_ptr<Notice> tapped = takeNotice();
        tapped->action()();
    }
}

void Application::noticeTouchCancelled(int finger) {
    if (m_notice && m_notice->touchCancelled(finger)) {
        m_damage.add(Notice::kFrame);
    }
}

}  // namespace ui
