/*
 * Replays stored fuzz inputs as ordinary tests, then tests the checkers those replays rely on. The
 * replay tests pass each corpus and regression file to one harness and turn a thrown Broken into a
 * failure that names the file. The invariant tests bring a program to a state the checker accepts,
 * damage it by hand and expect the next check to throw. The last test pins how argument bytes
 * decode and how EventWriter encodes them, since stored event files mean something only under that
 * mapping.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "document/document.h"
#include "platform/key.h"
#include "screens/gallery/gallery_screen.h"
#include "screens/timelapse/timelapse_screen.h"
#include "tests/fuzz/documents.h"
#include "tests/fuzz/event_stream.h"
#include "tests/fuzz/invariants.h"
#include "tests/fuzz/library_invariants.h"
#include "tests/fuzz/scripts.h"
#include "tests/support/memory_store.h"
#include "tests/support/painting_probe.h"
#include "tests/support/test_program.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as they are stored. A file that cannot be opened yields an empty
// vector, so the check then runs on an empty input.
std::vector<std::uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files of the fuzzer's seed corpus and of its regressions: every input that ever broke
// something is kept under tests/fuzz/regressions/ and replayed here.
std::vector<fs::path> inputsOf(const std::string& fuzzer) {
    std::vector<fs::path> paths;
    for (const char* folder : {"corpus", "regressions"}) {
        const fs::path root = fs::path(VORLANE_SOURCE_DIR) / "tests/fuzz" / folder / fuzzer;
        // A fuzzer may have no folder of one kind yet; directory_iterator would throw on a missing
        // path.
        if (!fs::is_directory(root)) {
            continue;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
            if (entry.is_regular_file()) {
                paths.push_back(entry.path());
            }
        }
    }
    // Directory order is unspecified, so sorting makes each run replay the files in the same
    // order, the corpus before the regressions.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Fails when there are no inputs at all, since a wrong source folder would otherwise let the test
// pass without checking anything. The ASSERT returns from this function, which therefore has to be
// void.
void replayAll(const std::string& fuzzer,
               const std::function<void(const std::vector<std::uint8_t>&)>& check) {
    const std::vector<fs::path> inputs = inputsOf(fuzzer);
    ASSERT_FALSE(inputs.empty()) << "no inputs for the " << fuzzer << " fuzzer";
    for (const fs::path& input : inputs) {
        // Stands outside the try block so that the failure added in the catch still carries the
        // file's path.
        SCOPED_TRACE(input.string());
        // Catching Broken for each input lets the remaining files run after one fails. Another
        // kind of exception is not caught here and ends the whole replay.
        try {
            check(readBytes(input));
        } catch (const fuzz::Broken& broken) {
            ADD_FAILURE() << broken.what();
        }
    }
}

TEST(FuzzRegressionTest, EveryEventStreamKeepsTheInvariants) {
    replayAll("events", [](const std::vector<std::uint8_t>& bytes) { fuzz::playEvents(bytes); });
}

TEST(FuzzRegressionTest, EveryDocumentIsRefusedOrReadsBackTheSame) {
    replayAll("documents",
              [](const std::vector<std::uint8_t>& bytes) { fuzz::checkDocument(bytes); });
}

TEST(FuzzRegressionTest, EveryScriptRunsOrStopsAtALineWithAMessage) {
    replayAll("scripts", [](const std::vector<std::uint8_t>& bytes) { fuzz::playScript(bytes); });
}

// The checks must catch what they are there for: each case breaks one invariant by hand.
TEST(FuzzInvariantsTest, EachBrokenInvariantIsCaught) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::function<void(TestProgram&)> breakIt;
    };
    // The cases write to the program's state directly, through setCell or the probes' references,
    // so that each reaches a state without having to find input that leads there.
    const Case cases[] = {
        {"a cell that is not a number",
         [&](TestProgram& p) { p.setCell(3, 4, ui::Color::rgb(0, nan, 0, 1)); }},
        {"an infinite drawing colour",
         [&](TestProgram& p) {
             painting::PaintingScreenProbe(p.screen()).drawingColor() = ui::Color::grey(inf, 1);
         }},
        {"a zoom of 0",
         [](TestProgram& p) {
             painting::PaintingScreenProbe(p.screen()).canvas().setTransform({0, 0});
         }},
        {"an infinite zoom",
         [&](TestProgram& p) {
             painting::PaintingScreenProbe(p.screen()).canvas().setTransform({inf, inf});
         }},
        {"a centre that is not a number",
         [&](TestProgram& p) {
             painting::PaintingScreenProbe(p.screen()).canvas().setCenter({nan, 225});
         }},
        {"a walk still counted",
         [](TestProgram& p) {
             artwork::MarkingWalkProbe(painting::PaintingScreenProbe(p.screen()).markingWalk())
                 .walkDepth() = 1;
         }},
        {"a short undo snapshot",
         [](TestProgram& p) {
             // The snapshot keeps only five entries, far fewer than the 2400 cells the mask case
             // below works with.
             artwork::ArtworkProbe(p.artwork()).snapshot().assign(5, ui::Color::clearColor());
         }},
        {"an unknown tool mode",
         [](TestProgram& p) {
             painting::PaintingScreenProbe(p.screen()).tool() = static_cast<painting::Tool>(7);
         }},
        {"an unknown earlier tool mode",
         [](TestProgram& p) {
             painting::PaintingScreenProbe(p.screen()).previousTool() =
                 static_cast<painting::Tool>(-1);
         }},
        {"a walk's mark left on a cell",
         [](TestProgram& p) {
             painting::PaintingScreenProbe probe(p.screen());
             // The mask is filled to 2400 entries first, because index 42 has to exist before it
             // is marked. Cell 42 is then white while the colour under the finger is clear, so the
             // mark stands on a cell of another colour.
             std::vector<std::uint8_t>& mask =
                 artwork::MarkingWalkProbe(probe.markingWalk()).mask();
             mask.assign(2400, 0);
             mask[42] = 1;
             probe.colorUnderFinger() = ui::Color::clearColor();
             p.artwork().setCell(42, ui::Color::whiteColor());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgram program;
        fuzz::Invariants invariants;
        // The untouched program has to pass first. A throw here is outside EXPECT_THROW and fails
        // the test, so the throw expected below can only come from what breakIt changed.
        invariants.check(program);
        c.breakIt(program);
        EXPECT_THROW(invariants.check(program), fuzz::Broken);
    }
}

// The library's checks too, on a program with a library over a store in memory whose first
// artwork is painted and stored.
TEST(FuzzInvariantsTest, EachBrokenLibraryInvariantIsCaught) {
    struct Case {
        const char* name;
        // The invariants are passed in as well because some cases need a check halfway, to let the
        // checker see a valid state before it is broken.
        std::function<void(TestProgram&, MemoryStore&, fuzz::LibraryInvariants&)> breakIt;
        bool afterFlush;  // caught by the check after a flush
    };
    const Case cases[] = {
        {"an artwork removed behind the library's back",
         [](TestProgram&, MemoryStore& store, fuzz::LibraryInvariants&) {
             store.documents.clear();
         },
         false},
        {"a deleted artwork removed while its notice offers it back",
         [](TestProgram& p, MemoryStore& store, fuzz::LibraryInvariants& invariants) {
             // The id is read before the tap, as the open artwork may be another one once this one
             // is deleted.
             const std::string deleted = p.launched->library->openId();
             p.tapButton(p.launched->gallery->button("gallery_delete"));
             // Lets the checker take note of the deletion's notice while the store still holds the
             // artwork. This check must pass: breakIt runs outside EXPECT_THROW.
             invariants.check(p);
             store.documents.erase(deleted);
         },
         false},
        {"the open artwork not claimed",
         [](TestProgram&, MemoryStore& store, fuzz::LibraryInvariants&) { store.claims.clear(); },
         false},
        {"the painting screen in the window while the program says gallery",
         [](TestProgram& p, MemoryStore&, fuzz::LibraryInvariants&) {
             // Swaps the views in the window without touching the program's own record of the
             // screen, so the two disagree.
             p.launched->window->replaceSubview(p.launched->gallery->view(), p.screen().view());
         },
         false},
        {"the gallery in the window while the program says timelapse",
         [](TestProgram& p, MemoryStore&, fuzz::LibraryInvariants& invariants) {
             p.tapButton(p.launched->gallery->button("gallery_timelapse"));
             p.wait(1.0 / 60);
             invariants.check(p);
             p.launched->window->replaceSubview(p.launched->player->view(),
                                                p.launched->gallery->view());
         },
         false},
        {"a timelapse player kept after it left the window",
         [](TestProgram& p, MemoryStore&, fuzz::LibraryInvariants& invariants) {
             p.tapButton(p.launched->gallery->button("gallery_timelapse"));
             p.wait(1.0 / 60);
             invariants.check(p);
             p.launched->window->replaceSubview(p.launched->player->view(),
                                                p.launched->gallery->view());
             // With this the window and the program agree on the gallery again, which leaves the
             // player that still exists as the only thing wrong.
             p.launched->shown = Program::Screen::gallery;
         },
         false},
        {"the open artwork stored otherwise than shown",
         [](TestProgram& p, MemoryStore& store, fuzz::LibraryInvariants&) {
             // The order makes the mismatch: the document is encoded while the cell is black, and
             // the cell turns white only afterwards, so the store holds black where the screen
             // shows white.
             p.setCell(9, 9, ui::Color::blackColor());
             store.documents[p.launched->library->openId()] = document::encode(p.artwork().cells());
             p.setCell(9, 9, ui::Color::whiteColor());
         },
         true},
        {"an artwork stored that the gallery does not list",
         [](TestProgram& p, MemoryStore& store, fuzz::LibraryInvariants&) {
             store.documents["stray"] = document::encode(p.artwork().cells());
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgram program;
        auto owned = std::make_unique<MemoryStore>();
        // The reference is taken before the pointer is moved away. Moving a unique_ptr leaves the
        // object where it is, so the cases can still reach the store its new owner uses.
        MemoryStore& store = *owned;
        useLibrary(*program.launched, program.host(), std::move(owned), {});
        program.tapCell(3, 4);
        program.wait(1);
        // The gallery has to be showing, since cases tap its buttons or replace its view in the
        // window.
        showGallery(*program.launched, true);
        fuzz::LibraryInvariants invariants(store);
        invariants.check(program);
        // Both checks must accept the starting state, because a case may use either one to catch
        // its damage.
        invariants.checkFlushed(program);
        c.breakIt(program, store, invariants);
        if (c.afterFlush) {
            EXPECT_THROW(invariants.checkFlushed(program), fuzz::Broken);
        } else {
            EXPECT_THROW(invariants.check(program), fuzz::Broken);
        }
    }
}

TEST(FuzzInvariantsTest, AProgramNotAtRestIsCaught) {
    struct Case {
        const char* name;
        std::function<void(TestProgram&)> leave;
    };
    const Case cases[] = {
        {"a cell that is not a number, even one the program did not count",
         [](TestProgram& p) {
             p.setCell(3, 4, ui::Color::grey(std::numeric_limits<float>::infinity(), 1));
         }},
        {"a finger still down",
         [](TestProgram& p) {
             // No matching up follows, so the finger stays on the screen.
             p.down(1, {100, 200});
         }},
        {"a transition still running", [](TestProgram& p) { p.tapItem(1); }},
        {"a long transition started at rest",
         [](TestProgram& p) {
             p.application.transitionWithView(painting::PaintingScreenProbe(p.screen()).root(), 5,
                                              nullptr, nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgram program;
        fuzz::Invariants invariants;
        program.wait(1.1);
        // The program must count as at rest after the wait, so that the later throw is due to what
        // leave did.
        invariants.checkAtRest(program);
        c.leave(program);
        EXPECT_THROW(invariants.checkAtRest(program), fuzz::Broken);
    }
}

TEST(FuzzInvariantsTest, AnUndoSnapshotThatIsNotTheArtworkBeforeTheTouchIsCaught) {
    TestProgram program;
    fuzz::Invariants invariants;
    // Has to come before each touch, so that there is a state before the touch to compare the undo
    // snapshot with.
    invariants.willTouchDown(program);
    program.tapCell(5, 5);
    invariants.check(program);  // the snapshot is the artwork before the tap

    invariants.willTouchDown(program);
    program.tapCell(6, 5);
    // Changes one entry and keeps the size, so only a comparison of the cells themselves can
    // notice it.
    artwork::ArtworkProbe(program.artwork()).snapshot()[7] = ui::Color::blackColor();
    EXPECT_THROW(invariants.check(program), fuzz::Broken);
}

TEST(FuzzEventStreamTest, ArgumentBytesCoverTheScreenAndItsEdgeCases) {
    // Bytes 2 to 238 span the side in 236 steps, about 1.36 points each on a side of 320. Bytes 0
    // and 239 fall just outside.
    EXPECT_EQ(fuzz::coordinate(2, 320), 0.0f);
    EXPECT_EQ(fuzz::coordinate(238, 320), 320.0f);
    EXPECT_EQ(fuzz::coordinate(238, 480), 480.0f);
    EXPECT_LT(fuzz::coordinate(0, 320), 0.0f);
    EXPECT_GT(fuzz::coordinate(239, 480), 480.0f);
    // signbit sees the sign even of a zero, which == ignores; the next line needs isnan because
    // NaN equals nothing.
    EXPECT_TRUE(std::signbit(fuzz::coordinate(240, 320)));
    EXPECT_TRUE(std::isnan(fuzz::coordinate(251, 320)));
    EXPECT_EQ(fuzz::coordinate(252, 320), std::numeric_limits<float>::infinity());
    EXPECT_EQ(fuzz::coordinate(253, 320), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(fuzz::finger(11), 11);
    EXPECT_EQ(fuzz::finger(12), -1);
    // Byte 19 gives the same finger as byte 3, so larger bytes wrap round to valid fingers.
    EXPECT_EQ(fuzz::finger(16 + 3), 3);
    EXPECT_EQ(fuzz::scale(56), 1.0f);
    EXPECT_EQ(fuzz::notches(120), 0.0f);
    EXPECT_EQ(fuzz::notches(144), 1.0f);
    EXPECT_STREQ(fuzz::buttonName(7), "icon_erase_all");
    // The counter is an int because a uint8_t could never reach 256 and the loop would not end.
    for (int byte = 0; byte < 256; ++byte) {
        EXPECT_TRUE(ui::Key::named(fuzz::keyName(static_cast<std::uint8_t>(byte))).has_value());
    }
    TestProgram program;
    for (std::uint8_t byte = 0; byte < 8; ++byte) {
        EXPECT_EQ(fuzz::optionButton(program.screen(), byte).identifier(), fuzz::buttonName(byte));
    }

    // The writer's bytes land where it was told, to a byte's resolution.
    fuzz::EventWriter writer;
    writer.down(5, {100, 200});
    const std::vector<std::uint8_t>& bytes = writer.bytes();
    // An ASSERT, since the lines below index all four bytes: the op, the finger, x and y.
    ASSERT_EQ(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], static_cast<std::uint8_t>(fuzz::Op::down));
    EXPECT_EQ(fuzz::finger(bytes[1]), 5);
    // The tolerance is half a step, about 0.68 here. The step nearest to 100 is the 74th, at 74 *
    // 320 / 236 = 100.34.
    EXPECT_NEAR(fuzz::point(bytes[2], bytes[3]).x, 100, 320.0 / 236 / 2);
    EXPECT_NEAR(fuzz::point(bytes[2], bytes[3]).y, 200, 480.0 / 236 / 2);

    // Only a tap on a thumbnail takes an argument.
    fuzz::EventWriter gallery;
    gallery.library(fuzz::LibraryOp::thumbnail, 4).library(fuzz::LibraryOp::remove);
    // The values are written as plain numbers so that renumbering an op, which would change what
    // stored event files do, fails here.
    EXPECT_EQ(gallery.bytes(), (std::vector<std::uint8_t>{31, 2, 4, 31, 5}));
}

}  // namespace
