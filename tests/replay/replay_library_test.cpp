#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/replay_script.h"
#include "tests/support/scratch_directory.h"

// The replay script's library: `library DIR` stands for the library in one run, `new` begins an
// artwork as the gallery's "Neu" does, `gallery` shows it, taps in it open artworks, `open` makes
// a picture a new artwork, and `state` says which screen is shown. A run without `library` never
// touches a library.
namespace {

namespace fs = std::filesystem;

constexpr const char* kClear = "grey 0 0";
constexpr std::size_t kCellA = 11 + 26 * 40;  // under point (100, 200)
constexpr std::size_t kCellB = 20 + 30 * 40;  // under point (163, 228)

std::vector<fs::path> documentsIn(const std::string& folder) {
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".png" && entry.path().filename().string()[0] != '.') {
            found.push_back(entry.path());
        }
    }
    return found;
}

std::string lastLine(const std::string& path) {
    const std::vector<std::string> lines = readLines(path);
    return lines.empty() ? std::string() : lines.back();
}

TEST(ReplayLibraryTest, NewGalleryAndTapsKeepEveryArtworkInTheFolder) {
    ScratchDirectory folder;
    const std::string library = folder.file("lib");
    const std::string script = "library " + library +
                               "\n"
                               "tap 100 200\n"
                               "wait 1\n"
                               "cells " +
                               folder.file("first.txt") +
                               "\n"
                               "save " +
                               folder.file("first-x8.png") +
                               " 8\n"
                               "new\n"
                               "tap 163 228\n"
                               "wait 1\n"
                               "gallery\n"
                               "state " +
                               folder.file("gallery-state.txt") +
                               "\n"
                               // The second thumbnail: the first artwork, changed before the other.
                               "tap 160 124\n"
                               "wait 1\n"
                               "state " +
                               folder.file("painting-state.txt") +
                               "\n"
                               "cells " +
                               folder.file("reopened.txt") +
                               "\n"
                               "open " +
                               folder.file("first-x8.png") +
                               "\n"
                               "wait 1\n";
    const Outcome outcome = runScript(folder, script);
    ASSERT_EQ(outcome.status, 0) << outcome.stderrText;

    const std::vector<std::string> first = readLines(folder.file("first.txt"));
    ASSERT_EQ(first.size(), 2400u);
    EXPECT_NE(first[kCellA], kClear);
    EXPECT_EQ(first[kCellB], kClear);
    EXPECT_EQ(lastLine(folder.file("gallery-state.txt")), "screen gallery");
    EXPECT_EQ(lastLine(folder.file("painting-state.txt")), "screen painting");
    EXPECT_EQ(readLines(folder.file("reopened.txt")), first);
    EXPECT_EQ(documentsIn(library).size(), 3u) << "two painted artworks and the opened picture";
    EXPECT_EQ(pngSize(folder.file("first-x8.png")), (std::pair<unsigned, unsigned>{320, 480}))
        << "the opened picture was written";
}

TEST(ReplayLibraryTest, LibraryLinesInTheWrongPlaceAreErrors) {
    const struct {
        const char* name;
        std::string script;
        int status;
        const char* message;
    } cases[] = {
        {"new before library", "new\n", 2, "a `library DIR` line must come first"},
        {"gallery before library", "gallery\n", 2, "a `library DIR` line must come first"},
        {"new with a word", "library LIB\nnew 3\n", 2, "usage: new"},
        {"library twice", "library LIB\nlibrary LIB\n", 1, "a run has one library"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory folder;
        std::string script = c.script;
        for (std::size_t at = script.find("LIB"); at != std::string::npos;
             at = script.find("LIB")) {
            script.replace(at, 3, folder.file("lib"));
        }
        const Outcome outcome = runScript(folder, script);
        EXPECT_EQ(outcome.status, c.status) << outcome.stderrText;
        EXPECT_NE(outcome.stderrText.find(c.message), std::string::npos) << outcome.stderrText;
    }
}

TEST(ReplayLibraryTest, ARunWithoutALibraryLineTouchesNoLibrary) {
    ScratchDirectory folder;
    const std::string data = folder.file("data");
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const Outcome outcome = runScript(folder,
                                      "tap 100 200\nitem 2\nwait 0.3\n"
                                      "button icon_erase_all\nalert 1\ntap 100 200\n");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(outcome.status, 0) << outcome.stderrText;
    EXPECT_FALSE(fs::exists(data)) << "the replay made a library folder";
}

// The gallery's "Zeitraffer" plays the open artwork's three steps, `state` names the player, and
// "Als neues Bild" part way makes a new artwork of a moment before the last step, which the
// painting screen then shows.
TEST(ReplayLibraryTest, ZeitrafferAndAlsNeuesBildMakeANewArtworkOfAnEarlierMoment) {
    ScratchDirectory folder;
    const std::string library = folder.file("lib");
    std::ostringstream script;
    script << "library " << library << "\n"
           << "tap 100 200\nwait 1\n"  // cell A
           << "cells " << folder.file("after-one.txt") << "\n"
           << "tap 163 228\nwait 1\n"  // cell B
           << "cells " << folder.file("after-two.txt") << "\n"
           << "tap 60 100\nwait 1\n"  // a third cell, the last step
           << "gallery\n"
           << "button gallery_timelapse\n"
           << "wait 2.5\n"
           << "state " << folder.file("playing.txt") << "\n"
           << "shot " << folder.file("playing.png") << "\n"
           << "button timelapse_new\n"
           << "wait 1\n"
           << "state " << folder.file("taken.txt") << "\n"
           << "cells " << folder.file("taken-cells.txt") << "\n";
    const Outcome outcome = runScript(folder, script.str(), "--scale 2");
    ASSERT_EQ(outcome.status, 0) << outcome.stderrText;

    EXPECT_EQ(lastLine(folder.file("playing.txt")), "screen timelapse");
    EXPECT_EQ(pngSize(folder.file("playing.png")), (std::pair<unsigned, unsigned>{640, 960}));
    EXPECT_EQ(lastLine(folder.file("taken.txt")), "screen painting");
    // Of three steps over five seconds the last shows at the end: half way, the first shows
    // for sure, the second unless the real time between the taps was very uneven.
    const std::vector<std::string> taken = readLines(folder.file("taken-cells.txt"));
    const std::vector<std::string> afterOne = readLines(folder.file("after-one.txt"));
    ASSERT_EQ(taken.size(), 2400u);
    EXPECT_NE(taken[kCellA], kClear);
    EXPECT_TRUE(taken == afterOne || taken == readLines(folder.file("after-two.txt")))
        << "the new artwork is no moment before the last step";
    EXPECT_EQ(documentsIn(library).size(), 2u) << "the artwork painted and the moment taken";
}

}  // namespace
