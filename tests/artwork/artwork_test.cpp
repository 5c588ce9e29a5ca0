#include "artwork/artwork.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "artwork/bevel.h"
#include "artwork/flood_fill.h"
#include "artwork/outline.h"
#include "tests/support/color_printing.h"

namespace {

using artwork::Artwork;
using artwork::CellChange;
using artwork::Change;

const ui::Color kRed = ui::Color::rgb(1, 0, 0, 1);
const ui::Color kBlue = ui::Color::rgb(0, 0, 1, 1);
const ui::Color kClear = ui::Color::clearColor();

// Writes down everything the artwork tells its listeners.
class Recorder : public artwork::CellListener, public artwork::StepListener {
public:
    explicit Recorder(Artwork& artwork) : m_artwork(artwork) {
        m_artwork.addCellListener(this);
        m_artwork.addStepListener(this);
    }
    ~Recorder() override {
        m_artwork.removeCellListener(this);
        m_artwork.removeStepListener(this);
    }

    void cellChanged(int index) override { cells.push_back(index); }
    void stepCommitted(const Change& change) override { steps.push_back(change.cells); }

    std::vector<int> cells;
    std::vector<std::vector<CellChange>> steps;

private:
    Artwork& m_artwork;
};

TEST(ArtworkTest, StartsClearWithoutASnapshot) {
    const Artwork artwork;
    ASSERT_EQ(artwork.cells().size(), static_cast<std::size_t>(artwork::kCells));
    for (const ui::Color& cell : artwork.cells()) {
        ASSERT_EQ(cell, kClear);
    }
    EXPECT_TRUE(artwork.snapshot().empty());
    EXPECT_EQ(artwork.revision(), 0u);
}

// A step's notice lists each cell it changed once, in cell-index order, with its colour before
// the step and after it; a cell painted and painted back is no change.
TEST(ArtworkTest, OneNoticePerStepWithEachChangedCellOnce) {
    Artwork artwork;
    Recorder recorder(artwork);
    artwork.setCell(7, kRed);
    artwork.setCell(3, kRed);
    artwork.setCell(7, kBlue);
    artwork.setCell(5, kRed);
    artwork.setCell(5, kClear);
    artwork.setCell(3, kRed);  // the same colour again: nothing happens
    EXPECT_EQ(recorder.cells, (std::vector<int>{7, 3, 7, 5, 5}));
    EXPECT_TRUE(recorder.steps.empty()) << "nothing is committed before the step ends";
    EXPECT_EQ(artwork.revision(), 5u);

    artwork.commit();
    ASSERT_EQ(recorder.steps.size(), 1u);
    EXPECT_EQ(recorder.steps[0], (std::vector<CellChange>{{3, kClear, kRed}, {7, kClear, kBlue}}));

    artwork.commit();  // an empty step tells nobody
    EXPECT_EQ(recorder.steps.size(), 1u);

    artwork.setCell(7, kRed);
    artwork.commit();
    ASSERT_EQ(recorder.steps.size(), 2u);
    EXPECT_EQ(recorder.steps[1], (std::vector<CellChange>{{7, kBlue, kRed}}));
}

// With nobody recording, a step still ends: the next one recorded holds only its own cells.
TEST(ArtworkTest, AStepNobodyRecordsLeavesNothingForTheNext) {
    Artwork artwork;
    artwork.setCell(1, kRed);
    artwork.commit();
    Recorder recorder(artwork);
    artwork.setCell(2, kRed);
    artwork.commit();
    ASSERT_EQ(recorder.steps.size(), 1u);
    EXPECT_EQ(recorder.steps[0], (std::vector<CellChange>{{2, kClear, kRed}}));
}

TEST(ArtworkTest, UndoRestoresTheSnapshotAsAStepAndKeepsIt) {
    Artwork artwork;
    Recorder recorder(artwork);
    artwork.restoreSnapshot();  // none taken: nothing happens
    artwork.commit();
    EXPECT_TRUE(recorder.steps.empty());

    artwork.setCell(0, kRed);
    artwork.commit();
    artwork.takeSnapshot();
    artwork.setCell(0, kBlue);
    artwork.setCell(1, kBlue);
    artwork.commit();
    artwork.restoreSnapshot();
    artwork.commit();
    ASSERT_EQ(recorder.steps.size(), 3u);
    EXPECT_EQ(recorder.steps[2], (std::vector<CellChange>{{0, kBlue, kRed}, {1, kBlue, kClear}}));
    EXPECT_EQ(artwork.cell(0), kRed);
    EXPECT_EQ(artwork.snapshot(), artwork.copyOfCells());
}

TEST(ArtworkTest, ReplacingIsOneUndoableStepAndLoadingIsNone) {
    Artwork artwork;
    Recorder recorder(artwork);
    artwork.setCell(2, kRed);  // a step under way is committed first, on its own
    std::vector<ui::Color> opened(artwork::kCells, kBlue);
    artwork.replaceWith(opened);
    ASSERT_EQ(recorder.steps.size(), 2u);
    EXPECT_EQ(recorder.steps[0], (std::vector<CellChange>{{2, kClear, kRed}}));
    EXPECT_EQ(recorder.steps[1].size(), static_cast<std::size_t>(artwork::kCells));
    EXPECT_EQ(artwork.snapshot()[2], kRed);
    EXPECT_EQ(artwork.copyOfCells(), opened);

    // The artwork kept from the last session is shown, not painted: no step, no snapshot change.
    const std::vector<ui::Color> snapshot = artwork.snapshot();
    artwork.load(std::vector<ui::Color>(artwork::kCells, kRed));
    artwork.commit();
    EXPECT_EQ(recorder.steps.size(), 2u);
    EXPECT_EQ(artwork.snapshot(), snapshot);
    EXPECT_EQ(artwork.cell(100), kRed);
}

TEST(ArtworkTest, AWrongNumberOfColoursChangesNothing) {
    Artwork artwork;
    artwork.setCell(9, kRed);
    artwork.commit();
    const std::uint64_t revision = artwork.revision();
    for (const std::size_t count : {std::size_t{0}, std::size_t{2399}, std::size_t{2401}}) {
        const std::vector<ui::Color> colors(count, kBlue);
        EXPECT_THROW(artwork.setCells(colors), std::invalid_argument) << count;
        EXPECT_THROW(artwork.replaceWith(colors), std::invalid_argument) << count;
        EXPECT_THROW(artwork.load(colors), std::invalid_argument) << count;
    }
    EXPECT_EQ(artwork.revision(), revision);
    EXPECT_EQ(artwork.cell(9), kRed);
    EXPECT_TRUE(artwork.snapshot().empty());
}

// A region of the white the marking walk marks its cells with (a document may hold one) is
// walked once, like any other region: the walk ends, and the tool does its work.
TEST(MarkingWalkTest, ARegionOfTheWalksOwnWhiteEnds) {
    const ui::Color white = ui::Color::whiteColor();
    for (const bool bevelled : {false, true}) {
        SCOPED_TRACE(bevelled ? "bevel" : "outline");
        Artwork artwork;
        std::vector<ui::Color> cells(artwork::kCells, kRed);
        for (int row = 10; row < 20; ++row) {
            for (int column = 10; column < 20; ++column) {
                cells[static_cast<std::size_t>(Artwork::indexOf(column, row))] = white;
            }
        }
        artwork.load(cells);
        artwork::MarkingWalk walk;
        const int start = Artwork::indexOf(15, 15);
        if (bevelled) {
            artwork::bevel(artwork, walk, start, white);
            EXPECT_EQ(artwork.cell(Artwork::indexOf(15, 15)), white) << "an inner cell";
            EXPECT_NE(artwork.cell(Artwork::indexOf(10, 15)), white) << "an edge cell is lit";
        } else {
            artwork::outline(artwork, walk, start, white, kBlue);
            EXPECT_EQ(artwork.cell(Artwork::indexOf(15, 15)), white);
            EXPECT_EQ(artwork.cell(Artwork::indexOf(9, 15)), kBlue) << "the border";
            EXPECT_EQ(artwork.cell(Artwork::indexOf(8, 15)), kRed);
        }
        EXPECT_EQ(walk.walkDepth(), 0);
        int marked = 0;
        for (const std::uint8_t mark : walk.mask()) {
            marked += mark;
        }
        EXPECT_EQ(marked, 100);
    }
}

TEST(FloodFillTest, AFillInTheRegionsOwnColourDoesNothing) {
    Artwork artwork;
    artwork::floodFill(artwork, 0, kClear, kClear);
    artwork.commit();
    EXPECT_EQ(artwork.revision(), 0u);
}

}  // namespace
