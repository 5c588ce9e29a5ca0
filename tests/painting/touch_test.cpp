#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <ostream>
#include <vector>

#include "tests/support/screen_test.h"

// Touches turned into painting: positions mapped to cells, strokes in the drawing modes, the
// eyedropper, positions that are not numbers, and events with two and three fingers. Input goes
// through the platform's delivery unless a test needs a position no screen can report.
namespace touch_handling {
namespace {

using cases::PrintTo;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
const ui::Color kPaper = ui::Color::rgb(0.125f, 0.625f, 0.375f, 1.0f);

// The cells of all parts, each once, in cell-index order.
std::vector<Cell> unite(std::vector<std::vector<Cell>> parts) {
    std::vector<Cell> all;
    for (const auto& part : parts) {
        for (const Cell cell : part) {
            if (std::find(all.begin(), all.end(), cell) == all.end()) {
                all.push_back(cell);
            }
        }
    }
    return inIndexOrder(all);
}

// A colour of its own for every cell, none equal to the drawing colour.
ui::Color ownColor(int column, int row) {
    return ui::Color::rgb(static_cast<float>(column) / 64.0f, static_cast<float>(row) / 64.0f, 0.5f,
                          1.0f);
}

class TouchHandling : public ScreenTest {
protected:
    void fillOwnColors() {
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                program.setCell(c, r, ownColor(c, r));
            }
        }
    }

    // Screen point of a position in the canvas's own coordinates.
    ui::Point onCanvas(float x, float y) { return vc().canvas().convertToWindow({x, y}); }
    ui::Point at(int column, int row) { return program.cellOnScreen(column, row); }

    void downTogether(const std::vector<ui::Application::TouchPoint>& points) {
        program.application.touchesDown(points);
    }
    void moveTogether(const std::vector<ui::Application::TouchPoint>& points) {
        program.application.touchesMove(points);
    }
    void upTogether(const std::vector<int>& fingers) { program.application.touchesUp(fingers); }
};

// --- Mapping a position to a cell ---

struct MappingCase {
    const char* name;
    ui::Point position;
    std::optional<Cell> cell;  // none: outside the grid
};

void PrintTo(const MappingCase& mapping, std::ostream* out) {
    *out << "(" << mapping.position.x << ", " << mapping.position.y << ")";
}

// A touch with no view reports its position as it is, so the exact values reach the mapping.
class MappingExact : public TouchHandling, public testing::WithParamInterface<MappingCase> {};

