#include "app/navigation.h"

#include <algorithm>
#include <cmath>

#include "platform/application.h"
#include "screens/painting/painting_screen.h"

namespace {

// Zooms as `zoom` does; with a point on screen, then pans so that the point of the artwork that
// was under it is under it again.
template <class Zoom>
void zoomKeeping(painting::PaintingScreen& screen, std::optional<ui::Point> point, Zoom zoom) {
    const ui::View& canvas = screen.canvas();
    const ui::Transform before = canvas.transform();
    const std::optional<ui::Point> anchor =
        point ? std::optional(canvas.convertFromWindow(*point)) : std::nullopt;
    zoom();
    if (!point || canvas.transform() == before || !std::isfinite(point->x) ||
        !std::isfinite(point->y)) {
        return;  // nothing zoomed, or there is no point to keep
    }
    // A pan in screen points from where the point went to where the pointer is.
    screen.panBy(canvas.convertToWindow(*anchor), *point);
}

}  // namespace

void zoomAbout(painting::PaintingScreen& screen, float scale, std::optional<ui::Point> point) {
    zoomKeeping(screen, point, [&screen, scale] { screen.pinchBy(scale); });
}

ZoomLimits zoomLimits(float screenScale) {
    constexpr float cell = painting::PaintingScreen::kCellSide;
    const float largest = ui::Application::kScreenSize.height / cell;
    return {std::min(1.0f / (screenScale * cell), largest), largest};
}

void zoomStep(painting::PaintingScreen& screen, float factor, std::optional<ui::Point> point,
              float screenScale) {
    const float zoom = std::fabs(screen.canvas().transform().sx);
    const ZoomLimits limits = zoomLimits(screenScale);
    const float smallest = std::min(limits.smallest, zoom);
    const float largest = std::max(limits.largest, zoom);
    const float wanted = zoom * factor;
    if (wanted >= smallest && wanted <= largest) {
        zoomAbout(screen, factor, point);  // the step a pinch takes, to the float's last bit
        return;
    }
    // Exactly at the limit, not a float's rounding beside it.
    const float limit = std::clamp(wanted, smallest, largest);
    zoomKeeping(screen, point, [&screen, limit] { screen.zoomTo(limit); });
}

void panByCells(painting::PaintingScreen& screen, int columns, int rows) {
    const ui::Transform zoom = screen.canvas().transform();
    screen.panBy({0, 0},
                 {static_cast<float>(columns) * zoom.sx, static_cast<float>(rows) * zoom.sy});
}
