#include "app/navigation.h"

#include <cmath>

#include "screens/painting/painting_screen.h"

void zoomAbout(painting::PaintingScreen& screen, float scale, std::optional<ui::Point> point) {
    const ui::View& canvas = screen.canvas();
    const ui::Transform before = canvas.transform();
    const std::optional<ui::Point> anchor =
        point ? std::optional(canvas.convertFromWindow(*point)) : std::nullopt;
    screen.pinchBy(scale);
    if (!point || canvas.transform() == before || !std::isfinite(point->x) ||
        !std::isfinite(point->y)) {
        return;  // nothing zoomed, or there is no point to keep
    }
    // A pan in screen points from where the point went to where the pointer is.
    screen.panBy(canvas.convertToWindow(*anchor), *point);
}

void panByCells(painting::PaintingScreen& screen, int columns, int rows) {
    const ui::Transform zoom = screen.canvas().transform();
    screen.panBy({0, 0},
                 {static_cast<float>(columns) * zoom.sx, static_cast<float>(rows) * zoom.sy});
}
