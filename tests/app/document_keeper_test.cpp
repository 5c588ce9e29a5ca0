/*
 * Drives a DocumentKeeper inside a whole test program whose clock moves only when a test says so,
 * and checks when it writes, what it writes and what it reports. Taps change the artwork through
 * the screen; waiting then runs the host's chore, which calls the keeper's tick, and the keeper
 * calls the functions of FakeStore, which log each request with its time. A test first sets what
 * the fake store holds or how it fails, then calls restore through keeper(), which builds the
 * keeper and connects the chore on first use. Written bytes are decoded again and compared with
 * the artwork's cells.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/document_keeper.h"
#include "document/document.h"
#include "tests/support/test_program.h"

// The document kept as the artwork changes: restored at start, saved from the run loop's chore
// after changes, opened as one undoable step. Input goes through the program's screen; the
// store is a stand-in that records what it is asked to do.
namespace {

using Bytes = std::vector<std::uint8_t>;

// The undo item's place on the toolbar, as tapItem counts.
constexpr int kUndoItem = 5;
// One frame at 60 Hz, the slack the tests allow around a deadline.
constexpr double kFrame = 1.0 / 60.0;

// Writes end at once, or when the test says so; each outcome is `failure` (empty: written).
struct FakeStore {
    // Empty while nothing is stored. A write that succeeds replaces it, one that fails leaves it
    // as it was.
    std::optional<Bytes> stored;
    std::string readError;
    std::string failure;
    bool holdWrites = false;  // a write runs until release()
    bool running = false;
    bool inInput = false;  // set by the test while it feeds input
    std::vector<Bytes> writes;
    std::vector<double> writeTimes;
    // Has to stay 0: a write belongs to the run loop's chore and may not hold up a finger.
    int writesDuringInput = 0;
    int finishes = 0;
    std::vector<Bytes> copies;
    // Read on each write, so it has to be set before the first one.
    const ui::ManualClock* clock = nullptr;

    // Ends a held write. The keeper learns of it only when it next asks.
    void release() { running = false; }

    // The functions, in order: read what is stored, start a write, ask whether it has ended, wait
    // for it, and write the enlarged copy. They hold a pointer to this object, so it has to
    // outlive the keeper and stay where it is.
    DocumentStore store() {
        return {
            "test.png",
            [this] {
                return DocumentStore::Stored{stored, readError};
            },
            [this](Bytes bytes) {
                writes.push_back(bytes);
                writeTimes.push_back(clock->now());
                writesDuringInput += inInput ? 1 : 0;
                // Whether a write is held is settled as it begins. Clearing holdWrites later does
                // not end one that is already running; release() does.
                running = holdWrites;
                if (failure.empty()) {
                    stored = std::move(bytes);
                }
            },
            [this]() -> std::optional<std::string> {
                // No value means still running, an empty string means written, and other text is
                // the reason it failed.
                if (running) {
                    return std::nullopt;
                }
                return failure;
            },
            [this] {
                // Ends even a held write, as waiting for it would, so the next question gets its
                // outcome.
                ++finishes;
                running = false;
            },
            [this](std::span<const std::uint8_t> png, std::string&) {
                // A span does not own its bytes, so they are copied to be looked at after the
                // call.
                copies.emplace_back(png.begin(), png.end());
                return std::string("/pictures/test-x8.png");
            },
        };
    }
};

class DocumentKeeperTest : public testing::Test {
protected:
    DocumentKeeperTest() { fake.clock = &program.clock; }

    painting::PaintingScreen& vc() { return program.screen(); }

    // The keeper, made once the fake store holds what the test wants, and given the host's chore.
    DocumentKeeper& keeper() {
        // Built on the first call and kept for the rest of the test.
        if (!m_keeper) {
            // Line and kind are appended together, so the same index in both lists belongs to one
            // notice.
            m_keeper.emplace(program.artwork(), fake.store(), [this](const Notice& notice) {
                reports.push_back(notice.line);
                kinds.push_back(notice.kind);
            });
            // The chore uses m_keeper, so it is connected only after the keeper exists.
            program.host().setChore(
                [this](double now, bool ending) { return m_keeper->tick(now, ending); });
        }
        return *m_keeper;
    }

    // The flag is up only while the tap is fed in, so a write begun inside the tap is counted, and
    // one begun in a later wait is not.
    void tapCell(int column, int row) {
        fake.inInput = true;
        program.tapCell(column, row);
        fake.inInput = false;
    }
    void undo() {
        fake.inInput = true;
        program.tapItem(kUndoItem);
        fake.inInput = false;
    }

    std::vector<ui::Color> decodeLastWrite() {
        // With no write there is nothing to decode. The empty list differs from a full artwork, so
        // the comparison fails cleanly instead of reading past an empty vector.
        if (fake.writes.empty()) {
            return {};
        }
        const document::Result result = document::decode(fake.writes.back());
        EXPECT_TRUE(result.ok()) << result.error;
        return result.cells;
    }

    // Greys and colours are mixed, and the blue of 1.5 lies beyond 1, so a document that clamped
    // its colours would not compare equal.
    static std::vector<ui::Color> pattern(float level) {
        std::vector<ui::Color> cells;
        for (int i = 0; i < document::kCellCount; ++i) {
            cells.push_back(i % 3 == 0 ? ui::Color::grey(level, 1)
                                       : ui::Color::rgb(level, 0.5f, 1.5f, 1));
        }
        return cells;
    }

    TestProgram program;
    FakeStore fake;
    std::vector<std::string> reports;
    std::vector<Notice::Kind> kinds;

private:
    // Declared last and so destroyed first, while the artwork and the fake store it works on are
    // still there.
    std::optional<DocumentKeeper> m_keeper;
};

// An empty snapshot means there is nothing to undo, so undo cannot take the user back to the
// artwork from before the restore.
TEST_F(DocumentKeeperTest, TheStoredDocumentIsShownAtStartAsNoChangeAndNoUndoStep) {
    const std::vector<ui::Color> stored = pattern(0.25f);
    fake.stored = document::encode(stored);
    ASSERT_EQ(keeper().restore(), DocumentKeeper::Restored::shown);
    EXPECT_EQ(vc().artwork().copyOfCells(), stored);
    EXPECT_TRUE(vc().artwork().snapshot().empty());
    program.wait(3);
    EXPECT_TRUE(fake.writes.empty()) << "what is stored was written again";
    EXPECT_TRUE(keeper().isSaved());
    EXPECT_TRUE(reports.empty());
}

TEST_F(DocumentKeeperTest, AChangeIsSavedOnceAfterAQuietMomentFromTheRunLoopOnly) {
    ASSERT_EQ(keeper().restore(),
              DocumentKeeper::Restored::shown);  // nothing stored: a new artwork
    program.wait(2);
    EXPECT_TRUE(fake.writes.empty()) << "an unchanged new artwork was written";

    tapCell(3, 4);
    EXPECT_FALSE(keeper().isSaved());
    // Two frames short of the quiet time. The four frames that follow bring the clock two frames
    // past it, so the write has to fall within that narrow gap.
    program.wait(DocumentKeeper::kQuiet - 2 * kFrame);
    EXPECT_TRUE(fake.writes.empty()) << "written before the change had a quiet moment";
    program.wait(4 * kFrame);
    ASSERT_EQ(fake.writes.size(), 1u);
    EXPECT_EQ(decodeLastWrite(), vc().artwork().copyOfCells());
    program.wait(3);
    EXPECT_EQ(fake.writes.size(), 1u) << "written again without a change";
    EXPECT_EQ(fake.writesDuringInput, 0);
    EXPECT_TRUE(keeper().isSaved());
    EXPECT_TRUE(reports.empty());
}

// Steady tapping could put off the quiet moment forever, so kLongest has to force a write in
// between.
TEST_F(DocumentKeeperTest, PaintingWithoutAPauseIsSavedWithinLongestOfEachChange) {
    ASSERT_EQ(keeper().restore(), DocumentKeeper::Restored::shown);
    // A tap every tenth of a second for three seconds, each in a new cell.
    std::vector<double> changeTimes;
    for (int i = 0; i < 30; ++i) {
        // For all thirty taps i / 40 is 0, so they land in row 5, columns 0 to 29, and no cell is
        // tapped twice.
        tapCell(i % 40, i / 40 + 5);
        changeTimes.push_back(program.clock.now());
        program.wait(0.1);
    }
    program.wait(1);
    ASSERT_GE(fake.writes.size(), 3u);
    // Every change is in a write that started no later than kLongest (plus a frame) after it.
    for (std::size_t change = 0; change < changeTimes.size(); ++change) {
        // Two frames of slack, since a write can start only on a tick.
        const double limit = changeTimes[change] + DocumentKeeper::kLongest + 2 * kFrame;
        bool saved = false;
        // The times rise with the clock, so the search can stop at the first write past the limit.
        // A write counts only if it started at or after the change; an earlier one cannot hold it.
        for (std::size_t w = 0; w < fake.writes.size() && fake.writeTimes[w] <= limit; ++w) {
            saved = saved || fake.writeTimes[w] >= changeTimes[change];
        }
        EXPECT_TRUE(saved) << "the change at " << changeTimes[change] << " s waited too long";
    }
    EXPECT_EQ(decodeLastWrite(), vc().artwork().copyOfCells());
    EXPECT_EQ(fake.writesDuringInput, 0);
}

TEST_F(DocumentKeeperTest, WhereToldAFinishedStepIsSavedAtTheNextTickAndAStrokeWaitsAsBefore) {
    ASSERT_EQ(keeper().restore(), DocumentKeeper::Restored::shown);
    // Switches on saving at the end of a step; without it the keeper waits for the quiet time
    // after a tap too.
    keeper().saveFinishedStepsAtOnce();
    // A finger paints and rests: the stroke under way waits for the quiet moment as before.
    program.down(1, program.cellOnScreen(3, 4));
    program.move(1, program.cellOnScreen(8, 4));
    program.wait(DocumentKeeper::kQuiet - 2 * kFrame);
    EXPECT_TRUE(fake.writes.empty()) << "written while the finger painted, before a quiet moment";
    // It lifts: the next tick writes the finished stroke, no time passing.
    program.up(1);
    // Waiting zero seconds runs a tick without moving the clock, so the write cannot come from the
    // quiet time running out.
    program.wait(0);
    ASSERT_EQ(fake.writes.size(), 1u);
    EXPECT_EQ(decodeLastWrite(), vc().artwork().copyOfCells());
    // A tap is a step of its own, saved at once too.
    tapCell(20, 30);
    program.wait(0);
    ASSERT_EQ(fake.writes.size(), 2u);
    EXPECT_EQ(decodeLastWrite(), vc().artwork().copyOfCells());
    EXPECT_EQ(fake.writesDuringInput, 0);
    // Gives the keeper time to ask whether the write has ended, which it needs to know before it
    // can call the artwork saved.
    program.wait(DocumentKeeper::kPoll);
    EXPECT_TRUE(keeper().isSaved());
    EXPECT_EQ(fake.writes.size(), 2u);
}

// The first write holds only the first cell. The second tap has to wait for that write to end and
// then go out in one of its own.
TEST_F(DocumentKeeperTest, ChangesDuringAWriteAreSavedAfterIt) {
    ASSERT_EQ(keeper().restore(), DocumentKeeper::Restored::shown);
    fake.holdWrites = true;
    tapCell(1, 1);
    program.wait(1);
    ASSERT_EQ(fake.writes.size(), 1u);
    tapCell(2, 2);
    program.wait(2);
    EXPECT_EQ(fake.writes.size(), 1u) << "a second write began before the first ended";
    // Both are needed: the flag lets the next write end at once, release() ends the one under way.
    fake.holdWrites = false;
    fake.release();
    program.wait(1);
    ASSERT_EQ(fake.writes.size(), 2u);
    EXPECT_EQ(decodeLastWrite(), vc().artwork().copyOfCells());
    EXPECT_TRUE(keeper().isSaved());
}

TEST_F(DocumentKeeperTest, AFailedWriteIsSaidOnceAndTriedAgainAfterAWhileAndAfterAChange) {
    ASSERT_EQ(keeper().restore(), DocumentKeeper::Restored::shown);
    fake.failure = "Permission denied";
    tapCell(1, 1);
    program.wait(1);
    ASSERT_EQ(fake.writes.size(), 1u);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0],
              "cannot save the artwork in test.png: Permission denied; painting goes on, and "
              "saving is tried again every few seconds");
    // Column 1, row 1 at 40 cells a row is index 41.
    EXPECT_FALSE(vc().artwork().cell(1 + 1 * 40) == ui::Color::clearColor())
        << "the painting is gone";

    // The failed write began during the wait of one second before, so less than kRetry has passed
    // since then. The next wait of 1.5 seconds takes the clock at least half a second past kRetry.
    program.wait(DocumentKeeper::kRetry - 1);
    EXPECT_EQ(fake.writes.size(), 1u) << "tried again too soon";
    program.wait(1.5);
    EXPECT_EQ(fake.writes.size(), 2u) << "not tried again without a change";
    // A new change is tried after its own quiet time and does not wait for kRetry.
    tapCell(2, 2);
    program.wait(1);
    EXPECT_EQ(fake.writes.size(), 3u);
    EXPECT_EQ(reports.size(), 1u) << "said again";
    EXPECT_FALSE(keeper().isSaved());

    // Success after failures is reported once as well, so the user knows the earlier warning no
    // longer holds.
    fake.failure.clear();
    tapCell(3, 3);
    program.wait(1);
    ASSERT_EQ(fake.writes.size(), 4u);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], "the artwork is saved again in test.png");
    EXPECT_EQ(kinds,
              (std::vector<Notice::Kind>{Notice::Kind::cannotSave, Notice::Kind::savedAgain}));
    EXPECT_TRUE(keeper().isSaved());
    EXPECT_EQ(decodeLastWrite(), vc().artwork().copyOfCells());
}

TEST_F(DocumentKeeperTest, AtTheEndWhatIsUnsavedIsWrittenAtOnceAndWaitedFor) {
    ASSERT_EQ(keeper().restore(), DocumentKeeper::Restored::shown);
    // The test never releases this write, so only the store's waiting function can end it. That
    // isSaved is true afterwards shows that the flush waited.
    fake.holdWrites = true;
    tapCell(5, 5);
    program.host().flush();
    ASSERT_EQ(fake.writes.size(), 1u);
    EXPECT_EQ(fake.finishes, 1);
    EXPECT_TRUE(keeper().isSaved());
    EXPECT_EQ(decodeLastWrite(), vc().artwork().copyOfCells());
    program.host().flush();
    EXPECT_EQ(fake.writes.size(), 1u) << "nothing was left to write";
}

TEST_F(DocumentKeeperTest, SaveNowWritesAtOnceAndExportCopyWritesTheEnlargedCopy) {
    ASSERT_EQ(keeper().restore(), DocumentKeeper::Restored::shown);
    // Nothing has changed since the restore, yet a write is expected: saveNow does not ask whether
    // there is anything to save.
    EXPECT_TRUE(keeper().saveNow());
    ASSERT_EQ(fake.writes.size(), 1u);
    EXPECT_EQ(decodeLastWrite(), vc().artwork().copyOfCells());

    // This tap is not saved yet, and the copy has to show it all the same.
    tapCell(7, 7);
    EXPECT_EQ(keeper().exportCopy(), "/pictures/test-x8.png");
    ASSERT_EQ(fake.copies.size(), 1u);
    const document::Result copy = document::decode(fake.copies[0]);
    ASSERT_TRUE(copy.ok()) << copy.error;
    EXPECT_EQ(copy.cells, vc().artwork().copyOfCells());
    // Width and height in the header: 320 x 480.
    const Bytes& png = fake.copies[0];
    // A PNG starts with 8 bytes of signature, 4 of chunk length and 4 of chunk type, so the width
    // stands at byte 16 and the height at byte 20, highest byte first. 320 is 0, 0, 1, 64.
    EXPECT_EQ((png[16] << 24 | png[17] << 16 | png[18] << 8 | png[19]), 320);
    EXPECT_EQ((png[20] << 24 | png[21] << 16 | png[22] << 8 | png[23]), 480);
    EXPECT_EQ(reports, std::vector<std::string>{"exported the artwork to /pictures/test-x8.png"});
}

TEST_F(DocumentKeeperTest, OpeningIsOneUndoableStepAndIsSavedLikeAnyChange) {
    ASSERT_EQ(keeper().restore(), DocumentKeeper::Restored::shown);
    tapCell(1, 1);
    tapCell(2, 2);
    program.wait(1);
    const std::vector<ui::Color> painted = vc().artwork().copyOfCells();
    const std::vector<ui::Color> other = pattern(0.75f);

    ASSERT_TRUE(keeper().open(document::encode(other), "other.png"));
    EXPECT_EQ(vc().artwork().copyOfCells(), other);
    // The snapshot is the artwork from just before the opening, which is what makes the opening
    // one step for undo.
    EXPECT_EQ(vc().artwork().snapshot(), painted);
    program.wait(1);
    EXPECT_EQ(decodeLastWrite(), other);

    // Undo is a change like any other, so the earlier artwork is written again.
    undo();
    EXPECT_EQ(vc().artwork().copyOfCells(), painted);
    program.wait(1);
    EXPECT_EQ(decodeLastWrite(), painted);
    EXPECT_TRUE(reports.empty());
}

TEST_F(DocumentKeeperTest, ABadFileChangesNothingAndSaysWhyNamingIt) {
    ASSERT_EQ(keeper().restore(), DocumentKeeper::Restored::shown);
    tapCell(1, 1);
    tapCell(2, 2);
    program.wait(1);
    const std::vector<ui::Color> painted = vc().artwork().copyOfCells();
    // Undo has to survive a refused file as well, so the snapshot is compared along with the
    // cells.
    const std::vector<ui::Color> snapshot = vc().artwork().snapshot();
    const std::size_t writes = fake.writes.size();

    const Bytes notPng = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_FALSE(keeper().open(notPng, "/home/x/hello.png"));
    EXPECT_EQ(reports, std::vector<std::string>{"cannot open /home/x/hello.png: not a PNG file"});
    EXPECT_EQ(vc().artwork().copyOfCells(), painted);
    EXPECT_EQ(vc().artwork().snapshot(), snapshot);
    program.wait(1);
    EXPECT_EQ(fake.writes.size(), writes);
}

TEST_F(DocumentKeeperTest, AStoredDocumentThatCannotBeOpenedIsReportedAndChangesNothing) {
    // Two ways to fail: bytes that were read but are no PNG, and a read that failed and gave no
    // bytes. The keeper tells them apart by result and by kind of notice.
    const struct {
        std::optional<Bytes> stored;
        std::string readError;
        DocumentKeeper::Restored restored;
        Notice::Kind kind;
        std::string report;
    } cases[] = {
        {Bytes{1, 2, 3}, "", DocumentKeeper::Restored::unopenable, Notice::Kind::cannotOpen,
         "cannot open test.png: not a PNG file"},
        {std::nullopt, "Permission denied", DocumentKeeper::Restored::unreadable,
         Notice::Kind::cannotRead, "cannot read test.png: Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        // Each case gets its own program and store, so neither sees what the other left. No chore
        // is connected, so what happens here comes from restore() alone.
        TestProgram fresh;
        FakeStore store;
        store.stored = c.stored;
        store.readError = c.readError;
        std::vector<std::string> lines;
        std::vector<Notice::Kind> kinds;
        DocumentKeeper keeper(fresh.artwork(), store.store(), [&](const Notice& notice) {
            lines.push_back(notice.line);
            kinds.push_back(notice.kind);
        });
        const std::vector<ui::Color> start = fresh.artwork().copyOfCells();
        EXPECT_EQ(keeper.restore(), c.restored);
        EXPECT_EQ(lines, std::vector<std::string>{c.report});
        EXPECT_EQ(kinds, std::vector<Notice::Kind>{c.kind});
        EXPECT_EQ(fresh.artwork().copyOfCells(), start);
        EXPECT_TRUE(store.writes.empty());
    }
}

}  // namespace
