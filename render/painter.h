#pragma once

#include "render/framebuffer.h"

namespace ui {
class Application;
class Color;
}  // namespace ui

namespace render {

class TextRenderer;

// Draws the key window's view tree, and the alert over it, into a framebuffer of
// (320 x 480) x scale pixels, as the screen shows it at the application's current time.
class Painter {
public:
    // Text is optional: without it an alert is drawn without its words.
    explicit Painter(const TextRenderer* text = nullptr) : m_text(text) {}

    void paint(const ui::Application& application, int scale, Framebuffer& fb) const;

private:
    const TextRenderer* m_text;
};

// The colour as the screen shows it: components clamped to 0...1, grey as equal red, green, blue.
Rgba displayColor(const ui::Color& color);

}  // namespace render
