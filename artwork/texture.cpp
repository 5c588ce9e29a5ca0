#include "artwork/texture.h"

#include <cstdlib>
#include <vector>

#include "artwork/colors.h"
#include "artwork/region_walk.h"

namespace artwork {

namespace {

// One channel's factor: 1 less a random 0...9 fortieths.
float randomFactor() {
    const long k = random() % 10;
    return static_cast<float>(k) / -40.0f + 1.0f;
}

struct TextureWalk {
    Artwork& artwork;
    const ui::Color& drawingColor;
    // Cells recoloured by this walk: a darkened cell may still equal the drawing colour (a
    // factor of 1), and the walk must end.
    std::vector<bool> textured = std::vector<bool>(kCells, false);

    void visit(int index) {
        const ui::Color color = artwork.cell(index);
        const auto [c0, c1, c2] = redGreenBlue(color);
        const float red = c0 * randomFactor();
        const float green = c1 * randomFactor();
        const float blue = c2 * randomFactor();
        if (!(color == drawingColor) || textured[static_cast<std::size_t>(index)]) {
            return;
        }
        textured[static_cast<std::size_t>(index)] = true;
        artwork.setCell(index, ui::Color::rgb(red, green, blue, 1.0f));
        forEachNeighbour(index, [this](int next) { visit(next); });
    }
};

}  // namespace

void texture(Artwork& artwork, int start, const ui::Color& drawingColor) {
    TextureWalk{artwork, drawingColor}.visit(start);
}

}  // namespace artwork
