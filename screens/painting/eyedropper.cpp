#include "screens/painting/painting_screen.h"

namespace painting {

// The eyedropper: the next touch on the artwork takes the colour under the finger as the
// drawing colour, then the tool before it is back.
void PaintingScreen::chooseEyedropper() {
    m_previousTool = m_tool;
    m_tool = Tool::eyedropper;
}

void PaintingScreen::takeColorUnderFinger() {
    m_drawingColor = *m_colorUnderFinger;
    m_tool = m_previousTool;
}

}  // namespace painting
