#include "artwork/bevel.h"

#include <array>

#include "artwork/colors.h"

namespace artwork {

namespace {

// The shade of a bevelled cell; the four lit and shaded ones index Shades.
enum class Shade { light, lighter, dark, darker, region };
using Shades = std::array<ui::Color, 4>;

// Brightness moves up and down while the colour differences stay; each step in the precision
// that keeps results equal to the program's earlier shades, since colours compare exactly.
Shades shadesOf(const ui::Color& start) {
    const auto [c0, c1, c2] = redGreenBlue(start);
    const double r = c0;
    const double g = c1;
    const double b = c2;
    const auto brightness = static_cast<float>(r * 0.3 + g * 0.6 + b * 0.1);
    const auto blueDifference = static_cast<float>(r * (-0.3) + g * (-0.6) + b * 0.9);
    const auto redDifference = static_cast<float>(r * 0.7 + g * (-0.6) + b * (-0.1));
    const auto shade = [&](float y) {
        const float red = y + redDifference;
        const float greenStep = blueDifference * (-0.166f) + y;
        const auto green = static_cast<float>(static_cast<double>(greenStep) +
                                              static_cast<double>(redDifference) * (-0.5));
        const float blue = y + blueDifference;
        return ui::Color::rgb(red, green, blue, 1.0f);
    };
    // Each shade's brightness is the previous one's moved by a step: light, lighter, dark, darker.
    constexpr std::array<float, 4> kSteps = {0.2f, 0.2f, -0.6f, -0.2f};
    float running = brightness;
    Shades shades;
    for (std::size_t i = 0; i < shades.size(); ++i) {
        running += kSteps[i];
        shades[i] = shade(running);
    }
    return shades;
}

// The first rule that matches a marked cell gives its shade.
Shade shadeOf(const MarkingWalk& walk, int column, int row) {
    if (column == kColumns - 1 || row == kRows - 1) {
        return Shade::darker;
    }
    if (column == 0 || row == 0) {
        return Shade::lighter;
    }
    const int index = Artwork::indexOf(column, row);
    const bool below = !walk.isMarked(index + kColumns);
    const bool above = !walk.isMarked(index - kColumns);
    const bool left = !walk.isMarked(index - 1);
    const bool right = !walk.isMarked(index + 1);
    const struct {
        bool matches;
        Shade shade;
    } rules[] = {{below && right, Shade::darker},
                 {above && left, Shade::lighter},
                 {below, Shade::dark},
                 {above, Shade::light},
                 {left, Shade::light},
                 {right, Shade::dark}};
    for (const auto& rule : rules) {
        if (rule.matches) {
            return rule.shade;
        }
    }
    return Shade::region;
}

}  // namespace

void bevel(Artwork& artwork, MarkingWalk& walk, int start, const ui::Color& region) {
    walk.run(artwork, start, region, [&](const ui::Color& startColor) {
        const Shades shades = shadesOf(startColor);
        walk.forEachMarkedCell(artwork, region, [&](int column, int row, int index) {
            const Shade shade = shadeOf(walk, column, row);
            artwork.setCell(
                index, shade == Shade::region ? region : shades[static_cast<std::size_t>(shade)]);
        });
    });
}

}  // namespace artwork
