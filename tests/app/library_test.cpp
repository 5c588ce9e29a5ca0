/*
 * Drives a Library through a simulated program and compares what a MemoryStore ends up holding
 * with the cells on screen. A test first puts documents into the store, then makes its first call
 * to library(), which builds the Library, wires its hooks and starts it. Taps paint into the
 * program's artwork, and waiting lets the host call the Library's tick, where pending saves and
 * removals are carried out. The checks read the store's documents, writes and claims beside the
 * Library's own list and open id. The history tests reuse the same fixture and also look at the
 * steps recorded with each artwork.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/library.h"
#include "document/document.h"
#include "screens/gallery/gallery_screen.h"
#include "tests/support/memory_store.h"
#include "tests/support/screen_test.h"
#include "tests/support/test_program.h"

// The library of artworks over a store that keeps documents in memory: which artwork opens at
// start, that "Ja", an opened picture, "Neu" and "Kopie" leave every earlier artwork whole, that
// undo right after "Ja" leaves no duplicate, that an artwork open elsewhere is painted as a copy,
// and that a deletion can be undone until its notice has gone. Input goes through the program's
// screen as a person's would.
namespace {

using Bytes = std::vector<std::uint8_t>;
using Cells = std::vector<ui::Color>;

constexpr int kUndoItem = 5;
constexpr int kOptionsItem = 7;  // the item whose options hold the new-artwork button

// Puts the level into the red of cells 0, 7, 14 and so on and leaves the others clear. Patterns of
// two levels therefore differ, and a comparison of cells tells which artwork is open. The tests
// compare for equality after a trip through the document format, so a new level has to survive
// that trip.
Cells pattern(float level) {
    Cells cells(artwork::kCells, ui::Color::clearColor());
    for (int i = 0; i < artwork::kCells; i += 7) {
        cells[static_cast<std::size_t>(i)] = ui::Color::rgb(level, 0.25f, 0.5f, 1);
    }
    return cells;
}

class LibraryTest : public testing::Test {
protected:
    // Builds the Library on the first call and hands back the same one afterwards. Whatever
    // start() should find, such as documents, the last id and claims held elsewhere, must be in
    // the store before that first call.
    Library& library() {
        if (!m_library) {
            Library::Hooks hooks;
            // Keeps just the kind, in order of arrival, so the tests can compare whole sequences
            // and also notice a message that came twice.
            hooks.report = [this](const Notice& notice) { notices.push_back(notice.kind); };
            // Each reading is one later than the one before: 5001, 5002 and so on. That is beyond
            // the times the tests give to keep(), so what the Library dates itself counts as more
            // recent than what was stored beforehand, and no two readings tie.
            hooks.wallClock = [this] { return ++m_time; };
            hooks.showGallery = [this](bool gallery) { galleryShown = gallery; };
            m_library.emplace(program.artwork(), store, std::move(hooks));
            // Ties the Library to the host's clock: without this chore program.wait() would pass
            // time but no save, retry or removal would be carried out.
            program.host().setChore(
                [this](double now, bool ending) { return m_library->tick(now, ending); });
            // The answer "Ja" reaches the Library by this handler; the tests ask through the
            // screen and do not call beginNewArtwork() themselves.
            program.screen().setNewArtworkHandler([this] { m_library->beginNewArtwork(); });
            m_library->start();
        }
        return *m_library;
    }

    // Fills the store's maps directly, so nothing is added to store.writes and that list shows
    // just what the Library wrote. The document is encoded without a history, and the given time
    // decides its place in the list.
    void keep(const std::string& id, const Cells& cells, std::int64_t changed) {
        store.documents[id] = document::encode(cells);
        store.changed[id] = changed;
    }
    // Waits long enough after the tap for the stroke to be saved if the store accepts it. A test
    // that needs a stroke still unsaved calls program.tapCell() instead.
    void paint(int column, int row) {
        program.tapCell(column, row);
        program.wait(1);
    }
    // Answer 1 is "Ja" and 0 is cancel. The first wait lets the question appear before it is
    // answered, the second lets the answer take effect.
    void answerNewArtwork(int answer) {
        program.screen().askForNewArtwork();
        program.wait(1);
        answerAlert(program, answer);
        program.wait(1);
    }
    void undo() {
        program.tapItem(kUndoItem);
        program.wait(1);
    }
    // Returns a copy, so a test can hold on to a state and compare it after more painting.
    Cells cells() { return program.artwork().copyOfCells(); }
    // Looks the position up afresh, because creating or copying an artwork moves the others. An id
    // that is not listed gives the count, for example 2 with two artworks, which is no valid
    // position.
    int positionIn(const std::string& id) {
        const std::vector<std::string> listed = ids();
        return static_cast<int>(std::find(listed.begin(), listed.end(), id) - listed.begin());
    }
    // Lists the ids in the gallery's order, the most recently changed first: times 300, 200 and
    // 100 give "recent", "middle", "old".
    std::vector<std::string> ids() {
        std::vector<std::string> result;
        for (int i = 0; i < library().count(); ++i) {
            result.push_back(library().idAt(i));
        }
        return result;
    }

    TestProgram program;
    MemoryStore store;
    std::vector<Notice::Kind> notices;
    // Begins as true so that a later false proves that the Library called the hook.
    bool galleryShown = true;

private:
    // Declared after the program and the store, so it is destroyed before them; it works on both
    // for as long as it lives.
    std::optional<Library> m_library;
    std::int64_t m_time = 5000;
};

TEST_F(LibraryTest, AnEmptyLibraryBeginsAWhiteArtworkThatIsStoredOnlyOncePaintedOn) {
    library();
    EXPECT_EQ(cells(), Cells(artwork::kCells, ui::Color::clearColor()));
    // Longer than the wait in paint(), which is enough for a save, so an empty list of writes
    // means that none was due.
    program.wait(2);
    EXPECT_TRUE(store.writes.empty()) << "an untouched white artwork was written";
    paint(3, 4);
    ASSERT_EQ(store.documents.size(), 1u);
    EXPECT_EQ(store.cellsOf(library().openId()), cells());
    EXPECT_EQ(store.last, library().openId());
    EXPECT_TRUE(library().isSaved());
}

TEST_F(LibraryTest, StartOpensTheArtworkLastWorkedOnElseTheMostRecentWithoutAnUndoIntoIt) {
    keep("old", pattern(0.1f), 100);
    keep("recent", pattern(0.2f), 300);
    keep("middle", pattern(0.3f), 200);
    {
        store.last = "middle";
        library();
        EXPECT_EQ(library().openId(), "middle");
        EXPECT_EQ(cells(), pattern(0.3f));
        EXPECT_EQ(ids(), (std::vector<std::string>{"recent", "middle", "old"}));
        // Opening replaces the cells but must not count as a step, or this undo would bring back
        // the cells from before the artwork was opened.
        undo();
        EXPECT_EQ(cells(), pattern(0.3f)) << "undo reached behind the opened artwork";
        EXPECT_TRUE(store.writes.empty()) << "opening wrote the artwork";
    }
}

TEST_F(LibraryTest, WithoutARecordOfTheLastTheMostRecentlyChangedOpens) {
    keep("old", pattern(0.1f), 100);
    keep("recent", pattern(0.2f), 300);
    // No document has this id, so the choice falls back to the times, and 300 wins over 100.
    store.last = "gone";
    library();
    EXPECT_EQ(library().openId(), "recent");
}

TEST_F(LibraryTest, JaBeginsANewArtworkAndLeavesThePreviousOneWhole) {
    keep("first", pattern(0.4f), 100);
    library();
    paint(1, 1);
    const Cells painted = cells();
    answerNewArtwork(1);
    // Painting after "Ja" shows where strokes now go: if saving were still tied to "first", the
    // comparison with the state copied before would fail.
    paint(2, 2);
    ASSERT_EQ(store.documents.size(), 2u);
    EXPECT_EQ(store.cellsOf("first"), painted) << "the previous artwork is not as it was left";
    EXPECT_NE(library().openId(), "first");
    EXPECT_EQ(store.cellsOf(library().openId()), cells());
    EXPECT_EQ(ids().front(), library().openId()) << "the new artwork is not listed first";
}

TEST_F(LibraryTest, WhereToldEachFinishedStepOfEveryArtworkIsWrittenAtTheNextTick) {
    keep("first", pattern(0.4f), 100);
    library().saveFinishedStepsAtOnce();
    program.tapCell(1, 1);
    // No time passes here, so a write can come only from the tick itself and not from a delay that
    // has run out.
    program.wait(0);
    ASSERT_EQ(store.writes, std::vector<std::string>{"first"});
    EXPECT_EQ(store.cellsOf("first"), cells());
    // The keeper of a new artwork writes at once too.
    answerNewArtwork(1);
    // Counted after "Ja", because beginning the new artwork may itself write; the stroke must then
    // add exactly one.
    const std::size_t writes = store.writes.size();
    program.tapCell(2, 2);
    program.wait(0);
    ASSERT_EQ(store.writes.size(), writes + 1);
    EXPECT_EQ(store.writes.back(), library().openId());
    EXPECT_EQ(store.cellsOf(library().openId()), cells());
}

TEST_F(LibraryTest, UndoRightAfterJaBringsTheCellsBackWithoutADuplicate) {
    keep("first", pattern(0.4f), 100);
    library();
    answerNewArtwork(1);
    EXPECT_EQ(store.documents.size(), 2u);
    // "Ja" is undone like a step of painting, but the Library has to follow: it reopens "first"
    // and removes the document of the artwork just begun, so two documents become one.
    undo();
    EXPECT_EQ(cells(), pattern(0.4f));
    EXPECT_EQ(library().openId(), "first");
    EXPECT_EQ(ids(), std::vector<std::string>{"first"});
    EXPECT_EQ(store.documents.size(), 1u) << "the undone new artwork is still stored";
    // Equal cells alone would not show that saving is tied to "first" again; a stroke that arrives
    // there does.
    paint(5, 5);
    EXPECT_EQ(store.cellsOf("first"), cells()) << "painting after the undo went elsewhere";
    EXPECT_EQ(store.last, "first");
}

// With a stroke in between, undo has that stroke to take back and the new artwork stays open
// although it is white again. Two documents remain, where undo directly after "Ja" leaves one.
TEST_F(LibraryTest, APaintedStepAfterJaKeepsBothAndAStepAfterThatUndoesOnlyItself) {
    keep("first", pattern(0.4f), 100);
    library();
    answerNewArtwork(1);
    paint(1, 1);
    undo();  // takes back the stroke, not "Ja"
    EXPECT_EQ(store.documents.size(), 2u);
    EXPECT_EQ(store.cellsOf("first"), pattern(0.4f));
    EXPECT_NE(library().openId(), "first");
}

TEST_F(LibraryTest, AnswerCancelChangesNothingInTheLibrary) {
    keep("first", pattern(0.4f), 100);
    library();
    answerNewArtwork(0);
    EXPECT_EQ(library().openId(), "first");
    EXPECT_EQ(store.documents.size(), 1u);
}

TEST_F(LibraryTest, AnArtworkOpenElsewhereIsPaintedAsACopyAndTheOriginalStaysAsItIs) {
    keep("shared", pattern(0.5f), 100);
    store.last = "shared";
    // The Library cannot claim this id, so it opens the same cells under an id of its own and says
    // so with a notice. The stroke below must then land in the copy.
    store.claimedElsewhere.insert("shared");
    library();
    EXPECT_NE(library().openId(), "shared");
    EXPECT_EQ(cells(), pattern(0.5f));
    EXPECT_EQ(notices, std::vector<Notice::Kind>{Notice::Kind::openedCopy});
    paint(1, 1);
    EXPECT_EQ(store.cellsOf("shared"), pattern(0.5f));
    EXPECT_EQ(store.cellsOf(library().openId()), cells());
}

TEST_F(LibraryTest, TheGalleryOpensCreatesAndCopiesWithoutLosingAnything) {
    keep("a", pattern(0.1f), 100);
    keep("b", pattern(0.2f), 200);
    store.last = "b";
    library();
    paint(1, 1);
    const Cells paintedB = cells();

    // Position 1 because the list begins with the most recent: "b" is ahead of "a", which dates
    // from 100.
    library().open(1);  // "a", the older one
    program.wait(0.1);
    EXPECT_FALSE(galleryShown);
    EXPECT_EQ(library().openId(), "a");
    EXPECT_EQ(cells(), pattern(0.1f));
    EXPECT_EQ(store.cellsOf("b"), paintedB);
    // A claim belongs to the open artwork, so changing to another must give up the old claim as
    // well as take the new one.
    EXPECT_EQ(store.claims.count("b"), 0u) << "the closed artwork is still claimed";
    EXPECT_EQ(store.claims.count("a"), 1u);

    library().createArtwork();
    program.wait(1);
    EXPECT_EQ(cells(), Cells(artwork::kCells, ui::Color::clearColor()));
    // Differs from the white artwork of an empty library, which is stored only after a stroke: one
    // asked for explicitly is stored at once, making "a", "b" and the new one.
    EXPECT_EQ(store.documents.size(), 3u) << "Neu is kept even before it is painted on";

    const std::vector<std::string> listed = ids();
    // The position is searched because the artwork just created has moved "b" down from the front.
    library().open(static_cast<int>(std::find(listed.begin(), listed.end(), "b") - listed.begin()));
    library().copyCurrent();
    program.wait(1);
    EXPECT_EQ(store.documents.size(), 4u);
    EXPECT_NE(library().openId(), "b");
    EXPECT_EQ(store.cellsOf(library().openId()), paintedB);
    EXPECT_EQ(library().currentPosition(), 0);
}

TEST_F(LibraryTest, ADeletionCanBeUndoneUntilItsNoticeHasGoneOrTheProgramEnds) {
    keep("a", pattern(0.1f), 100);
    keep("b", pattern(0.2f), 200);
    store.last = "b";
    library();

    // The deletion has two stages. The artwork leaves the list at once and its neighbour opens,
    // while the document stays in the store so that undoDelete() can bring it back.
    library().deleteCurrent();
    EXPECT_EQ(ids(), std::vector<std::string>{"a"});
    EXPECT_EQ(library().openId(), "a");
    EXPECT_EQ(store.documents.count("b"), 1u) << "removed before the notice has gone";
    library().undoDelete();
    EXPECT_EQ(ids(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(library().openId(), "b");
    EXPECT_EQ(cells(), pattern(0.2f));

    library().deleteCurrent();
    // Ends the chance to undo, as when the notice goes. The following wait gives the Library a
    // tick to remove the document and its claim.
    library().forgetDeleted();
    program.wait(1);
    EXPECT_EQ(store.documents.count("b"), 0u);
    EXPECT_EQ(store.claims.count("b"), 0u);

    library().deleteCurrent();  // "a", the last one: a white artwork takes its place
    EXPECT_EQ(library().count(), 1);
    EXPECT_EQ(cells(), Cells(artwork::kCells, ui::Color::clearColor()));
    program.host().requestQuit();
    program.wait(1);
    // Here forgetDeleted() was not called, so the removal of "a" is still pending; a tick with
    // ending set must complete it, since no later one will come. The untouched white artwork must
    // not be stored on the way out.
    library().tick(100, true);
    EXPECT_EQ(store.documents.count("a"), 0u) << "the end did not complete the deletion";
    EXPECT_TRUE(store.documents.empty()) << "the untouched white artwork was stored";
}

TEST_F(LibraryTest, AnOpenedPictureBecomesANewArtworkAndUndoTakesItBack) {
    keep("first", pattern(0.4f), 100);
    library();
    // The picture is enlarged 8 times, yet the import has to arrive at the same cells again, one
    // for each enlarged square.
    const Bytes picture = document::exportScaled(pattern(0.6f), 8);
    ASSERT_TRUE(library().importPicture(picture, "mine-x8.png"));
    program.wait(1);
    EXPECT_EQ(cells(), pattern(0.6f));
    EXPECT_EQ(store.documents.size(), 2u);
    EXPECT_EQ(store.cellsOf("first"), pattern(0.4f));
    EXPECT_EQ(notices, std::vector<Notice::Kind>{Notice::Kind::imported});
    undo();
    EXPECT_EQ(library().openId(), "first");
    EXPECT_EQ(store.documents.size(), 1u);

    // Emptied because the notice of the successful import would otherwise stand before the one
    // expected here. A refused picture must leave the open artwork and its cells alone.
    notices.clear();
    const Bytes junk{1, 2, 3};
    EXPECT_FALSE(library().importPicture(junk, "junk.png"));
    EXPECT_EQ(notices, std::vector<Notice::Kind>{Notice::Kind::cannotOpen});
    EXPECT_EQ(library().openId(), "first");
    EXPECT_EQ(cells(), pattern(0.4f));
}

TEST_F(LibraryTest, AFailedSaveIsSaidOnceAndTriedAgainWithoutAChange) {
    library();
    store.failure = "No space left on device";
    paint(1, 1);
    EXPECT_EQ(notices, std::vector<Notice::Kind>{Notice::Kind::cannotSave});
    EXPECT_FALSE(library().isSaved());
    store.failure.clear();
    // No stroke is made here, so the save can succeed only because the Library tries again by
    // itself once the retry time has passed.
    program.wait(DocumentKeeper::kRetry + 1);
    EXPECT_TRUE(library().isSaved());
    EXPECT_EQ(store.cellsOf(library().openId()), cells());
    // Exactly two notices: a repeated failure would add another cannotSave between them.
    EXPECT_EQ(notices,
              (std::vector<Notice::Kind>{Notice::Kind::cannotSave, Notice::Kind::savedAgain}));
}

// A store that reads at once answers inside the gallery's request for a thumbnail: the gallery
// gets the cells then and is not told of a change in the middle of placing its thumbnails.
TEST_F(LibraryTest, TheGalleryShowsThumbnailsThatAStoreReadsAtOnce) {
    for (int i = 0; i < 30; ++i) {
        // The times rise with the number, so "k29", changed at 129, is listed first and "k0",
        // changed at 100, last.
        keep("k" + std::to_string(i), pattern(static_cast<float>(i) / 30), 100 + i);
    }
    library();
    int changes = 0;
    gallery::GalleryScreen screen(program.application, library());
    screen.view();
    library().setChangeHandler([&] { ++changes; });
    const std::vector<int> shown = screen.visiblePositions();
    ASSERT_FALSE(shown.empty());
    for (const int position : shown) {
        // A full set of cells means that they were delivered within this very call and not
        // announced later through the change handler.
        EXPECT_EQ(library().thumbnailCells(position).size(),
                  static_cast<std::size_t>(artwork::kCells))
            << "position " << position;
    }
    EXPECT_EQ(changes, 0);
}

TEST_F(LibraryTest, JaOnAWhiteArtworkStoresTheNewOneThatTheGalleryLists) {
    library();
    library().createArtwork();  // "Neu": white, and stored
    program.wait(1);
    // White follows white, so no cell changes. Storing the new artwork must therefore not depend
    // on a difference in the cells, or the list would hold an entry without a document.
    answerNewArtwork(1);
    const std::string begun = library().openId();
    library().open(1);  // the white one before it
    program.wait(1);
    EXPECT_EQ(store.documents.count(begun), 1u) << "listed in the gallery, but never stored";
    EXPECT_EQ(store.documents.size(), static_cast<std::size_t>(library().count()));
}

TEST_F(LibraryTest, DeletingRightAfterAStrokeDeletesThatArtworkAndUndoBringsItBackPainted) {
    keep("a", pattern(0.1f), 100);
    keep("b", pattern(0.2f), 200);
    store.last = "a";
    library();
    program.tapCell(1, 1);  // not yet written when "Löschen" comes
    const Cells painted = cells();
    // The stroke exists only in memory at this point. The deletion must take the open artwork "a"
    // and not "b", and must keep the stroke for undoDelete().
    library().deleteCurrent();
    EXPECT_EQ(ids(), std::vector<std::string>{"b"});
    EXPECT_EQ(library().openId(), "b");
    library().undoDelete();
    EXPECT_EQ(library().openId(), "a");
    EXPECT_EQ(cells(), painted);
    library().deleteCurrent();
    library().forgetDeleted();
    program.wait(1);
    EXPECT_EQ(store.documents.count("a"), 0u);
    EXPECT_EQ(store.cellsOf("b"), pattern(0.2f)) << "another artwork than the open one went";

    library().deleteCurrent();  // "b", the last: a white one, not yet stored, takes its place
    const std::string fresh = library().openId();
    // Now the deleted artwork has no document at all, so its id and its cells can come back only
    // from what the Library holds in memory.
    program.tapCell(2, 2);
    const Cells paintedFresh = cells();
    library().deleteCurrent();
    EXPECT_NE(library().openId(), fresh) << "the new artwork painted on is still open";
    library().undoDelete();
    EXPECT_EQ(library().openId(), fresh);
    EXPECT_EQ(cells(), paintedFresh);
}

// The undo of "Ja" cannot be recognised by comparing cells, because painting can produce the same
// ones. Taken for an undo, this stroke would reopen the first artwork and drop the one just begun.
TEST_F(LibraryTest, PaintingTheCellsOfTheArtworkBeforeJaIsNoUndo) {
    library();
    paint(1, 1);
    const std::string first = library().openId();
    answerNewArtwork(1);
    const std::string begun = library().openId();
    paint(1, 1);  // the same cell in the same colour: the cells are those before "Ja"
    EXPECT_EQ(library().openId(), begun);
    EXPECT_EQ(ids(), (std::vector<std::string>{begun, first}));
    EXPECT_EQ(store.cellsOf(begun), cells());
}

TEST_F(LibraryTest, AStrokeThatEndsAsAPictureOpensIsNoUndoOfTheOneOpenedBefore) {
    library();
    const Bytes white = document::encode(Cells(artwork::kCells, ui::Color::clearColor()));
    const ui::Point at = program.cellOnScreen(3, 3);
    // The finger stays down across both imports and is lifted after the second, so one unfinished
    // stroke spans three artworks. The artwork imported first then shows the same cells as the one
    // before it, the state in which a stroke could pass for an undo.
    program.down(1, at);
    const Cells stroke = cells();
    ASSERT_TRUE(library().importPicture(white, "white.png"));
    program.move(1, at);  // the same stroke paints the new artwork as it painted the first
    ASSERT_EQ(cells(), stroke);
    ASSERT_TRUE(library().importPicture(white, "white.png"));
    program.up(1);
    program.wait(1);
    undo();
    // Whatever the undo led to, the open artwork must be listed, be stored and hold the one claim.
    EXPECT_GE(library().currentPosition(), 0) << "the open artwork is not in the gallery";
    EXPECT_EQ(store.documents.count(library().openId()), 1u);
    EXPECT_EQ(store.claims.size(), 1u);
}

TEST_F(LibraryTest, AnArtworkLeftWhileSavesFailIsWrittenOnceTheyWorkAgain) {
    keep("a", pattern(0.1f), 100);
    store.last = "a";
    library();
    store.failure = "No space left on device";
    paint(1, 1);
    const Cells painted = cells();
    // The save of "a" has failed, so the store still has its old pattern. The Library must hold on
    // to the painted cells after leaving it, and later do the same for the new artwork, which has
    // no document yet.
    library().createArtwork();  // leaves "a" unsaved
    paint(2, 2);
    const std::string fresh = library().openId();
    const Cells paintedFresh = cells();
    library().open(positionIn("a"));  // leaves the new one, never stored
    program.wait(1);
    EXPECT_EQ(cells(), painted) << "opened as the store has it, not as it was left";
    library().open(positionIn(fresh));
    program.wait(1);
    EXPECT_EQ(cells(), paintedFresh);
    library().open(positionIn("a"));
    program.wait(1);
    EXPECT_FALSE(library().isSaved());

    store.failure.clear();
    // One retry period has to write both artworks, including the one that is not open. Afterwards
    // just the open artwork "a" still holds a claim.
    program.wait(DocumentKeeper::kRetry + 1);
    EXPECT_TRUE(library().isSaved());
    EXPECT_EQ(store.cellsOf("a"), painted);
    EXPECT_EQ(store.cellsOf(fresh), paintedFresh);
    EXPECT_EQ(store.claims, std::set<std::string>{"a"});
}

TEST_F(LibraryTest, DeletingANewArtworkThatWasNeverStoredLeavesNoClaimBehind) {
    keep("a", pattern(0.1f), 100);
    library();
    library().deleteCurrent();  // "a" may still come back; a white one takes its place
    const std::string white = library().openId();
    library().deleteCurrent();  // the white one, never stored: nothing to bring back
    program.wait(1);
    EXPECT_EQ(store.claims.count(white), 0u);
    // Comparing the whole set also shows that the claim on "a", deleted first, is gone, not just
    // that of the white artwork.
    EXPECT_EQ(store.claims, std::set<std::string>{library().openId()});
}

}  // namespace

// --- The history each artwork carries ---

class LibraryHistoryTest : public LibraryTest {
protected:
    // Decodes the bytes in the store, so the tests see what a later start would read and not the
    // Library's copy in memory. The problem is checked with EXPECT, since ASSERT cannot be used in
    // a function that returns a value.
    document::History stored(const std::string& id) {
        const document::HistoryRead read = document::readHistory(store.documents.at(id));
        EXPECT_EQ(read.problem, "") << id;
        return read.history;
    }
    // Copies the state into a Cells vector so that it can be compared with cells() and pattern().
    static Cells lastStateOf(const document::History& history) {
        return {history.lastState().begin(), history.lastState().end()};
    }
};

TEST_F(LibraryHistoryTest, EveryStepIsRecordedAndTheStoredHistoryEndsInTheCells) {
    keep("old", pattern(0.4f), 100);  // a document from before histories: it begins with itself
    library();
    ASSERT_EQ(library().history().stepCount(), 1);
    paint(1, 1);
    paint(2, 2);
    undo();
    // An undo is recorded as a further step and does not remove one: 1 for the stored cells, 2
    // strokes and 1 undo make 4. Below, cellsOf() counts from 0, so cellsOf(1) is the first stroke
    // with its single cell, while stateAfter(1) is the state once one step is done, the original
    // pattern.
    ASSERT_EQ(library().history().stepCount(), 4);
    EXPECT_EQ(library().history().cellsOf(1).size(), 1u);
    EXPECT_EQ(library().history().stateAfter(1), pattern(0.4f));
    EXPECT_EQ(lastStateOf(library().history()), cells());
    program.wait(2);
    const document::History kept = stored("old");
    EXPECT_TRUE(kept == library().history());

    // A new process over the same store: the history comes back whole, and goes on.
    TestProgram again;
    // Uses a program of its own, because a Library loads its cells into the artwork it was given,
    // and has no hooks, so opening must work without them.
    Library reopened(again.artwork(), store, {});
    reopened.start();
    EXPECT_TRUE(reopened.history() == kept);
    EXPECT_EQ(again.artwork().copyOfCells(), cells());
}

TEST_F(LibraryHistoryTest, KopieKeepsTheHistoryJaBeginsAnEmptyOneAndItsUndoGoesBack) {
    keep("first", pattern(0.4f), 100);
    library();
    paint(1, 1);
    const document::History before = library().history();
    library().copyCurrent();
    program.wait(1);
    EXPECT_NE(library().openId(), "first");
    EXPECT_TRUE(stored(library().openId()) == before);

    answerNewArtwork(1);
    EXPECT_TRUE(library().history().empty()) << "a white artwork has nothing to replay";
    // The artwork before "Ja" is the copy. Its history equals that of "first", so the id has to be
    // checked as well to tell which of the two was reopened.
    undo();
    ASSERT_NE(library().openId(), "first");
    EXPECT_TRUE(library().history() == before) << "undo after Ja went back to another history";
    paint(3, 3);
    // The history held 2 steps, the original cells and one stroke; the new stroke must be appended
    // as the third.
    EXPECT_EQ(library().history().stepCount(), before.stepCount() + 1);
}

TEST_F(LibraryHistoryTest, APictureBeginsWithItselfAndAnExportOfOursKeepsItsHistory) {
    keep("first", pattern(0.4f), 100);
    library();
    ASSERT_TRUE(library().importPicture(document::exportScaled(pattern(0.6f), 8), "plain.png"));
    ASSERT_EQ(library().history().stepCount(), 1);
    EXPECT_EQ(library().history().stateAfter(1), pattern(0.6f));
    paint(1, 1);
    paint(2, 1);
    const document::History painted = library().history();
    // Taken from the open artwork, so it carries the 3 steps recorded so far, whereas
    // exportScaled() above was given cells alone and its import began with a single step.
    const Bytes export8 = library().openDocumentPng(8);

    ASSERT_TRUE(library().importPicture(export8, "shared-x8.png"));
    program.wait(1);
    EXPECT_TRUE(library().history() == painted);
    EXPECT_TRUE(stored(library().openId()) == painted);
}

TEST_F(LibraryHistoryTest, ADamagedHistoryIsDroppedWithANoteAndTheArtworkOpens) {
    document::History history;
    history.addDifference(0, pattern(0.2f));
    history.addDifference(100, pattern(0.3f));
    Bytes file = document::encode(pattern(0.3f), document::writeHistory(history));
    // A PNG ends with a 12-byte end chunk, and the chunk before it closes with a 4-byte checksum.
    // These 16 bytes put the last byte of data at size - 17. The exclusive or flips one bit, so
    // the byte changes whatever it was, and the cells stored elsewhere in the file stay readable.
    file[file.size() - 17] ^= 0x10;  // the history's last byte, before its checksum and the end
    store.documents["hurt"] = file;
    store.changed["hurt"] = 100;
    library();
    EXPECT_EQ(cells(), pattern(0.3f));
    EXPECT_EQ(notices, std::vector<Notice::Kind>{Notice::Kind::historyDropped});
    // With its two steps dropped, the artwork is treated like a document without a history and
    // begins with its own cells as the only step.
    ASSERT_EQ(library().history().stepCount(), 1);
    EXPECT_EQ(library().history().stateAfter(1), pattern(0.3f));
}

TEST_F(LibraryHistoryTest, AMomentTakenAsANewArtworkKeepsTheHistoryUpToIt) {
    keep("first", pattern(0.4f), 100);
    library();
    paint(1, 1);
    paint(2, 2);
    paint(3, 3);
    const document::History whole = library().history();
    // The whole history has 4 steps: the original cells and three strokes. Taking moment 2 keeps
    // the original cells and the stroke at 1, 1, while "first" must keep the later strokes too.
    library().takeMomentAsNewArtwork(2);
    program.wait(1);
    EXPECT_NE(library().openId(), "first");
    EXPECT_EQ(cells(), whole.stateAfter(2));
    EXPECT_TRUE(library().history() == whole.firstSteps(2));
    EXPECT_EQ(store.cellsOf(library().openId()), cells());
    EXPECT_EQ(store.cellsOf("first"), lastStateOf(whole)) << "the artwork it came from changed";
    EXPECT_FALSE(galleryShown);
}
