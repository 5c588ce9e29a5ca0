#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/replay_script.h"
#include "tests/support/scratch_directory.h"

// The replay script's `save FILE [K]` and `open FILE`: documents round trip through the files
// a script names; a file that cannot be saved or opened changes nothing and ends the run with
// status 1.
namespace {

constexpr const char* kClear = "grey 0 0";
constexpr std::size_t kCellA = 11 + 26 * 40;  // under point (100, 200)
constexpr std::size_t kCellB = 20 + 30 * 40;  // under point (163, 228)

// Two taps in two cells, a copy of the cells, the document saved: the start of every case.
std::string paintAndSave(const ScratchDirectory& folder) {
    return "tap 100 200\n"
           "tap 163 228\n"
           "cells " +
           folder.file("painted.txt") +
           "\n"
           "save " +
           folder.file("doc.png") + "\n";
}

// Clears the artwork with the answer "Ja" (the undo snapshot then holds the painting).
const std::string kNewArtwork =
    "item 2\n"
    "wait 0.3\n"
    "button icon_erase_all\n"
    "alert 1\n";

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(ReplayDocumentsTest, SavedDocumentsOpenToTheSameCellsAndOpeningIsOneUndoableStep) {
    ScratchDirectory folder;
    const std::string script = paintAndSave(folder) + "save " + folder.file("big.png") + " 8\n" +
                               kNewArtwork + "open " + folder.file("doc.png") +
                               "\n"
                               "cells " +
                               folder.file("opened.txt") +
                               "\n"
                               "item 5\n"  // undo: what was there before the open
                               "cells " +
                               folder.file("undone.txt") + "\n" + "open " + folder.file("big.png") +
                               "\n"
                               "cells " +
                               folder.file("big.txt") + "\n";
    const Outcome outcome = runScript(folder, script);
    ASSERT_EQ(outcome.status, 0) << outcome.stderrText;
    EXPECT_EQ(outcome.stderrText, "");

    const std::vector<std::string> painted = readLines(folder.file("painted.txt"));
    ASSERT_EQ(painted.size(), 2400u);
    EXPECT_NE(painted[kCellA], kClear);
    EXPECT_NE(painted[kCellB], kClear);
    EXPECT_EQ(readLines(folder.file("opened.txt")), painted);
    EXPECT_EQ(readLines(folder.file("undone.txt")), std::vector<std::string>(2400, kClear));
    EXPECT_EQ(readLines(folder.file("big.txt")), painted);
    EXPECT_EQ(pngSize(folder.file("doc.png")), (std::pair<unsigned, unsigned>{40, 60}));
    EXPECT_EQ(pngSize(folder.file("big.png")), (std::pair<unsigned, unsigned>{320, 480}));
}

TEST(ReplayDocumentsTest, AFileThatCannotBeOpenedChangesNothingAndTheRunEndsWithStatus1) {
    struct Case {
        const char* name;
        const char* file;                                  // under the scratch folder
        std::string (*make)(const std::string& document);  // the file's bytes from a document
        const char* reason;
    };
    const Case cases[] = {
        {"missing", "missing.png", nullptr, "No such file or directory"},
        {"text", "notes.png", [](const std::string&) { return std::string("some words\n"); },
         "not a PNG file"},
        {"empty", "empty.png", [](const std::string&) { return std::string(); },
         "the file is empty"},
        {"truncated", "cut.png", [](const std::string& d) { return d.substr(0, d.size() / 2); },
         "cut short"},
        {"damaged header", "damaged.png",
         [](const std::string& d) {
             std::string damaged = d;
             damaged[19] = '\x50';  // the width's last byte, behind an unchanged checksum
             return damaged;
         },
         "bad checksum"},
        {"folder", "folder.png", nullptr, "not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory folder;
        const std::string bad = folder.file(c.file);
        // The first run makes the document the bad file is made from.
        ASSERT_EQ(runScript(folder, paintAndSave(folder)).status, 0);
        if (c.make != nullptr) {
            writeBytes(bad, c.make(readFile(folder.file("doc.png"))));
        } else if (std::string(c.name) == "folder") {
            std::filesystem::create_directory(bad);
        }
        const std::string before = c.make != nullptr ? readFile(bad) : "";
        // Tap A, then tap B: the undo snapshot holds A alone. A failed open keeps both.
        const std::string script =
            "tap 100 200\n"
            "tap 163 228\n"
            "cells " +
            folder.file("before.txt") +
            "\n"
            "open " +
            bad +
            "\n"
            "cells " +
            folder.file("after.txt") +
            "\n"
            "item 5\n"
            "cells " +
            folder.file("undone.txt") + "\n";
        const Outcome outcome = runScript(folder, script);
        ASSERT_TRUE(outcome.exited) << "crashed";
        EXPECT_EQ(outcome.status, 1);
        const std::string expected = folder.file("script.txt") + ":4: cannot open " + bad + ": ";
        EXPECT_EQ(outcome.stderrText.rfind(expected, 0), 0u) << outcome.stderrText;
        EXPECT_NE(outcome.stderrText.find(c.reason), std::string::npos) << outcome.stderrText;
        EXPECT_EQ(std::count(outcome.stderrText.begin(), outcome.stderrText.end(), '\n'), 1);

        const std::vector<std::string> beforeCells = readLines(folder.file("before.txt"));
        EXPECT_EQ(readLines(folder.file("after.txt")), beforeCells);
        std::vector<std::string> onlyA(2400, kClear);
        onlyA[kCellA] = beforeCells[kCellA];
        EXPECT_EQ(readLines(folder.file("undone.txt")), onlyA) << "the undo snapshot changed";
        if (c.make != nullptr) {
            EXPECT_EQ(readFile(bad), before) << "the file changed";
        }
    }
}

TEST(ReplayDocumentsTest, AFileThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
    ScratchDirectory folder;
    const std::string unwritable = folder.file("no-such-folder/doc.png");
    const std::string script =
        "tap 100 200\n"
        "save " +
        unwritable +
        "\n"
        "save " +
        folder.path() +
        "\n"  // a folder
        "cells " +
        folder.file("cells.txt") + "\n";
    const Outcome outcome = runScript(folder, script);
    ASSERT_TRUE(outcome.exited) << "crashed";
    EXPECT_EQ(outcome.status, 1);
    const std::string script_ = folder.file("script.txt");
    EXPECT_NE(outcome.stderrText.find(script_ + ":2: cannot write " + unwritable + ": "),
              std::string::npos)
        << outcome.stderrText;
    EXPECT_NE(outcome.stderrText.find(script_ + ":3: cannot write " + folder.path() + ": "),
              std::string::npos)
        << outcome.stderrText;
    EXPECT_EQ(readLines(folder.file("cells.txt")).size(), 2400u) << "the run stopped";
    EXPECT_FALSE(exists(unwritable));
}

}  // namespace
