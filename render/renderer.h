#pragma once

#include <cstdint>
#include <vector>

#include "render/alert_renderer.h"
#include "render/framebuffer.h"
#include "render/notice_renderer.h"
#include "render/region.h"
#include "render/screen_pixels.h"

namespace ui {
class Application;
class Color;
}  // namespace ui

namespace render {

class FontFiles;
class TextRenderer;

// Draws the key window's view tree, the alert over it and the notice over both, into a
// framebuffer of screenPixels(scale). Any scale above 0 will do, not only whole ones: every edge
// of a view
// falls on a whole device pixel (the one nearest to it), so a view of one colour is drawn
// without blending into its neighbours, and equal views side by side differ in size by one
// pixel at most.
class Renderer {
public:
    // Text is optional: without it labels, titles, the alert and the notice are drawn without
    // their words.
    explicit Renderer(const TextRenderer* text = nullptr) : m_text(text) {}
    // The fonts are read when text is first drawn.
    explicit Renderer(FontFiles& fonts) : m_fonts(&fonts) {}

    // Draws the whole screen as it shows at the application's current time.
    void draw(const ui::Application& application, float scale, Framebuffer& fb) const;
    // Draws the region anew as the screen shows at the application's frame time, over the last
    // frame drawn into the framebuffer at this scale; the pixels outside the region stay. The
    // view tree is walked once, whatever the number of rectangles.
    void draw(const ui::Application& application, float scale, Framebuffer& fb,
              const Region& region) const;

private:
    void drawAt(const ui::Application& application, float scale, Framebuffer& fb,
                const Region& region, double time) const;
    const TextRenderer* text() const;

    const TextRenderer* m_text = nullptr;
    FontFiles* m_fonts = nullptr;
    mutable AlertRenderer m_alert;
    mutable NoticeRenderer m_notice;
    // Which tiles of the screen the region touches, to pass over views far from it quickly, and
    // its rectangles by their top edge, to find those a view meets quickly.
    mutable std::vector<std::uint8_t> m_tiles;
    mutable std::vector<PixelRect> m_rects;
};

// The colour as the screen shows it: components clamped to 0...1, grey as equal red, green, blue.
Rgba displayColor(const ui::Color& color);

}  // namespace render
