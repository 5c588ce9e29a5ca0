/*
 * Checks how a painting's history is recorded, merged, stored in a chunk and read back. The tests
 * build histories through addStep and addDifference, turn them into bytes with writeHistory and
 * read them again with readHistoryData, or with readHistory when the bytes sit inside a whole
 * picture file. Reading reports through three values: whether a history was found, a problem text
 * that is empty on success, and the history itself. Longer histories come from a seeded generator,
 * so a failure can be repeated. Broken input is assembled byte by byte, which ties these tests to
 * the exact layout of the data.
 */
#include "document/history.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "document/document.h"
#include "png/crc32.h"
#include "png/writer.h"
#include "tests/document/cells.h"

namespace {

using document::History;
using ui::Color;

// Copies the cells out of the span, so a state taken before a merge or a write can still be
// compared with the history afterwards.
std::vector<Color> cellsOf(std::span<const Color> cells) {
    return {cells.begin(), cells.end()};
}

// A history as painting makes it: strokes of one colour over neighbouring cells, now and then a
// colour no palette has (bevel and texture), a pause, an undo that puts cells back.
History paintedHistory(int steps, std::uint32_t seed) {
    // The standard fixes the sequence mt19937 gives for a seed, so the same arguments build the
    // same strokes on each run.
    std::mt19937 random(seed);
    History history;
    // Starts from a full white sheet: the grid begins clear, so this first step changes every
    // cell.
    history.addDifference(0, std::vector<Color>(document::kCellCount, Color::whiteColor()));
    for (int step = 0; step < steps; ++step) {
        // About one stroke in seven takes one of 1000 red levels and a blue of -0.0f, whose sign
        // has to survive storage. The others share 16 levels, so their colours repeat between
        // strokes.
        const Color color = random() % 7 == 0
                                ? Color::rgb(float(random() % 1000) / 999.0f, 0.5f, -0.0f, 1)
                                : Color::rgb(float(random() % 16) / 15.0f, 0.25f, 0.75f, 1);
        std::vector<History::CellColor> cells;
        // A stroke can start at 2299 and advance 39 times by up to 3, which would end at 2416, so
        // the loop also stops at the end of the grid. The gaps of at least 1 keep the indices
        // ascending, as addStep demands.
        int index = static_cast<int>(random() % 2300);
        const int length = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < length && index < document::kCellCount; ++i) {
            cells.push_back({index, color});
            index += 1 + static_cast<int>(random() % 3);
        }
        // A step that changes nothing is not kept, so the history can end up with fewer steps than
        // asked for. Callers use stepCount() instead of counting on the argument.
        history.addStep(random() % 5 == 0 ? 2000 : 300 + random() % 900, cells);
    }
    return history;
}

// Writes the history, reads the bytes back and compares the result with the history as it stands
// after writing. It returns a result instead of asserting, so the calling test reports its own
// line together with the reason.
testing::AssertionResult readsBack(History& history) {
    const std::vector<std::uint8_t> data = document::writeHistory(history);
    const document::HistoryRead read = document::readHistoryData(data);
    if (!read.problem.empty()) {
        return testing::AssertionFailure() << read.problem;
    }
    if (!(read.history == history)) {
        return testing::AssertionFailure() << "another history came back";
    }
    // The last state is compared separately, so the check does not rest on what the equality
    // operator covers.
    return sameCells(cellsOf(read.history.lastState()), cellsOf(history.lastState()));
}

