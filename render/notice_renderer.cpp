/*
 * Paints a notice as a filled rounded box with one line of text over it. A draw first checks that
 * the box can meet the drawable pixels, then fills it, then draws glyphs from a layout kept
 * between calls, so a frame painted in several clip rectangles lays the line out once.
 */
#include "render/notice_renderer.h"

#include "platform/notice.h"
#include "render/canvas.h"
#include "render/centred_text.h"

namespace render {

namespace {

constexpr Rgba kBoxColor{52, 52, 58, 255};
constexpr Rgba kPressedBoxColor{90, 90, 98, 255};
constexpr Rgba kTextColor{255, 255, 255, 255};

DeviceRect toDevice(ui::Rect r, float scale) {
    return {r.x * scale, r.y * scale, (r.x + r.width) * scale, (r.y + r.height) * scale};
}

}  // namespace

const NoticeRenderer::Layout& NoticeRenderer::layoutFor(const ui::Notice& notice, float scale,
                                                        const TextRenderer& text) {
    Layout& l = m_layout;
    // The text renderer is compared by address. The kept layout starts with a null one, so the
    // first call lays the line out.
    if (l.text != &text || l.scale != scale || l.line != notice.text()) {
        l = Layout{&text, scale, notice.text(),
                   centredLine(text, notice.text(), ui::Notice::kTextSize * scale, false,
                               toDevice(ui::Notice::kFrame, scale))};
    }
    return l;
}

void NoticeRenderer::draw(Framebuffer& fb, const ui::Notice& notice, float scale,
                          const TextRenderer* text) {
    const DeviceRect box = toDevice(ui::Notice::kFrame, scale);
    // The casts drop the fraction, so the margin keeps partly touched pixels in: a right edge at
    // 100.4 gives 102, and the last column tested is 101.
    const PixelRect pixels{static_cast<int>(box.x0) - 1, static_cast<int>(box.y0) - 1,
                           static_cast<int>(box.x1) + 2, static_cast<int>(box.y1) + 2};
    if (!fb.drawable().intersects(pixels)) {
        return;
    }
    fillRoundedRect(fb, box, ui::Notice::kCornerRadius * scale,
                    notice.isHighlighted() ? kPressedBoxColor : kBoxColor, 1);
    if (text != nullptr) {
        // A line too long for the box is cut at its edges: the notice's damage is its frame.
        const PixelRect savedClip = fb.clip;
        fb.clip = savedClip.intersected(filledPixels(box));
        TextRenderer::drawGlyphs(fb, layoutFor(notice, scale, *text).glyphs, kTextColor);
        fb.clip = savedClip;
    }
}

}  // namespace render
