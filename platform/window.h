#pragma once

#include <vector>

#include "platform/geometry.h"

namespace ui {

class Application;
class View;

// The screen's top level: shows the root views added to it, which their view controllers own.
class Window {
public:
    Window(Application& application, Rect frame) : m_application(application), m_frame(frame) {}

    Rect frame() const { return m_frame; }
    // Shows the view on top of what the window shows; the window does not own it. The application
    // learns of every change of its picture from then on.
    void addSubview(View& view);
    // Shows `coming` where `leaving` was (another screen); `leaving` is no longer drawn.
    void replaceSubview(View& leaving, View& coming);
    const std::vector<View*>& subviews() const { return m_subviews; }
    void makeKeyAndVisible();
    bool isKeyWindow() const;

private:
    Application& m_application;
    Rect m_frame;
    std::vector<View*> m_subviews;
};

}  // namespace ui