// Follows two kept and two refused steps through the counts, the delays and the state after each
// step.
TEST(HistoryTest, StepsKeepOnlyNewColours) {
    History history;
    const Color red = Color::rgb(1, 0, 0, 1);
    EXPECT_TRUE(history.addStep(100, std::vector<History::CellColor>{{3, red}, {7, red}}));
    // Cell 3 is red already; -0 is another colour than 0 here, as the exact chunk keeps it.
    EXPECT_TRUE(history.addStep(
        2000, std::vector<History::CellColor>{{3, red}, {4, Color::grey(-0.0f, 0)}}));
    // Cell 7 is already red, so nothing changes: addStep returns false and the step count below
    // stays at 2.
    EXPECT_FALSE(history.addStep(10, std::vector<History::CellColor>{{7, red}}));
    // Cells start out clear, so clearing the untouched cell 5 is no change either.
    EXPECT_FALSE(history.addStep(10, std::vector<History::CellColor>{{5, Color::clearColor()}}));
    ASSERT_EQ(history.stepCount(), 2);
    EXPECT_EQ(history.delayOf(0), 100u);
    // The 2000 ms passed in come back as the longest pause.
    EXPECT_EQ(history.delayOf(1), History::kLongestPauseMs);
    // Of the two cells given to the second step only cell 4 is stored, because cell 3 had its
    // colour already.
    EXPECT_EQ(history.cellsOf(1).size(), 1u);
    // Three stored cells share two colours: red is listed once, and the clear colour of the
    // untouched grid is not listed.
    EXPECT_EQ(history.colors().size(), 2u);

    std::vector<Color> expected(document::kCellCount, Color::clearColor());
    // The argument counts the steps applied, so 0 means the clear grid before the first step and
    // stepCount() means the end.
    EXPECT_TRUE(sameCells(history.stateAfter(0), expected));
    expected[3] = expected[7] = red;
    EXPECT_TRUE(sameCells(history.stateAfter(1), expected));
    expected[4] = Color::grey(-0.0f, 0);
    EXPECT_TRUE(sameCells(history.stateAfter(2), expected));
    EXPECT_TRUE(sameCells(cellsOf(history.lastState()), expected));
    // A history cut to its first step must agree with the full one at that point.
    EXPECT_TRUE(sameCells(history.firstSteps(1).stateAfter(1), history.stateAfter(1)));

    // Indices within a step must ascend, so 9 followed by 8 throws.
    EXPECT_THROW(history.addStep(0, std::vector<History::CellColor>{{9, red}, {8, red}}),
                 std::invalid_argument);
    // The grid has 2400 cells, so 2399 is the last valid index and 2400 is the first one refused.
    EXPECT_THROW(history.addStep(0, std::vector<History::CellColor>{{2400, red}}),
                 std::invalid_argument);
}

// addDifference compares a full grid with the last state and records just the cells that differ:
// all 2400 at first, none for the same grid again, then one after cell 5 is cleared.
TEST(HistoryTest, AddDifferenceBringsTheLastStateToTheCells) {
    History history;
    std::vector<Color> cells(document::kCellCount, Color::whiteColor());
    cells[0] = Color::rgb(0.1f, 0.2f, 0.3f, 1);
    EXPECT_TRUE(history.addDifference(0, cells));
    EXPECT_EQ(history.cellsOf(0).size(), std::size_t(document::kCellCount));
    EXPECT_FALSE(history.addDifference(0, cells));
    cells[5] = Color::clearColor();
    EXPECT_TRUE(history.addDifference(0, cells));
    EXPECT_EQ(history.cellsOf(1).size(), 1u);
    EXPECT_TRUE(sameCells(cellsOf(history.lastState()), cells));
}

TEST(HistoryTest, ChunkReadsBackBitForBit) {
    // A history without steps must still give data that reads back without a problem.
    History empty;
    EXPECT_TRUE(readsBack(empty));
    History painted = paintedHistory(3000, 1);
    EXPECT_TRUE(readsBack(painted));
    History tricky;
    std::vector<History::CellColor> cells;
    // These values break if storage clamps, rounds or normalises: channels below 0 and above 1, an
    // alpha of 2, negative zeros, and 1e-40f, which is too small for a normal float.
    const Color colors[] = {Color::rgb(1.2f, -0.1f, 0.5f, 1), Color::grey(-3.5f, 2.0f),
                            Color::rgb(-0.0f, 0.0f, -0.0f, 1), Color::grey(1e-40f, 1)};
    for (int i = 0; i < 4; ++i) {
        // The cells are 599, 1199, 1799 and 2399, so the gaps are wide and the last one is the
        // final cell of the grid.
        cells.push_back({i * 600 + 599, colors[i]});
    }
    tricky.addStep(0, cells);
    EXPECT_TRUE(readsBack(tricky));

    // The compressed steps are a zlib stream any inflater reads.
    const std::vector<std::uint8_t> data = document::writeHistory(painted);
    std::vector<std::uint8_t> out(8 << 20);
    uLongf length = out.size();
    // The first byte is the version and lies outside the stream, so inflating starts one byte
    // later. Z_OK means that the stream was complete and fitted into the 8 MiB buffer; a larger
    // result would give a buffer error instead.
    EXPECT_EQ(uncompress(out.data(), &length, data.data() + 1, data.size() - 1), Z_OK);
}

