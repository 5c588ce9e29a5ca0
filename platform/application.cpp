/*
 * Sets up the run loop's state and queues alerts. The front of m_alerts is the alert on screen;
 * later ones wait behind it until answerAlert() takes the front off, which uncovers the next, and
 * then calls the answered alert's delegate.
 */
#include "platform/application.h"

namespace ui {

Application::Application(Clock& clock, std::string resourceDirectory)
    : m_clock(clock), m_images(std::move(resourceDirectory)), m_frameTime(clock.now()) {
    m_damage.addAll();
}

Application::~Application() = default;

void Application::setKeyWindow(Window* window) {
    m_keyWindow = window;
    setNeedsDisplay();
}

// --- Alerts ----------------------------------------------------------------------------------

void Application::showAlert(std::unique_ptr<AlertView> alert) {
    if (!alert) {
        return;
    }
    cancelControllerTouches();
    alert->setDamageListener(this);
    if (m_notice) {
        // The notice stays over the dimming: drawn anew, not dimmed with what lies below.
        m_damage.add(Notice::kFrame);
    }
    m_alerts.push_back(std::move(alert));
    if (m_alerts.size() == 1) {
        m_damage.addAlert();  // a later one waits unseen behind it
    }
}

bool Application::pressAlertButton(int buttonIndex) {
    if (m_alerts.empty() || buttonIndex < 0 || buttonIndex >= m_alerts.front()->numberOfButtons()) {
        return false;
    }
    answerAlert(buttonIndex);
    return true;
}

void Application::answerAlert(int buttonIndex) {
    // The queue must not be empty here. The alert leaves it before its delegate runs, so
    // visibleAlert() no longer returns it during the call, and this local pointer keeps it alive
    // until the call returns.
    std::unique_ptr<AlertView> alert = std::move(m_alerts.front());
    m_alerts.pop_front();
    alert->setDamageListener(nullptr);
    m_damage.addAll();  // the dimming goes
    if (AlertViewDelegate* delegate = alert->delegate()) {
        delegate->clickedButtonAtIndex(*alert, buttonIndex);
    }
}

}  // namespace ui
