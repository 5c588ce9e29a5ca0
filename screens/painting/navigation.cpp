#include <cmath>

#include "screens/painting/painting_screen.h"

namespace painting {

namespace {

// 1:1 and the start view move there over this time.
constexpr double kViewDuration = 0.5;

bool isUsableZoom(float zoom) {
    return std::isfinite(zoom) && zoom != 0;
}

// A pinch step zooms by the change of the pinch's scale since its step before.
float pinchStep(double lastScale, float scale) {
    return static_cast<float>(1.0 - (lastScale - static_cast<double>(scale)));
}

}  // namespace

void PaintingScreen::zoomBy(float factor) {
    const ui::Transform zoomed = m_canvas->transform().scaled(factor, factor);
    // A zoom of 0, infinity or NaN never comes back and hides the artwork for good: such a step
    // leaves the zoom as it was. A negative zoom, shown mirrored, is a zoom like any other.
    if (isUsableZoom(zoomed.sx) && isUsableZoom(zoomed.sy)) {
        m_canvas->setTransform(zoomed);
    }
}

void PaintingScreen::zoomTo(float zoom) {
    const float sign = m_canvas->transform().sx < 0 ? -1.0f : 1.0f;
    if (isUsableZoom(zoom)) {
        m_canvas->setTransform(ui::Transform::makeScale(sign * zoom, sign * zoom));
    }
}

void PaintingScreen::pinchChanged(const ui::PinchGestureRecognizer& recognizer) {
    if (recognizer.state() == ui::GestureRecognizer::State::ended) {
        m_lastPinchScale = 1.0;
        return;
    }
    zoomBy(pinchStep(m_lastPinchScale, recognizer.scale()));
    m_lastPinchScale = static_cast<double>(recognizer.scale());
}

void PaintingScreen::pinchBy(float scale) {
    // A pinch begins at scale 1, a step by 1 that still takes the zoom from a running 1:1
    // transition, then changes to its scale.
    zoomBy(pinchStep(1.0, 1.0f));
    zoomBy(pinchStep(1.0, scale));
}

void PaintingScreen::panBy(ui::Point from, ui::Point to) {
    const ui::Point center = m_canvas->center();
    const auto x = static_cast<float>(static_cast<double>(center.x) +
                                      (static_cast<double>(to.x) - static_cast<double>(from.x)));
    const auto y = static_cast<float>(static_cast<double>(center.y) +
                                      (static_cast<double>(to.y) - static_cast<double>(from.y)));
    if (std::isfinite(x) && std::isfinite(y)) {
        m_canvas->setCenter({x, y});  // a broken position must not lose the artwork from view
    }
}

void PaintingScreen::panStart(ui::Point position) {
    m_panFrom = position;
}

void PaintingScreen::panStep(ui::Point position) {
    panBy(m_panFrom, position);
    m_panFrom = position;
}

void PaintingScreen::zoomToActualSize() {
    hideOptionButtons();
    transitionOnRoot(
        kViewDuration,
        [this] {
            m_canvas->setTransform(ui::Transform::makeScale(1.0f, 1.0f));
            m_canvas->setCenter(kCanvasHome);
        },
        [](bool) {});
}

void PaintingScreen::zoomToStartView() {
    transitionOnRoot(
        kViewDuration,
        [this] {
            m_canvas->setTransform(ui::Transform::makeScale(kStartZoom, kStartZoom));
            m_canvas->setCenter(kCanvasHome);
        },
        [](bool) {});
}

}  // namespace painting
