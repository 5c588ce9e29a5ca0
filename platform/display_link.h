#pragma once

#include <functional>

namespace ui {

class Application;

// Calls its step once a frame, with the frame's time, while it runs: for motion that follows a
// law of its own (a scroll's momentum) rather than a transition's ease. The host asks for frames
// only while some display link runs, so one that is stopped costs nothing.
class DisplayLink {
public:
    using Step = std::function<void(double now)>;

    // The application must outlive the display link.
    DisplayLink(Application& application, Step step);
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    // From the next frame on; a running link stays as it is.
    void start();
    void stop();
    bool isRunning() const { return m_running; }

private:
    friend class Application;

    Application& m_application;
    Step m_step;
    bool m_running = false;
};

}  // namespace ui