TEST(HistoryTest, MergingKeepsTheLastStateAndReadsBack) {
    History history = paintedHistory(1001, 2);
    const std::vector<Color> last = cellsOf(history.lastState());
    std::uint64_t time = 0;
    for (int step = 0; step < history.stepCount(); ++step) {
        time += history.delayOf(step);
    }
    // Taken from the history and not from the 1001 above, since the white sheet adds a step and
    // strokes without effect add none.
    const int steps = history.stepCount();
    history.mergeOlderHalf();
    EXPECT_LT(history.stepCount(), steps);
    // Merging pairs in the older half removes about a quarter of the steps. With 1000 steps, the
    // older 500 form 250 pairs and 750 steps remain.
    EXPECT_GE(history.stepCount(), steps - steps / 4);
    EXPECT_TRUE(sameCells(cellsOf(history.lastState()), last));
    // The end can be asked for as the last state or by step count, and both must still give the
    // picture from before the merge.
    EXPECT_TRUE(sameCells(history.stateAfter(history.stepCount()), last));
    std::uint64_t mergedTime = 0;
    for (int step = 0; step < history.stepCount(); ++step) {
        mergedTime += history.delayOf(step);
    }
    // Merged steps hand on their delays, so the total playing time stays the same to the
    // millisecond.
    EXPECT_EQ(mergedTime, time);
    EXPECT_TRUE(readsBack(history));

    // A pair that paints a cell and puts it back merges into nothing: its time goes on.
    History undone;
    const Color red = Color::rgb(1, 0, 0, 1);
    undone.addStep(10, std::vector<History::CellColor>{{1, red}});
    undone.addStep(20, std::vector<History::CellColor>{{1, Color::clearColor()}});
    undone.addStep(30, std::vector<History::CellColor>{{2, red}});
    undone.mergeOlderHalf();
    ASSERT_EQ(undone.stepCount(), 1);
    // Cell 1 goes from clear to red and back, so the first two steps cancel out. Their 10 + 20 ms
    // are added to the 30 ms of the step that remains.
    EXPECT_EQ(undone.delayOf(0), 60u);
    EXPECT_TRUE(readsBack(undone));
}

TEST(HistoryTest, StaysWithinItsBudget) {
    // Random colours in every cell of every step: nothing compresses.
    std::mt19937 random(3);
    History history;
    std::vector<History::CellColor> cells;
    for (int step = 0; step < 100; ++step) {
        cells.clear();
        // Every second cell gives 1200 cells a step and 120,000 over the 100 steps, nearly all
        // with a colour of their own.
        for (int index = 0; index < document::kCellCount; index += 2) {
            cells.push_back({index, Color::rgb(float(random()) / 4e9f, 0, 0, 1)});
        }
        history.addStep(500, cells);
    }
    // Taken before writing, so the checks below would notice if fitting the budget changed the
    // final picture.
    const std::vector<Color> last = cellsOf(history.lastState());
    const std::vector<std::uint8_t> data = document::writeHistory(history);
    EXPECT_LE(data.size(), History::kBudget);
    // Fewer than 100 steps shows that the size was reached by giving up steps, and not because the
    // data was small to begin with.
    EXPECT_LT(history.stepCount(), 100);
    EXPECT_TRUE(sameCells(cellsOf(history.lastState()), last));
    const document::HistoryRead read = document::readHistoryData(data);
    ASSERT_EQ(read.problem, "");
    EXPECT_TRUE(read.history == history);
    EXPECT_TRUE(sameCells(read.history.stateAfter(read.history.stepCount()), last));
}

// Steps written by hand: the data before compression.
std::vector<std::uint8_t> chunkOf(const std::vector<std::uint8_t>& steps) {
    // The version byte stays outside the compressed part, so it can be judged before anything is
    // inflated.
    std::vector<std::uint8_t> data{document::kHistoryChunkVersion};
    const std::vector<std::uint8_t> compressed = png::compressZlib(steps);
    data.insert(data.end(), compressed.begin(), compressed.end());
    return data;
}

