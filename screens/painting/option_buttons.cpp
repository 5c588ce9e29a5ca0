#include "screens/painting/painting_screen.h"

namespace painting {

namespace {

constexpr double kOptionsDuration = 0.25;
constexpr ui::Point kHiddenOptionCenter{160, 470};

}  // namespace

void PaintingScreen::hideOptionButtons() {
    transitionOnRoot(
        kOptionsDuration,
        [this] {
            for (ui::Button* button : allOptionButtons()) {
                button->setAlpha(0);
                button->setCenter(kHiddenOptionCenter);
            }
        },
        [](bool) {});
}

// Fades the group's buttons in at their places, one by one in the order given, and chooses the
// group's tool when the transition ends, whatever the tool is by then.
void PaintingScreen::showOptionGroup(std::vector<OptionPlace> places, Tool tool) {
    transitionOnRoot(
        kOptionsDuration,
        [&places] {
            for (const auto& [button, center] : places) {
                button->setAlpha(1);
                button->setCenter(center);
            }
        },
        [this, tool](bool) { m_tool = tool; });
}

void PaintingScreen::showDrawOptions() {
    showOptionGroup({{m_buttons.draw, {100, 400}},
                     {m_buttons.line, {160, 400}},
                     {m_buttons.outline, {220, 400}}},
                    Tool::draw);
}

void PaintingScreen::showRubberOptions() {
    showOptionGroup({{m_buttons.rubber, {140, 400}}, {m_buttons.newArtwork, {200, 400}}},
                    Tool::rubber);
}

void PaintingScreen::showFillOptions() {
    showOptionGroup({{m_buttons.bevel, {220, 400}},
                     {m_buttons.texture, {160, 400}},
                     {m_buttons.floodFill, {100, 400}}},
                    Tool::floodFill);
}

}  // namespace painting
