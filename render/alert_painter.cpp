/*
 * Paints an alert from back to front: the dimming, the panel, the separator lines, the highlight,
 * then the words. The frames come from the alert in points and are multiplied by the scale to give
 * pixels. Nothing is kept between calls, so the text is measured and wrapped again each time.
 */
#include "render/alert_painter.h"

#include "platform/alert.h"
#include "render/canvas.h"
#include "render/text.h"

namespace render {

namespace {

constexpr float kTitleSize = 17;
constexpr float kMessageSize = 14;
constexpr float kButtonSize = 17;
constexpr float kMessageLineHeight = 18;
constexpr Rgba kTextColor{20, 20, 20, 255};
constexpr Rgba kButtonTextColor{0, 106, 230, 255};
constexpr Rgba kSeparatorColor{190, 190, 196, 255};

// A DeviceRect holds edges rather than a size: x 10 and width 100 at scale 2 become 20 and 220.
DeviceRect toDevice(ui::Rect r, float scale) {
    return {r.x * scale, r.y * scale, (r.x + r.width) * scale, (r.y + r.height) * scale};
}

void drawCentred(Framebuffer& fb, const TextRenderer& text, std::string_view line, ui::Rect box,
                 float baselineY, float size, bool bold, Rgba color, float scale) {
    // The width is measured in pixels, so the box's centre is scaled before half of it is taken
    // off. A line wider than the box sticks out equally on both sides.
    const float width = text.measure(line, size * scale, bold);
    const float x = (box.x + box.width / 2) * scale - width / 2;
    text.draw(fb, line, x, baselineY * scale, size * scale, bold, color);
}

}  // namespace

void paintAlert(Framebuffer& fb, const ui::AlertView& alert, float scale,
                const TextRenderer* text) {
    const ui::Rect panel = ui::AlertView::kPanel;
    // This blends over what is there, white 255 becoming 135, so painting twice over the same
    // pixels darkens them twice.
    fillRect(fb, {0, 0, static_cast<float>(fb.width), static_cast<float>(fb.height)},
             Rgba{0, 0, 0, 120}, 1);
    fillRoundedRect(fb, toDevice(panel, scale), ui::AlertView::kCornerRadius * scale,
                    Rgba{244, 244, 246, 255}, 1);
    // The button row: a line above it and between the buttons.
    const float rowTop = panel.y + panel.height - ui::AlertView::kButtonHeight;
    // 1 / scale points come to one device pixel once scaled.
    fillRect(fb, toDevice({panel.x, rowTop, panel.width, 1.0f / scale}, scale), kSeparatorColor, 1);
    // Starts at 1 because each line stands on its button's left edge; a single button has none.
    for (int i = 1; i < alert.numberOfButtons(); ++i) {
        const ui::Rect button = alert.buttonFrame(i);
        fillRect(fb,
                 toDevice({button.x, rowTop, 1.0f / scale, ui::AlertView::kButtonHeight}, scale),
                 kSeparatorColor, 1);
    }
    // A negative index means no highlight. It is blended before the titles so that it doesn't tint
    // them.
    const int highlighted = alert.highlightedButton();
    if (highlighted >= 0) {
        fillRect(fb, toDevice(alert.buttonFrame(highlighted), scale), Rgba{0, 0, 0, 28}, 1);
    }
    if (text == nullptr) {
        return;
    }
    const ui::Rect title = alert.titleFrame();
    drawCentred(fb, *text, alert.title(), title, title.y + 17, kTitleSize, true, kTextColor, scale);
    const ui::Rect message = alert.messageFrame();
    // Size and width are both given in pixels, so that the lines break where the drawn text needs
    // it.
    const std::vector<std::string> lines =
        text->wrap(alert.message(), kMessageSize * scale, false, message.width * scale);
    float baseline = message.y + 15;
    for (const std::string& line : lines) {
        drawCentred(fb, *text, line, message, baseline, kMessageSize, false, kTextColor, scale);
        baseline += kMessageLineHeight;
    }
    for (int i = 0; i < alert.numberOfButtons(); ++i) {
        const ui::Rect button = alert.buttonFrame(i);
        // The cancel button is bold, as people expect from the safe choice.
        drawCentred(fb, *text, alert.buttonTitles()[static_cast<std::size_t>(i)], button,
                    button.y + 28, kButtonSize, i == 0, kButtonTextColor, scale);
    }
}

}  // namespace render
