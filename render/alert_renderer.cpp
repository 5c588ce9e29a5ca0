/*
 * Draws an alert's box afresh at each call but keeps its text as placed glyphs between calls.
 * draw() paints the shapes, then gets the glyphs from layoutFor(), which rebuilds its one kept
 * layout when the strings, the scale or the text renderer differ. The panel and the text are
 * skipped when their pixel boxes miss the drawable area.
 */
#include "render/alert_renderer.h"

#include <algorithm>

#include "platform/alert.h"
#include "render/canvas.h"

namespace render {

namespace {

constexpr float kTitleSize = 17;
constexpr float kMessageSize = 14;
constexpr float kButtonSize = 17;
constexpr float kMessageLineHeight = 18;
constexpr Rgba kDimColor{0, 0, 0, 120};
constexpr Rgba kPanelColor{244, 244, 246, 255};
constexpr Rgba kTextColor{20, 20, 20, 255};
constexpr Rgba kButtonTextColor{0, 106, 230, 255};
constexpr Rgba kSeparatorColor{190, 190, 196, 255};
constexpr Rgba kHighlightColor{0, 0, 0, 28};

DeviceRect toDevice(ui::Rect r, float scale) {
    return {r.x * scale, r.y * scale, (r.x + r.width) * scale, (r.y + r.height) * scale};
}

// Places a line centred in the box, its baseline at baselineY (points), and adds its glyphs.
void placeCentred(std::vector<TextRenderer::PlacedGlyph>& out, const TextRenderer& text,
                  std::string_view line, ui::Rect box, float baselineY, float size, bool bold,
                  float scale) {
    // Measured in pixels, like the scaled centre it is taken from. The glyphs thus get their final
    // places in the framebuffer and can be drawn again as they are.
    const float width = text.measure(line, size * scale, bold);
    const float x = (box.x + box.width / 2) * scale - width / 2;
    const auto glyphs = text.layout(line, x, baselineY * scale, size * scale, bold);
    out.insert(out.end(), glyphs.begin(), glyphs.end());
}

// Grows the given box to hold the glyphs, so calls can be chained. An empty box is replaced rather
// than joined, since its zeros would stretch the result to the framebuffer's corner.
PixelRect boxAround(const std::vector<TextRenderer::PlacedGlyph>& glyphs, PixelRect box) {
    for (const TextRenderer::PlacedGlyph& g : glyphs) {
        const PixelRect r{g.left, g.top, g.left + g.width, g.top + g.height};
        box = box.isEmpty() ? r
                            : PixelRect{std::min(box.x0, r.x0), std::min(box.y0, r.y0),
                                        std::max(box.x1, r.x1), std::max(box.y1, r.y1)};
    }
    return box;
}

}  // namespace

// The returned reference is to m_layout, which the next rebuild overwrites. A new renderer's
// layout has a null text pointer, so its first call builds. Whatever else comes to affect the
// glyphs must join the comparison, or stale text is drawn.
const AlertRenderer::Layout& AlertRenderer::layoutFor(const ui::AlertView& alert, float scale,
                                                      const TextRenderer& text) {
    Layout& l = m_layout;
    if (l.text == &text && l.scale == scale && l.title == alert.title() &&
        l.message == alert.message() && l.buttonTitles == alert.buttonTitles()) {
        return l;
    }
    // Replacing the whole layout also empties the glyph lists, which placeCentred() only appends
    // to.
    l = Layout{&text, scale, alert.title(), alert.message(), alert.buttonTitles(), {}, {}, {}};
    const float s = scale;
    const ui::Rect title = alert.titleFrame();
    placeCentred(l.words, text, alert.title(), title, title.y + 17, kTitleSize, true, s);
    const ui::Rect message = alert.messageFrame();
    // Baselines fall 15, 33, 51 points and so on below the frame's top.
    float baseline = message.y + 15;
    for (const std::string& line :
         text.wrap(alert.message(), kMessageSize * s, false, message.width * s)) {
        placeCentred(l.words, text, line, message, baseline, kMessageSize, false, s);
        baseline += kMessageLineHeight;
    }
    // Kept apart from the words because drawGlyphs() takes one colour for a whole list.
    for (int i = 0; i < alert.numberOfButtons(); ++i) {
        const ui::Rect button = alert.buttonFrame(i);
        // The cancel button is bold, as people expect from the safe choice.
        placeCentred(l.buttons, text, alert.buttonTitles()[static_cast<std::size_t>(i)], button,
                     button.y + 28, kButtonSize, i == 0, s);
    }
    l.box = boxAround(l.buttons, boxAround(l.words, {}));
    return l;
}

void AlertRenderer::draw(Framebuffer& fb, const ui::AlertView& alert, float scale,
                         const TextRenderer* text) {
    const float s = scale;
    const ui::Rect panel = ui::AlertView::kPanel;
    fillRect(fb, {0, 0, static_cast<float>(fb.width), static_cast<float>(fb.height)}, kDimColor, 1);
    const DeviceRect panelBox = toDevice(panel, s);
    // The casts drop fractions, so the box is widened to take in the panel's softened edge pixels:
    // edges at 20.5 and 300.5 give 19 and 302. It only decides whether to draw, so a little too
    // large does no harm.
    const PixelRect panelPixels{
        static_cast<int>(panelBox.x0) - 1, static_cast<int>(panelBox.y0) - 1,
        static_cast<int>(panelBox.x1) + 2, static_cast<int>(panelBox.y1) + 2};
    const int highlighted = alert.highlightedButton();
    if (fb.drawable().intersects(panelPixels)) {
        fillRoundedRect(fb, panelBox, ui::AlertView::kCornerRadius * s, kPanelColor, 1);
        // The button row: a line above it and between the buttons.
        const float rowTop = panel.y + panel.height - ui::AlertView::kButtonHeight;
        fillRect(fb, toDevice({panel.x, rowTop, panel.width, 1.0f / s}, s), kSeparatorColor, 1);
        for (int i = 1; i < alert.numberOfButtons(); ++i) {
            const ui::Rect button = alert.buttonFrame(i);
            fillRect(fb, toDevice({button.x, rowTop, 1.0f / s, ui::AlertView::kButtonHeight}, s),
                     kSeparatorColor, 1);
        }
    }
    // Needs no test of its own, as fillRect() clips to the drawable area. On the panel it takes
    // 244 down to 217.
    if (highlighted >= 0) {
        fillRect(fb, toDevice(alert.buttonFrame(highlighted), s), kHighlightColor, 1);
    }
    if (text == nullptr) {
        return;
    }
    // Asked for before the test below, because the text's box is known only once it is laid out.
    const Layout& layout = layoutFor(alert, scale, *text);
    if (fb.drawable().intersects(layout.box)) {
        TextRenderer::drawGlyphs(fb, layout.words, kTextColor);
        TextRenderer::drawGlyphs(fb, layout.buttons, kButtonTextColor);
    }
}

}  // namespace render
