/*
 * Moves a single document from the state folder into a library of artworks, with real files in a
 * scratch directory. The tests lay something at the state path or leave it empty, build a
 * LibraryFolder on the library path, call the move, and check the outcome, the message and the
 * files. Three outcomes are told apart: moved takes the document away, left keeps it and says so,
 * and none is the silent answer when no document is there. Several tests call the move twice on
 * the same folders, since the second call shows what the first one left behind.
 */
#include "backends/desktop/library_migration.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "document/document.h"
#include "platform/color.h"
#include "tests/support/replay_script.h"
#include "tests/support/scratch_directory.h"
#include "texts/texts.h"

namespace {

using desktop::LibraryFolder;
using desktop::MovedDocument;
using Outcome = MovedDocument::Outcome;

// When the artwork of the state folder last changed: 2026-12-17 20:45:01.25 UTC.
constexpr timespec kChanged{1797540301, 250000000};

// A complete document in one colour, made by the program's own encoder, so that the move accepts
// it and the bytes in the library can be compared one for one.
std::string documentBytes(ui::Color color) {
    const std::vector<ui::Color> cells(document::kCellCount, color);
    const std::vector<std::uint8_t> png = document::encode(cells);
    return {png.begin(), png.end()};
}

// Gives the document a fixed modification time as well as its content. The stream is a temporary
// and closes at the end of its statement, so the time is set after the last write; a later flush
// would replace it with the present.
void writeDocument(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    const timespec times[2] = {{0, UTIME_OMIT}, kChanged};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// The scratch directory must stay the first member: members are initialised in the order of
// declaration, and both paths are built from it.
struct Places {
    ScratchDirectory scratch;
    std::string state = scratch.file("state/vorlane/artwork.png");
    std::string folder = scratch.file("data/vorlane/artworks");
};

TEST(LibraryMigrationTest, TheStateDocumentMovesInOnceKeepingItsTime) {
    Places places;
    const std::string bytes = documentBytes(ui::Color::rgb(0.25f, 0.5f, 0.75f, 1));
    writeDocument(places.state, bytes);
    LibraryFolder library(places.folder);

    const MovedDocument moved = desktop::moveDocumentIntoLibrary(places.state, library);
    ASSERT_EQ(moved.outcome, Outcome::moved) << moved.message;
    EXPECT_TRUE(desktop::isArtworkId(moved.id));
    EXPECT_EQ(moved.message, texts::movedIntoLibrary(places.state, library.documentPath(moved.id)));
    EXPECT_EQ(readFile(library.documentPath(moved.id)), bytes);
    // The entry carries the document's time and not that of the move, in milliseconds: 1797540301
    // s * 1000 + 250 = 1797540301250, where 250 ms are the 250000000 ns of kChanged.
    EXPECT_EQ(library.list().entries,
              (std::vector<library::Entry>{{moved.id, kChanged.tv_sec * 1000 + 250}}));
    EXPECT_EQ(library.lastOpened(), moved.id);
    EXPECT_FALSE(exists(places.state));

    const MovedDocument again = desktop::moveDocumentIntoLibrary(places.state, library);
    EXPECT_EQ(again.outcome, Outcome::none);
    EXPECT_EQ(again.message, "");
    EXPECT_EQ(library.list().entries.size(), 1u);
}

// A move cut short (killed after the artwork was written, before the document went, or before
// it became the last opened) is done again without a second artwork.
TEST(LibraryMigrationTest, AMoveCutShortAndDoneAgainWritesNoSecondArtwork) {
    struct Case {
        std::string name;
        std::string lastOpenedSince;  // what the library recorded after the cut
        // A repeated move takes the last opened place only when nothing is recorded there. With
        // "A-b-9" recorded since, that choice stays, although the move itself still succeeds.
        bool takesLastOpened;
    };
    for (const Case& c : {Case{"before .last was written", "", true},
                          Case{"after another artwork was opened", "A-b-9", false}}) {
        SCOPED_TRACE(c.name);
        Places places;
        const std::string bytes = documentBytes(ui::Color::blackColor());
        writeDocument(places.state, bytes);
        LibraryFolder library(places.folder);
        // The cut is acted out: a whole move runs, then the document is put back and the last
        // opened record is changed, which leaves the files as an interrupted move would.
        const MovedDocument first = desktop::moveDocumentIntoLibrary(places.state, library);
        ASSERT_EQ(first.outcome, Outcome::moved);
        writeDocument(places.state, bytes);
        library.setLastOpened(c.lastOpenedSince);

        const MovedDocument again = desktop::moveDocumentIntoLibrary(places.state, library);
        EXPECT_EQ(again.outcome, Outcome::moved);
        EXPECT_EQ(again.id, first.id);
        EXPECT_EQ(library.list().entries.size(), 1u);
        EXPECT_EQ(library.lastOpened(), c.takesLastOpened ? first.id : c.lastOpenedSince);
        EXPECT_FALSE(exists(places.state));
    }
}

// The id the document would take holding something else is no reason to write over it.
TEST(LibraryMigrationTest, AnArtworkUnderTheSameIdIsKeptAndTheDocumentTakesANewOne) {
    Places places;
    const std::string bytes = documentBytes(ui::Color::whiteColor());
    writeDocument(places.state, bytes);
    LibraryFolder library(places.folder);
    const MovedDocument first = desktop::moveDocumentIntoLibrary(places.state, library);
    ASSERT_EQ(first.outcome, Outcome::moved);
    // The file under the first id no longer matches the document, so the second move cannot take
    // it for its own unfinished work.
    std::ofstream(library.documentPath(first.id)) << "painted since";
    // Bytes and time are the same as at the first move, so the document would take the same id
    // again and the clash is real.
    writeDocument(places.state, bytes);

    const MovedDocument second = desktop::moveDocumentIntoLibrary(places.state, library);
    ASSERT_EQ(second.outcome, Outcome::moved);
    EXPECT_NE(second.id, first.id);
    EXPECT_EQ(readFile(library.documentPath(first.id)), "painted since");
    EXPECT_EQ(readFile(library.documentPath(second.id)), bytes);
}

// A document that cannot be read or opened, or that the library cannot take, stays where it is
// as it is, and the library gets nothing.
TEST(LibraryMigrationTest, WhatCannotMoveStaysWhereItIs) {
    struct Case {
        std::string name;
        // Runs before the LibraryFolder is built, so that a case can spoil the library's path as
        // well as the document.
        std::function<void(const Places&)> make;
    };
    const std::vector<Case> cases{
        {"no PNG", [](const Places& p) { writeDocument(p.state, "not a picture"); }},
        {"a PNG of another size",
         [](const Places& p) {
             std::string bytes = documentBytes(ui::Color::whiteColor());
             // A PNG starts with 8 bytes of signature, then 4 of chunk length and 4 of chunk type,
             // so the big-endian width fills bytes 16 to 19.
             bytes[19] = 41;  // the width's low byte: 41 pixels
             writeDocument(p.state, bytes);
         }},
        {"a folder", [](const Places& p) { std::filesystem::create_directories(p.state); }},
        {"a library that cannot be made",
         [](const Places& p) {
             writeDocument(p.state, documentBytes(ui::Color::whiteColor()));
             // Without the parent folder the stream below would fail to open and say nothing, and
             // the library could then be made after all.
             std::filesystem::create_directories(std::filesystem::path(p.folder).parent_path());
             std::ofstream(p.folder) << "a file where the folder would be";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Places places;
        c.make(places);
        // The folder case has no content to compare, so for it the test checks only that something
        // still exists at the path.
        const bool wasFile = std::filesystem::is_regular_file(places.state);
        const std::string before = wasFile ? readFile(places.state) : std::string();
        LibraryFolder library(places.folder);

        const MovedDocument moved = desktop::moveDocumentIntoLibrary(places.state, library);
        EXPECT_EQ(moved.outcome, Outcome::left);
        EXPECT_EQ(moved.id, "");
        EXPECT_NE(moved.message.find(places.state), std::string::npos) << moved.message;
        EXPECT_NE(moved.message.find("it stays where it is"), std::string::npos);
        EXPECT_TRUE(std::filesystem::exists(places.state));
        if (wasFile) {
            EXPECT_EQ(readFile(places.state), before);
        }
        EXPECT_TRUE(library.list().entries.empty());
        EXPECT_EQ(library.lastOpened(), "");
    }
}

// No document, also where the state folder is a file: nothing moves and nothing is said.
TEST(LibraryMigrationTest, WithoutADocumentNothingIsSaid) {
    for (const bool stateIsAFile : {false, true}) {
        SCOPED_TRACE(stateIsAFile ? "the state folder is a file" : "no document");
        Places places;
        if (stateIsAFile) {
            std::filesystem::create_directories(places.scratch.file("state"));
            // The document's path now runs through a regular file, so looking it up fails with
            // ENOTDIR instead of ENOENT. Both must count as no document and not as one that could
            // not be read.
            std::ofstream(places.scratch.file("state/vorlane")) << "a file";
        }
        LibraryFolder library(places.folder);
        const MovedDocument moved = desktop::moveDocumentIntoLibrary(places.state, library);
        EXPECT_EQ(moved.outcome, Outcome::none);
        EXPECT_EQ(moved.message, "");
    }
}

// Here the move finds the document by itself. With XDG_STATE_HOME set to the scratch "state"
// folder, vorlane/artwork.png below it is exactly places.state.
TEST(LibraryMigrationTest, TheStateFolderIsWhereXdgStateHomeSays) {
    Places places;
    const char* saved = std::getenv("XDG_STATE_HOME");
    // Copied before setenv, which may invalidate the text that getenv points to. Afterwards the
    // pointer serves only to tell whether the variable was set.
    const std::string savedValue = saved != nullptr ? saved : "";
    setenv("XDG_STATE_HOME", places.scratch.file("state").c_str(), 1);
    writeDocument(places.state, documentBytes(ui::Color::grayColor()));
    LibraryFolder library(places.folder);
    const MovedDocument moved = desktop::moveStateDocumentIntoLibrary(library);
    const MovedDocument again = desktop::moveStateDocumentIntoLibrary(library);
    // The environment belongs to the whole process, so it is restored before anything is checked.
    // An ASSERT between setting and restoring could return early and leave later tests with the
    // scratch path.
    if (saved != nullptr) {
        setenv("XDG_STATE_HOME", savedValue.c_str(), 1);
    } else {
        unsetenv("XDG_STATE_HOME");
    }
    EXPECT_EQ(moved.outcome, Outcome::moved);
    EXPECT_EQ(again.outcome, Outcome::none);
    EXPECT_FALSE(exists(places.state));
    EXPECT_EQ(library.list().entries.size(), 1u);
}

}  // namespace
