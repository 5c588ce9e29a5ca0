#include "platform/display_link.h"

#include <algorithm>

#include "platform/application.h"

namespace ui {

DisplayLink::DisplayLink(Application& application, Step step)
    : m_application(application), m_step(std::move(step)) {}

DisplayLink::~DisplayLink() {
    stop();
}

void DisplayLink::start() {
    if (!m_running) {
        m_running = true;
        m_application.m_displayLinks.push_back(this);
    }
}

void DisplayLink::stop() {
    if (m_running) {
        m_running = false;
        std::erase(m_application.m_displayLinks, this);
    }
}

void Application::stepDisplayLinks(double now) {
    // A step may stop its link or others, or start new ones: those wait for the next frame.
    const std::vector<DisplayLink*> running = m_displayLinks;
    for (DisplayLink* link : running) {
        if (std::find(m_displayLinks.begin(), m_displayLinks.end(), link) != m_displayLinks.end() &&
            link->m_step) {
            link->m_step(now);
        }
    }
}

}  // namespace ui
