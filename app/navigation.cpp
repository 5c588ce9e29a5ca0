#include "app/navigation.h"

#include <cmath>

#include "controller/vorlaneViewController.h"
#include "platform/host.h"

void zoomStep(ui::Host& host, float scale) {
    host.touchpadPinch(scale);
}

void zoomAbout(ui::Host& host, vorlaneViewController& controller, float scale, ui::Point screen) {
    const ui::View& canvas = *controller.canvas;
    const ui::Transform before = canvas.transform();
    const ui::Point anchor = canvas.convertFromWindow(screen);
    zoomStep(host, scale);
    if (canvas.transform() == before || !std::isfinite(screen.x) || !std::isfinite(screen.y)) {
        return;  // nothing zoomed (a question is shown), or there is no point to keep
    }
    // A pan in screen points from where the point went to where the pointer is.
    controller.panStart(canvas.convertToWindow(anchor));
    controller.panStep(screen);
}

void panByCells(vorlaneViewController& controller, int columns, int rows) {
    const ui::Transform zoom = controller.canvas->transform();
    controller.panStart({0, 0});
    controller.panStep({static_cast<float>(columns) * zoom.sx, static_cast<float>(rows) * zoom.sy});
}
