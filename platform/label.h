#pragma once

#include <string>

#include "platform/text_style.h"
#include "platform/view.h"

namespace ui {

// Shows one line of text centred in its frame, over its background; text wider than the frame
// is cut at the frame's edges. Takes no touches, so they fall through to the view beneath.
class Label : public View {
public:
    explicit Label(Rect frame) : View(frame, Kind::label) { setUserInteractionEnabled(false); }

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const TextStyle& style() const { return m_style; }
    void setStyle(TextStyle style);

private:
    std::string m_text;
    TextStyle m_style;
};

}  // namespace ui
