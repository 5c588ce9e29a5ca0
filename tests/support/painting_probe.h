#pragma once

#include <optional>
#include <ostream>
#include <vector>

#include "artwork/region_walk.h"
#include "screens/painting/painting_screen.h"
#include "screens/painting/tool.h"

// Reaches into the painting screen's state, for tests that set up a state a user reaches only
// by a long way, or that break it on purpose to see that a check notices.
namespace painting {

class PaintingScreenProbe {
public:
    explicit PaintingScreenProbe(PaintingScreen& screen) : m_screen(screen) {}

    Tool& tool() { return m_screen.m_tool; }
    Tool& previousTool() { return m_screen.m_previousTool; }
    ui::Color& drawingColor() { return m_screen.m_drawingColor; }
    std::optional<ui::Color>& colorUnderFinger() { return m_screen.m_colorUnderFinger; }
    ui::Point& previousTouch() { return m_screen.m_previousTouch; }
    ui::Point& panFrom() { return m_screen.m_panFrom; }
    double& lastPinchScale() { return m_screen.m_lastPinchScale; }
    artwork::MarkingWalk& markingWalk() { return m_screen.m_markingWalk; }
    ui::View& root() { return *m_screen.m_root; }
    ui::GridView& canvas() { return *m_screen.m_canvas; }
    ui::View& colorPicker() { return *m_screen.m_colorPicker; }
    ui::Button& optionButton(std::string_view name) {
        for (ui::Button* button : m_screen.allOptionButtons()) {
            if (button->identifier() == name) {
                return *button;
            }
        }
        throw std::invalid_argument("no option button " + std::string(name));
    }

    // The tool steps a pinch of fingers takes, given its state and scale.
    void pinchStep(ui::PinchGestureRecognizer& recognizer) { m_screen.pinchChanged(recognizer); }
    void panStart(ui::Point position) { m_screen.panStart(position); }
    void panStep(ui::Point position) { m_screen.panStep(position); }

private:
    PaintingScreen& m_screen;
};

inline std::ostream& operator<<(std::ostream& out, Tool tool) {
    return out << "tool " << static_cast<int>(tool);
}

}  // namespace painting

namespace artwork {

class ArtworkProbe {
public:
    explicit ArtworkProbe(Artwork& artwork) : m_artwork(artwork) {}
    std::vector<ui::Color>& snapshot() { return m_artwork.m_snapshot; }

private:
    Artwork& m_artwork;
};

class MarkingWalkProbe {
public:
    explicit MarkingWalkProbe(MarkingWalk& walk) : m_walk(walk) {}
    std::vector<std::uint8_t>& mask() { return m_walk.m_mask; }
    int& walkDepth() { return m_walk.m_walkDepth; }

private:
    MarkingWalk& m_walk;
};

}  // namespace artwork
