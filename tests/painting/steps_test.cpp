#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "artwork/artwork.h"
#include "tests/support/screen_test.h"

// What the painting screen commits to the artwork as one step: each notice is what a timelapse
// records and what one undo would take back.
namespace {

class StepCounter : public artwork::StepListener {
public:
    explicit StepCounter(artwork::Artwork& artwork) : m_artwork(artwork) {
        m_artwork.addStepListener(this);
    }
    ~StepCounter() override { m_artwork.removeStepListener(this); }
    void stepCommitted(const artwork::Change& change) override {
        sizes.push_back(change.cells.size());
    }
    std::vector<std::size_t> sizes;  // cells changed, one entry per step

private:
    artwork::Artwork& m_artwork;
};

class StepsTest : public ScreenTest {
protected:
    StepCounter steps{program.artwork()};
};

TEST_F(StepsTest, AStrokeIsOneStepFromTouchDownToLift) {
    program.down(1, program.cellOnScreen(2, 2));
    program.move(1, program.cellOnScreen(6, 2));
    program.move(1, program.cellOnScreen(6, 5));
    EXPECT_TRUE(steps.sizes.empty()) << "committed before the finger lifted";
    program.up(1);
    EXPECT_EQ(steps.sizes, (std::vector<std::size_t>{8}));  // five across, three down
}

TEST_F(StepsTest, EachLineTapAFillAnUndoAndTheNewArtworkAreStepsOfTheirOwn) {
    program.tapItem(1);
    program.wait(0.3);
    program.tapButton(vc().optionButton("icon_line"));
    program.wait(0.3);
    tapCell({1, 1});  // a line from the top left corner, where the previous touch is at start
    tapCell({4, 1});
    EXPECT_EQ(steps.sizes, (std::vector<std::size_t>{2, 3}));

    program.tapItem(3);
    program.wait(0.3);
    tapCell({10, 10});  // a flood fill of everything that is still clear
    EXPECT_EQ(steps.sizes.back(), static_cast<std::size_t>(kCells - 5));

    program.tapItem(5);  // undo
    EXPECT_EQ(steps.sizes.back(), static_cast<std::size_t>(kCells - 5));
    EXPECT_EQ(steps.sizes.size(), 4u);

    program.tapItem(2);
    program.wait(0.3);
    program.tapButton(vc().optionButton("icon_erase_all"));
    answerAlert(program, 1);
    EXPECT_EQ(steps.sizes, (std::vector<std::size_t>{2, 3, kCells - 5, kCells - 5, 5}));
}

// A stroke's finger taken over by a pinch ends the stroke there.
TEST_F(StepsTest, AStrokeCutShortByAPinchIsCommitted) {
    program.down(1, program.cellOnScreen(20, 30));
    program.down(2, program.cellOnScreen(25, 40));
    program.move(2, program.cellOnScreen(30, 50));
    EXPECT_EQ(steps.sizes, (std::vector<std::size_t>{1}));
    program.up(1);
    program.up(2);
    EXPECT_EQ(steps.sizes.size(), 1u);
}

TEST_F(StepsTest, LookingAndChoosingChangeNothing) {
    program.tapItem(7);
    tapCell({3, 3});  // the eyedropper
    program.tapItem(8);
    program.wait(0.3);
    program.tap({100, 300});  // a colour from the palette
    program.wait(0.3);
    program.tapItem(4);  // 1:1
    program.wait(0.6);
    EXPECT_TRUE(steps.sizes.empty());
}

}  // namespace
