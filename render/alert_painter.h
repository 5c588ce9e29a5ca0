#pragma once

#include "render/framebuffer.h"

namespace ui {
class AlertView;
}

namespace render {

class TextRenderer;

// Dims the screen and draws the alert's rounded panel, title, wrapped message and buttons.
void paintAlert(Framebuffer& fb, const ui::AlertView& alert, float scale, const TextRenderer* text);

}  // namespace render