TEST_P(MappingExact, TouchDownInDrawModePaintsTheMappedCell) {
    const MappingCase& mapping = GetParam();
    ui::Touch touch(1, nullptr, mapping.position);
    const ui::TouchSet touches({&touch});
    const ui::Event event(touches);

    vc().touchesBegan(touches, event);

    const std::vector<Cell> painted = cellsHolding(kStartColor);
    const std::vector<Cell> expected =
        mapping.cell ? std::vector<Cell>{*mapping.cell} : std::vector<Cell>{};
    EXPECT_TRUE(painted == expected) << "painted: " << listOf(painted);
    EXPECT_EQ(vc().colorUnderFinger().has_value(), mapping.cell.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Positions, MappingExact,
    testing::Values(MappingCase{"Fractions", {12.7f, 3.2f}, Cell{12, 3}},
                    MappingCase{"JustInsideRight", {39.99f, 10.0f}, Cell{39, 10}},
                    MappingCase{"RightEdge", {40.0f, 10.0f}, std::nullopt},
                    MappingCase{"JustInsideBottom", {5.0f, 59.5f}, Cell{5, 59}},
                    MappingCase{"BottomEdge", {5.0f, 60.0f}, std::nullopt},
                    MappingCase{"HalfLeftTruncatesToZero", {-0.5f, 4.0f}, Cell{0, 4}},
                    MappingCase{"AlmostMinusOneBoth", {-0.99f, -0.99f}, Cell{0, 0}},
                    MappingCase{"MinusOneLeft", {-1.0f, 4.0f}, std::nullopt},
                    MappingCase{"MinusOneAbove", {4.0f, -1.0f}, std::nullopt},
                    MappingCase{"FarLeft", {-1.5f, 4.0f}, std::nullopt},
                    MappingCase{"NaNx", {kNaN, 4.0f}, std::nullopt},
                    MappingCase{"NaNy", {4.0f, kNaN}, std::nullopt},
                    MappingCase{"PlusInfinity", {kInf, 4.0f}, std::nullopt},
                    MappingCase{"MinusInfinity", {-kInf, 4.0f}, std::nullopt},
                    MappingCase{"PlusInfinityY", {4.0f, kInf}, std::nullopt},
                    MappingCase{"Huge", {1e30f, 4.0f}, std::nullopt},
                    MappingCase{"HugeNegative", {-1e30f, 4.0f}, std::nullopt},
                    MappingCase{"HugeY", {4.0f, 1e30f}, std::nullopt},
                    // Would wrap to column 0 if narrowed through a wider integer.
                    MappingCase{"TwoToThe32", {4294967296.0f, 4.0f}, std::nullopt}),
    CaseName());

// A touch that begins on the grey background is measured in the root view's coordinates, one
// point per cell, though it lies outside the canvas.
class MappingOnBackground : public TouchHandling,
                            public testing::WithParamInterface<MappingCase> {};

TEST_P(MappingOnBackground, TapPaintsTheCellOfTheScreenPosition) {
    const MappingCase& mapping = GetParam();
    ASSERT_FALSE(vc().canvas().frame().contains(mapping.position)) << "meant to miss the canvas";

    program.tap(mapping.position);

    const std::vector<Cell> painted = cellsHolding(kStartColor);
    const std::vector<Cell> expected =
        mapping.cell ? std::vector<Cell>{*mapping.cell} : std::vector<Cell>{};
    EXPECT_TRUE(painted == expected) << "painted: " << listOf(painted);
}

INSTANTIATE_TEST_SUITE_P(
    Screen, MappingOnBackground,
    testing::Values(MappingCase{"Fractions", {12.7f, 3.2f}, Cell{12, 3}},
                    MappingCase{"TopLeftCorner", {0.5f, 0.5f}, Cell{0, 0}},
                    MappingCase{"JustInsideRight", {39.99f, 10.0f}, Cell{39, 10}},
                    MappingCase{"RightEdge", {40.0f, 10.0f}, std::nullopt},
                    MappingCase{"JustInsideBottom", {5.5f, 59.5f}, Cell{5, 59}},
                    MappingCase{"BottomEdge", {5.5f, 60.0f}, std::nullopt},
                    MappingCase{"NextToCanvas", {19.5f, 14.5f}, Cell{19, 14}},
                    MappingCase{"RightOfCanvas", {310.0f, 100.0f}, std::nullopt}),
    CaseName());

// A touch that began on the artwork keeps measuring in the canvas's unscaled coordinates when it
// moves off it. Every cell has a colour of its own and flood fill is on, so each event recolours
// exactly the cell it maps to.
class MappingOnCanvas : public TouchHandling, public testing::WithParamInterface<MappingCase> {};

TEST_P(MappingOnCanvas, MovementFillsTheMappedCell) {
    const MappingCase& mapping = GetParam();
    program.tapItem(3);
    program.wait(0.3);
    ASSERT_EQ(vc().tool(), painting::Tool::floodFill);
    fillOwnColors();

    program.down(1, at(20, 30));
    ASSERT_TRUE(cellsHolding(kStartColor) == (std::vector<Cell>{{20, 30}}));
    program.move(1, onCanvas(mapping.position.x, mapping.position.y));

    std::vector<Cell> expected{{20, 30}};
    if (mapping.cell) {
        expected.push_back(*mapping.cell);
    }
    const std::vector<Cell> filled = cellsHolding(kStartColor);
    EXPECT_TRUE(filled == inIndexOrder(expected)) << "filled: " << listOf(filled);
    const Cell read = mapping.cell.value_or(Cell{20, 30});
    ASSERT_TRUE(vc().colorUnderFinger().has_value());
    EXPECT_EQ(*vc().colorUnderFinger(), ownColor(read.column, read.row))
        << "the colour under the finger is not that of " << read;
    program.up(1);
}

INSTANTIATE_TEST_SUITE_P(
    Canvas, MappingOnCanvas,
    testing::Values(MappingCase{"HalfLeftTruncatesToZero", {-0.5f, 30.5f}, Cell{0, 30}},
                    MappingCase{"MinusOneLeft", {-1.0f, 30.5f}, std::nullopt},
                    MappingCase{"JustInsideRight", {39.99f, 30.5f}, Cell{39, 30}},
                    MappingCase{"RightEdge", {40.0f, 30.5f}, std::nullopt},
                    MappingCase{"BottomRightCell", {39.5f, 59.5f}, Cell{39, 59}},
                    MappingCase{"BottomEdge", {10.5f, 60.0f}, std::nullopt},
                    MappingCase{"HalfAboveTruncatesToZero", {10.5f, -0.5f}, Cell{10, 0}},
                    MappingCase{"MinusOneAbove", {10.5f, -1.0f}, std::nullopt}),
    CaseName());

// --- Strokes ---

TEST_F(TouchHandling, StrokeJoinsSuccessivePositionsWithLines) {
    program.down(1, at(2, 2));
    program.move(1, at(6, 2));
    program.move(1, at(6, 5));
    program.up(1);

    const std::vector<Cell> painted = cellsHolding(kStartColor);
    const std::vector<Cell> expected = unite({rowRun(2, 6, 2), columnRun(6, 2, 5)});
    EXPECT_TRUE(painted == expected) << "painted: " << listOf(painted);
}

struct FanCase {
    const char* name;
    int toolbarItem;  // 1 brush, 2 rubber
    ui::Color before;
    ui::Color after;
    std::vector<Cell> changed;
};

class DrawAndRubber : public TouchHandling, public testing::WithParamInterface<FanCase> {};

// Touch-down at (0, 0), then movements to (10, 0) and (10, 10). Draw follows the finger; rubber
// clears every line from the touch-down cell, a fan.
TEST_P(DrawAndRubber, SameEventsGiveFingerPathOrFan) {
    const FanCase& fan = GetParam();
    program.tapItem(fan.toolbarItem);
    program.wait(0.3);
    paintAll(fan.before);

    program.down(1, at(0, 0));
    program.move(1, at(10, 0));
    program.move(1, at(10, 10));
    program.up(1);

    const std::vector<Cell> changed = cellsHolding(fan.after);
    EXPECT_TRUE(changed == fan.changed) << "changed: " << listOf(changed);
    EXPECT_EQ(cellsHolding(fan.before).size(), kColumns * kRows - fan.changed.size());
}

std::vector<Cell> rubberFan() {
    return unite({rowRun(0, 10, 0), diagonal(0, 10)});
}

INSTANTIATE_TEST_SUITE_P(Modes, DrawAndRubber,
                         testing::Values(FanCase{"Draw", 1, ui::Color::clearColor(), kStartColor,
                                                 unite({rowRun(0, 10, 0), columnRun(10, 0, 10)})},
                                         FanCase{"Rubber", 2, kPaper, ui::Color::clearColor(),
                                                 rubberFan()}),
                         CaseName());

TEST_F(TouchHandling, RubberKeepsTheCellsBetweenTheFanLines) {
    program.tapItem(2);
    program.wait(0.3);
    paintAll(kPaper);
    program.down(1, at(0, 0));
    program.move(1, at(10, 0));
    program.move(1, at(10, 10));
    program.up(1);
    for (int r = 1; r <= 9; ++r) {
        EXPECT_EQ(program.cell(10, r), kPaper) << "cell " << Cell{10, r};
    }
}

// Line mode: each tap continues from the position stored by the last draw or line event.
TEST_F(TouchHandling, LineModeTapsDrawAPolylineFromTheLastPosition) {
    program.tapCell(30, 5);  // draw mode: paints (30, 5) and leaves the position there
    program.tapItem(1);
    program.wait(0.3);
    program.tapButton(vc().optionButton("icon_line"));
    ASSERT_EQ(vc().tool(), painting::Tool::line);

    program.tapCell(5, 5);
    program.tapCell(5, 20);
    program.tapCell(25, 20);

    const std::vector<Cell> painted = cellsHolding(kStartColor);
    const std::vector<Cell> expected =
        unite({rowRun(5, 30, 5), columnRun(5, 5, 20), rowRun(5, 25, 20)});
    EXPECT_TRUE(painted == expected) << "painted: " << listOf(painted);
    EXPECT_EQ(static_cast<int>(vc().previousTouch().x), 25);
    EXPECT_EQ(static_cast<int>(vc().previousTouch().y), 20);
}

TEST_F(TouchHandling, FirstLineAfterStartUpBeginsAtTheTopLeftCell) {
    vc().chooseLine();
    program.tapCell(5, 5);

    const std::vector<Cell> painted = cellsHolding(kStartColor);
    EXPECT_TRUE(painted == diagonal(0, 5)) << "painted: " << listOf(painted);
}

// --- Eyedropper ---

struct EyedropperCase {
    const char* name;
    std::vector<int> toolbarItems;  // chosen, with a wait after each, before the eyedropper
    painting::Tool modeBefore;
};

class EyedropperTap : public TouchHandling, public testing::WithParamInterface<EyedropperCase> {};

TEST_P(EyedropperTap, TakesTransparencyAndReturnsToThePreviousMode) {
    const EyedropperCase& eyedropper = GetParam();
    for (const int item : eyedropper.toolbarItems) {
        program.tapItem(item);
        program.wait(0.3);
    }
    ASSERT_EQ(vc().tool(), eyedropper.modeBefore);
    program.setCell(3, 3, kPaper);
    const std::vector<ui::Color> before = artwork();
    program.tapItem(7);
    ASSERT_EQ(vc().tool(), painting::Tool::eyedropper);

    program.tapCell(7, 7);  // a transparent cell

    EXPECT_EQ(vc().drawingColor(), ui::Color::clearColor());
    EXPECT_NE(vc().drawingColor(), ui::Color::rgb(0, 0, 0, 0));
    EXPECT_EQ(vc().drawingColor().components().size(), 2u);
    EXPECT_EQ(vc().tool(), eyedropper.modeBefore);
    EXPECT_EQ(vc().previousTool(), eyedropper.modeBefore);
    EXPECT_TRUE(artworkIs(before)) << "the eyedropper tap changed a cell";
}

INSTANTIATE_TEST_SUITE_P(PreviousModes, EyedropperTap,
                         testing::Values(EyedropperCase{"Draw", {}, painting::Tool::draw},
                                         EyedropperCase{"Rubber", {2}, painting::Tool::rubber},
                                         EyedropperCase{
                                             "FloodFill", {3}, painting::Tool::floodFill}),
                         CaseName());

// --- Positions that are no place on the screen ---

struct OddPositionCase {
    const char* name;
    ui::Point position;
};

void PrintTo(const OddPositionCase& odd, std::ostream* out) {
    *out << "(" << odd.position.x << ", " << odd.position.y << ")";
}

class OddPosition : public TouchHandling, public testing::WithParamInterface<OddPositionCase> {};

TEST_P(OddPosition, MovementThereNeitherCrashesNorPaints) {
    program.down(1, at(10, 10));
    const ui::Point previousBefore = vc().previousTouch();
    program.move(1, GetParam().position);

    EXPECT_TRUE(cellsHolding(kStartColor) == (std::vector<Cell>{{10, 10}}));
    EXPECT_TRUE(vc().previousTouch() == previousBefore);
    ASSERT_TRUE(vc().colorUnderFinger().has_value());
    EXPECT_EQ(*vc().colorUnderFinger(), ui::Color::clearColor());

    // The stroke goes on from where it was.
    program.move(1, at(12, 10));
    program.up(1);
    const std::vector<Cell> painted = cellsHolding(kStartColor);
    EXPECT_TRUE(painted == rowRun(10, 12, 10)) << "painted: " << listOf(painted);
}

TEST_P(OddPosition, TouchDownThereNeitherCrashesNorPaints) {
    program.down(1, GetParam().position);
    program.move(1, GetParam().position);
    program.up(1);
    EXPECT_TRUE(cellsHolding(kStartColor).empty());
    EXPECT_EQ(vc().tool(), painting::Tool::draw);

    program.tapCell(4, 4);
    EXPECT_TRUE(cellsHolding(kStartColor) == (std::vector<Cell>{{4, 4}}));
}

// A line-mode tap starts its line at the stored position; one that is no place draws no line
// (only the tapped cell), and the tap leaves a usable position for the next one.
TEST_P(OddPosition, StoredPositionThereStillLetsLineModeGoOn) {
    vc().chooseLine();
    probe().previousTouch() = GetParam().position;

    program.tapCell(20, 20);
    EXPECT_TRUE(cellsHolding(kStartColor) == (std::vector<Cell>{{20, 20}}));
    program.tapCell(25, 20);

    for (int c = 20; c <= 25; ++c) {
        EXPECT_EQ(program.cell(c, 20), kStartColor) << "cell " << Cell{c, 20};
    }
}

INSTANTIATE_TEST_SUITE_P(Values, OddPosition,
                         testing::Values(OddPositionCase{"NaNBoth", {kNaN, kNaN}},
                                         OddPositionCase{"NaNx", {kNaN, 100.0f}},
                                         OddPositionCase{"NaNy", {100.0f, kNaN}},
                                         OddPositionCase{"PlusInfinityX", {kInf, 100.0f}},
                                         OddPositionCase{"MinusInfinityX", {-kInf, 100.0f}},
                                         OddPositionCase{"PlusInfinityY", {100.0f, kInf}},
                                         OddPositionCase{"MinusInfinityY", {100.0f, -kInf}},
                                         OddPositionCase{"HugeX", {1e30f, 100.0f}},
                                         OddPositionCase{"HugeNegativeX", {-1e30f, 100.0f}},
                                         OddPositionCase{"HugeY", {100.0f, 1e30f}}),
                         CaseName());

// --- Several fingers ---

struct ThreeFingerCase {
    const char* name;
    painting::Tool mode;
    bool setsAlt;
    bool takesSnapshot;
    // Texture acts only on the drawing colour; the other region tools act on any other colour.
    bool drawingColorUnderFirst = false;
};

class ThreeFingers : public TouchHandling, public testing::WithParamInterface<ThreeFingerCase> {};

// Three fingers landing together: the event closes the option buttons and prepares a stroke as
// usual, but neither it nor the movements after it paint.
TEST_P(ThreeFingers, PaintNothingButPrepareAsATouchDown) {
    const ThreeFingerCase& three = GetParam();
    vc().showDrawOptions();
    program.wait(0.3);
    probe().tool() = three.mode;
    const ui::Point earlierTouch{1.5f, 2.5f};
    probe().previousTouch() = earlierTouch;
    program.setCell(10, 10, three.drawingColorUnderFirst ? kStartColor : kPaper);
    program.setCell(3, 3, kPaper);
    const std::vector<ui::Color> before = artwork();
    const ui::Point first = at(10, 10);
    const ui::Point firstInCanvas = vc().canvas().convertFromWindow(first);

    downTogether({{1, first}, {2, at(20, 20)}, {3, at(30, 30)}});

    EXPECT_TRUE(artworkIs(before)) << "the touch-down painted";
    if (three.setsAlt) {
        EXPECT_TRUE(vc().previousTouch() == firstInCanvas);
    } else {
        EXPECT_TRUE(vc().previousTouch() == earlierTouch);
    }
    if (three.takesSnapshot) {
        EXPECT_TRUE(sameArtwork(vc().artwork().snapshot(), before))
            << "the snapshot is not the artwork of the touch-down";
    } else {
        EXPECT_TRUE(vc().artwork().snapshot().empty());
    }
    const ui::Point previousAfterDown = vc().previousTouch();

    moveTogether({{1, at(12, 11)}, {2, at(22, 21)}, {3, at(32, 31)}});
    moveTogether({{1, at(14, 18)}, {2, at(24, 28)}, {3, at(34, 38)}});
    program.wait(0.3);

    EXPECT_TRUE(artworkIs(before)) << "a three-finger movement painted";
    EXPECT_FALSE(vc().colorUnderFinger().has_value());
    EXPECT_TRUE(vc().previousTouch() == previousAfterDown);
    EXPECT_EQ(vc().tool(), three.mode);
    EXPECT_TRUE(allOptionsHidden());
    upTogether({1, 2, 3});
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ThreeFingers,
    testing::Values(ThreeFingerCase{"Draw", painting::Tool::draw, true, true},
                    ThreeFingerCase{"Rubber", painting::Tool::rubber, true, true},
                    ThreeFingerCase{"Outline", painting::Tool::outline, false, true},
                    ThreeFingerCase{"Texture", painting::Tool::texture, false, true, true},
                    ThreeFingerCase{"Bevel", painting::Tool::bevel, false, true},
                    ThreeFingerCase{"FloodFill", painting::Tool::floodFill, false, true},
                    ThreeFingerCase{"Line", painting::Tool::line, false, false},
                    ThreeFingerCase{"Eyedropper", painting::Tool::eyedropper, false, false}),
    CaseName());

// The third finger began on the grey background, so its movement is in screen points and the
// artwork follows it point for point, whatever the other two fingers do.
TEST_F(TouchHandling, ThreeFingerDragFromTheBackgroundMovesTheArtworkWithTheFinger) {
    downTogether({{1, at(10, 10)}, {2, at(12, 30)}, {3, {310.0f, 100.0f}}});
    EXPECT_TRUE(vc().canvas().center() == (ui::Point{160, 225}));

    moveTogether({{3, {302.5f, 112.25f}}});
    EXPECT_TRUE(vc().canvas().center() == (ui::Point{152.5f, 237.25f}));

    moveTogether({{1, {100.0f, 100.0f}}, {2, {120.0f, 300.0f}}, {3, {290.0f, 150.0f}}});
    EXPECT_TRUE(vc().canvas().center() == (ui::Point{140.0f, 275.0f}));
    EXPECT_TRUE(vc().canvas().transform() == ui::Transform::makeScale(7, 7));
    EXPECT_TRUE(cellsHolding(kStartColor).empty());
    upTogether({1, 2, 3});
}

// Two fingers that keep their distance start no pinch: the controller gets the events and paints
// with the first finger, and the artwork stays where it is.
TEST_F(TouchHandling, TwoFingersPaintWithOneAndDoNotPan) {
    downTogether({{1, at(5, 5)}, {2, at(5, 25)}});
    const ui::Point step{7.0f, 0.0f};  // one cell at zoom 7
    moveTogether(
        {{1, {at(5, 5).x + step.x, at(5, 5).y}}, {2, {at(5, 25).x + step.x, at(5, 25).y}}});
    upTogether({1, 2});

    const std::vector<Cell> painted = cellsHolding(kStartColor);
    EXPECT_TRUE(painted == (std::vector<Cell>{{5, 5}, {6, 5}})) << "painted: " << listOf(painted);
    EXPECT_TRUE(vc().canvas().center() == (ui::Point{160, 225}));
    EXPECT_TRUE(vc().canvas().transform() == ui::Transform::makeScale(7, 7));
}

}  // namespace
}  // namespace touch_handling