TEST(HistoryTest, DamagedDataGivesAProblemAndNoSteps) {
    // One grey colour: kind 0, level 1.0f, alpha 1.0f.
    const std::vector<std::uint8_t> grey{0, 0x3F, 0x80, 0, 0, 0x3F, 0x80, 0, 0};
    // Puts a colour count of 1 and the grey in front of the given bytes, so each case has to spell
    // out only its steps.
    const auto withColor = [&](std::vector<std::uint8_t> steps) {
        std::vector<std::uint8_t> all(grey.size() + 1 + steps.size());
        all[0] = 1;
        std::copy(grey.begin(), grey.end(), all.begin() + 1);
        std::copy(steps.begin(), steps.end(), all.begin() + 1 + std::ssize(grey));
        return all;
    };
    // After the colour come one step, its pause of 5, a count of two cells, and then two bytes for
    // each cell: its position (0, then 3) and its colour number (0).
    std::vector<std::uint8_t> valid = chunkOf(withColor({1, 5, 2, 0, 0, 3, 0}));
    ASSERT_EQ(document::readHistoryData(valid).problem, "");
    ASSERT_EQ(document::readHistoryData(valid).history.stepCount(), 1);

    std::vector<std::uint8_t> cut = valid;
    // A zlib stream ends in a four-byte checksum, so dropping three bytes leaves the packed steps
    // whole but the stream unfinished.
    cut.resize(cut.size() - 3);
    std::vector<std::uint8_t> flipped = valid;
    flipped[flipped.size() / 2] ^= 0x40;
    std::vector<std::uint8_t> trailing = valid;
    // The stream itself is intact here; the reader has to notice that input is left over after its
    // end.
    trailing.push_back(0);
    // One colour of kind 0 whose level is 0x7FC00000, a float that is not a number; then alpha
    // 1.0f and no steps.
    std::vector<std::uint8_t> nan{1, 0, 0x7F, 0xC0, 0, 0, 0x3F, 0x80, 0, 0, 0};
    // 6 MiB of zeros shrink to a few kilobytes, so the limit has to apply to the inflated size and
    // not to the size of the chunk.
    std::vector<std::uint8_t> bomb(6 << 20, 0);

    // Larger numbers are stored seven bits a byte, lowest first, with the top bit set while more
    // follow. 0xE1 0x12 is 97 + 18 * 128 = 2401 cells, one more than the grid has, and 0xE0 0x12
    // is 2400, one past the last index. The counts of 100 colours and 50 steps are each followed
    // by a single byte, so they can be refused before any entry is read.
    const struct {
        const char* name;
        std::vector<std::uint8_t> data;
        const char* problem;
    } cases[] = {
        {"empty", {}, "the history in the file is empty"},
        {"unknown version", {2, 0}, "the history in the file is of an unknown version (2)"},
        {"not zlib", {1, 1, 2, 3}, "the history in the file is damaged (its compressed data)"},
        {"cut short", cut, "the history in the file is damaged (its compressed data)"},
        {"bit flipped", flipped, "the history in the file is damaged (its compressed data)"},
        {"data after the stream", trailing,
         "the history in the file is damaged (its compressed data)"},
        {"too large", chunkOf(bomb), "the history in the file is too large"},
        {"more colours than bytes", chunkOf({100, 0}),
         "the history in the file has an impossible number of colours"},
        {"colour of unknown kind", chunkOf({1, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         "the history in the file has a colour that cannot be read"},
        {"colour not a number", chunkOf(nan),
         "the history in the file has a colour that cannot be read"},
        {"more steps than bytes", chunkOf(withColor({50, 0})),
         "the history in the file has an impossible number of steps"},
        {"more cells than the grid", chunkOf(withColor({1, 0, 0xE1, 0x12})),
         "the history in the file has a step that cannot be read"},
        {"cell past the grid", chunkOf(withColor({1, 0, 1, 0xE0, 0x12, 0})),
         "the history in the file has a cell that cannot be read"},
        {"colour number too high", chunkOf(withColor({1, 0, 1, 0, 1})),
         "the history in the file has a cell that cannot be read"},
        {"cell without colours", chunkOf({0, 1, 0, 1, 0, 0}),
         "the history in the file has a cell that cannot be read"},
        {"steps cut short", chunkOf(withColor({2, 0, 1, 0, 0})),
         "the history in the file has a step that cannot be read"},
        {"bytes after the steps", chunkOf(withColor({1, 5, 1, 0, 0, 9})),
         "the history in the file is longer than its steps"},
    };
    for (const auto& c : cases) {
        const document::HistoryRead read = document::readHistoryData(c.data);
        EXPECT_EQ(read.problem, c.problem) << c.name;
        EXPECT_TRUE(read.history.empty()) << c.name;
        // Damaged data still counts as found, which tells a broken history from a picture that has
        // none.
        EXPECT_TRUE(read.found) << c.name;
    }
}

TEST(HistoryTest, TravelsInTheDocument) {
    History history = paintedHistory(200, 4);
    const std::vector<Color> cells = cellsOf(history.lastState());
    const std::vector<std::uint8_t> data = document::writeHistory(history);
    // Both sizes must give back the cells and the history, but just scale 1 opens as exact.
    for (const int scale : {1, 8}) {
        const std::vector<std::uint8_t> file = document::exportScaled(cells, scale, data);
        const document::Result opened = document::decode(file);
        ASSERT_TRUE(opened.ok()) << opened.error;
        EXPECT_EQ(opened.exact, scale == 1);
        EXPECT_TRUE(sameCells(opened.cells, cells));
        const document::HistoryRead read = document::readHistory(file);
        EXPECT_TRUE(read.found);
        EXPECT_EQ(read.problem, "");
        EXPECT_TRUE(read.history == history);
    }

    // Having no history is not a problem: found is false and the text is empty. Bytes that are no
    // PNG at all give the same found value.
    const document::HistoryRead none = document::readHistory(document::encode(cells));
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.problem, "");
    EXPECT_FALSE(document::readHistory(std::vector<std::uint8_t>{1, 2, 3}).found);

    // A damaged chunk leaves the picture and its exact colours as they are.
    std::vector<std::uint8_t> file = document::encode(cells, data);
    // The file ends in 12 bytes of IEND after the chunk's 4-byte checksum, so this offset falls
    // within the history's data. The checksum stays as written and no longer matches.
    file[file.size() - 20] ^= 1;  // the history's last data byte, before its checksum and IEND
    const document::Result opened = document::decode(file);
    ASSERT_TRUE(opened.ok());
    EXPECT_TRUE(opened.exact);
    EXPECT_TRUE(sameCells(opened.cells, cells));
    const document::HistoryRead damaged = document::readHistory(file);
    EXPECT_TRUE(damaged.found);
    EXPECT_EQ(damaged.problem, "the history in the file is damaged (bad checksum)");
    EXPECT_TRUE(damaged.history.empty());

    // Twice: which one counts is unclear, so neither does.
    const std::vector<std::uint8_t> exact = document::encode(cells);
    // Drops the 12-byte IEND chunk, so that more chunks can be appended before the end.
    std::vector<std::uint8_t> twice(exact.begin(), exact.end() - 12);
    for (int i = 0; i < 2; ++i) {
        const std::size_t start = twice.size();
        // A PNG chunk starts with the length of its data, four bytes with the highest first; type
        // and checksum are not counted in it.
        for (int shift = 24; shift >= 0; shift -= 8) {
            twice.push_back(static_cast<std::uint8_t>(data.size() >> shift));
        }
        twice.insert(twice.end(), document::kHistoryChunkType.begin(),
                     document::kHistoryChunkType.end());
        twice.insert(twice.end(), data.begin(), data.end());
        // The checksum covers type and data but not the length, hence the 4 bytes skipped. Both
        // copies are therefore valid, and the repetition is the sole reason to refuse them.
        const std::uint32_t crc = png::crc32({twice.data() + start + 4, twice.size() - start - 4});
        for (int shift = 24; shift >= 0; shift -= 8) {
            twice.push_back(static_cast<std::uint8_t>(crc >> shift));
        }
    }
    twice.insert(twice.end(), exact.end() - 12, exact.end());
    EXPECT_EQ(document::readHistory(twice).problem, "the file holds the history more than once");
    // The picture must open although its history is refused.
    EXPECT_TRUE(document::decode(twice).ok());
}

}  // namespace
