/*
 * Stores a new text or style and asks for redrawing only when the value differs.
 */
#include "platform/label.h"

namespace ui {

void Label::setText(std::string text) {
    if (text != m_text) {
        m_text = std::move(text);
        setNeedsDisplay();
    }
}

void Label::setStyle(TextStyle style) {
    if (!(style == m_style)) {
        m_style = style;
        setNeedsDisplay();
    }
}

}  // namespace ui
