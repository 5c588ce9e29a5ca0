#pragma once

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "artwork/artwork.h"
#include "platform/color.h"
#include "screens/timelapse/timelapse_model.h"

// A history in memory for the player's tests: kSteps steps, one every half second over a
// build-up of six seconds; step k paints row k's first k + 1 cells in a colour of its own, and
// every third step also clears the cells the step before painted. It records the commands the
// player called and how often it was asked for cells.
class FakeTimelapseModel : public timelapse::TimelapseModel {
public:
    static constexpr int kSteps = 12;
    static constexpr double kBuildUp = 6;
    static constexpr double kHold = 2;

    int stepCount() const override { return kSteps; }
    double buildUpSeconds() const override { return kBuildUp; }
    double holdSeconds() const override { return kHold; }
    int stepsAt(double seconds) const override {
        const double steps = std::floor(seconds / kBuildUp * kSteps);
        return steps >= kSteps ? kSteps : steps > 0 ? static_cast<int>(steps) : 0;
    }
    std::span<const ui::Color> cellsAfter(int steps) override {
        ++cellRequests;
        m_cells = stateAfter(steps);
        return m_cells;
    }

    void takeAsNewArtwork(int steps) override { taken.push_back(steps); }
    void closePlayer() override { ++closed; }

    // The cells after the first `steps` steps.
    static std::vector<ui::Color> stateAfter(int steps) {
        std::vector<ui::Color> cells(artwork::kCells, ui::Color::clearColor());
        for (int step = 0; step < std::clamp(steps, 0, kSteps); ++step) {
            if (step % 3 == 2) {
                paintRow(cells, step - 1, ui::Color::clearColor());
            }
            paintRow(cells, step, colorOf(step));
        }
        return cells;
    }
    static ui::Color colorOf(int step) {
        const float level = static_cast<float>(step + 1) / kSteps;
        return ui::Color::rgb(level, 1 - level, 0.25f, 1);
    }

    std::vector<int> taken;
    int closed = 0;
    int cellRequests = 0;

private:
    static void paintRow(std::vector<ui::Color>& cells, int step, const ui::Color& color) {
        // Rows spread over the grid, so that the first cell of every row lands apart.
        const int row = step * 5;
        for (int column = 0; column <= step; ++column) {
            cells[static_cast<std::size_t>(artwork::Artwork::indexOf(column, row))] = color;
        }
    }

    std::vector<ui::Color> m_cells;
};
