/*
 * Reads a document that the user named, lets the world change it, and saves it back. A save goes
 * through only while the name still leads to the file as it was last read or saved; otherwise it
 * is refused with a reason and the files stay as the others left them. A table of cases drives one
 * parameterised test: make the files, read, disturb, save, check. The separate tests after it
 * cover symbolic links, saves in a row through write, finish and outcome, the file's mode, and a
 * folder without write permission.
 */
#include "backends/desktop/named_document.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/replay_script.h"
#include "tests/support/scratch_directory.h"
#include "texts/texts.h"

namespace {

using desktop::NamedDocument;
using Refusal = NamedDocument::Refusal;

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Writes in place: an existing file is truncated and stays the same file with the same inode,
// unlike in replaceAtomically.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Another program's save: a new file renamed over the old one.
void replaceAtomically(const std::string& path, const std::string& text) {
    // The second name lies in the same folder and so on the same file system, as rename requires.
    // The rename uses that name up, so holds() finds nothing extra in the folder.
    writeText(path + ".other", text);
    std::filesystem::rename(path + ".other", path);
}

bool isLink(const std::string& path) {
    // symlink_status describes the link itself; status would follow it and answer for the target.
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path));
}

// A document named on the command line: made as the case says, read, then changed by the world
// as the case says, then saved.
struct Case {
    std::string name;
    // Makes the files; returns the name the user gives.
    std::function<std::string(const ScratchDirectory&)> make;
    // What happens between the read and the save.
    std::function<void(const ScratchDirectory&)> meanwhile;
    Refusal refusal;
    // Checks the files after the save.
    std::function<void(const ScratchDirectory&)> check;
    // Whether read() gives no error. This is also expected for a missing file, a read-only one and
    // a link that leads nowhere, which are judged at the save; only the Fifo case sets it to
    // false. As the last member with a default, it can be left out of the other cases.
    bool readable = true;
};
using cases::PrintTo;

class NamedDocumentTest : public testing::TestWithParam<Case> {};

TEST_P(NamedDocumentTest, SavesOnlyIntoTheFileItReadAsItWasRead) {
    const Case& c = GetParam();
    ScratchDirectory scratch;
    NamedDocument document(c.make(scratch));
    const desktop::ReadResult read = document.read();
    EXPECT_EQ(read.error.empty(), c.readable) << read.error;
    c.meanwhile(scratch);
    // The save is tried even when the read failed, so the Fifo case shows that it is refused on
    // its own account as well.
    const NamedDocument::Saved saved = document.save(bytesOf("saved"));
    EXPECT_EQ(saved.refusal, c.refusal) << saved.error;
    // An error text and a failed save go together in both directions: no refusal without words,
    // and no words after a success.
    EXPECT_EQ(saved.ok(), saved.error.empty()) << saved.error;
    c.check(scratch);
}

const auto nothing = [](const ScratchDirectory&) {};

const auto plainFile = [](const ScratchDirectory& s) {
    writeText(s.file("art.png"), "original");
    return s.file("art.png");
};

// The file holds `text`, and the folder holds nothing else beside `also`.
std::function<void(const ScratchDirectory&)> holds(std::string text,
                                                   std::vector<std::string> also = {}) {
    // Both arguments are captured by value, because the check runs long after holds() has
    // returned.
    return [text, also](const ScratchDirectory& s) {
        EXPECT_EQ(readFile(s.file("art.png")), text);
        std::vector<std::string> names{"art.png"};
        names.insert(names.end(), also.begin(), also.end());
        std::sort(names.begin(), names.end());
        std::vector<std::string> found;
        // The whole folder is listed so that a temporary file left by a save would show up as an
        // extra name. Listing order is unspecified, hence the sorting on both sides.
        for (const auto& entry : std::filesystem::directory_iterator(s.path())) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, names) << "no temporary file is left";
    };
}

INSTANTIATE_TEST_SUITE_P(
    Files, NamedDocumentTest,
    testing::Values(
        Case{"PlainFileIsSavedBack", plainFile, nothing, Refusal::none, holds("saved")},
        Case{"FileReplacedByAnotherProgram", plainFile,
             [](const ScratchDirectory& s) { replaceAtomically(s.file("art.png"), "theirs"); },
             Refusal::changedByAnother, holds("theirs")},
        Case{"FileWrittenInPlaceByAnotherProgram", plainFile,
             [](const ScratchDirectory& s) { writeText(s.file("art.png"), "theirs, longer"); },
             Refusal::changedByAnother, holds("theirs, longer")},
        Case{"FileOfTheSameSizeWithAnotherTime", plainFile,
             [](const ScratchDirectory& s) {
                 // Eight bytes, as many as in "original", and written in place, so neither size
                 // nor inode gives the change away. The time is then set by hand, since a write
                 // soon after the read might get the same time stamp.
                 writeText(s.file("art.png"), "ORIGINAL");
                 const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 1}};
                 utimensat(AT_FDCWD, s.file("art.png").c_str(), times, 0);
             },
             Refusal::changedByAnother, holds("ORIGINAL")},
        Case{"FileRemoved", plainFile,
             [](const ScratchDirectory& s) { std::filesystem::remove(s.file("art.png")); },
             Refusal::changedByAnother,
             [](const ScratchDirectory& s) { EXPECT_FALSE(exists(s.file("art.png"))); }},
        Case{"ReadOnlyFile",
             [](const ScratchDirectory& s) {
                 writeText(s.file("art.png"), "original");
                 // Replacing a file needs write permission on its folder only, so the missing
                 // write bits would not stop a save by themselves; the document has to look at
                 // them and refuse.
                 chmod(s.file("art.png").c_str(), 0444);
                 return s.file("art.png");
             },
             nothing, Refusal::readOnly, holds("original")},
        Case{"HardLinkedFile",
             [](const ScratchDirectory& s) {
                 writeText(s.file("art.png"), "original");
                 // A save that puts a new file under art.png would part the two names:
                 // other-name.png would keep the old content. The link count of 2 afterwards shows
                 // that they still share one file.
                 std::filesystem::create_hard_link(s.file("art.png"), s.file("other-name.png"));
                 return s.file("art.png");
             },
             nothing, Refusal::hardLinked,
             [](const ScratchDirectory& s) {
                 holds("original", {"other-name.png"})(s);
                 EXPECT_EQ(std::filesystem::hard_link_count(s.file("art.png")), 2u);
             }},
        Case{"NewFileIsMade", [](const ScratchDirectory& s) { return s.file("art.png"); }, nothing,
             Refusal::none, holds("saved")},
        Case{"NewFileMadeByAnotherProgramMeanwhile",
             [](const ScratchDirectory& s) { return s.file("art.png"); },
             [](const ScratchDirectory& s) { writeText(s.file("art.png"), "theirs"); },
             Refusal::changedByAnother, holds("theirs")},
        Case{"LinkThatLeadsNowhere",
             [](const ScratchDirectory& s) {
                 // The name exists but its target does not. This must not pass for a new file, or
                 // the save would create missing.png or replace the link.
                 std::filesystem::create_symlink(s.file("missing.png"), s.file("art.png"));
                 return s.file("art.png");
             },
             nothing, Refusal::notAFile,
             [](const ScratchDirectory& s) {
                 EXPECT_TRUE(isLink(s.file("art.png")));
                 EXPECT_FALSE(exists(s.file("missing.png")));
             }},
        Case{"Fifo",
             [](const ScratchDirectory& s) {
                 // An ordinary open of a FIFO for reading blocks until a writer comes, and none
                 // does here, so the read has to return an error without waiting for one.
                 mkfifo(s.file("art.png").c_str(), 0600);
                 return s.file("art.png");
             },
             nothing, Refusal::notAFile,
             [](const ScratchDirectory& s) {
                 EXPECT_TRUE(std::filesystem::is_fifo(s.file("art.png")));
             },
             false}),
    CaseName());

// Through a symbolic link the save goes to the file it leads to, and the link stays a link.
TEST(NamedDocumentLinkTest, TheSaveGoesToTheLinksTargetAndTheLinkStays) {
    ScratchDirectory scratch;
    std::filesystem::create_directory(scratch.file("real"));
    writeText(scratch.file("real/art.png"), "original");
    // A relative target is resolved from the folder of the link, so it leads into the scratch
    // directory whatever the working directory is.
    std::filesystem::create_symlink("real/art.png", scratch.file("link.png"));
    NamedDocument document(scratch.file("link.png"));
    ASSERT_TRUE(document.read().bytes.has_value());
    // The expected path goes through canonical too, because the scratch directory may itself lie
    // below a link.
    EXPECT_EQ(document.target(), std::filesystem::canonical(scratch.file("real/art.png")));

    // The first save replaces the target by a new file; the second one shows that the document has
    // taken that file as its own.
    for (const std::string text : {"first save", "second"}) {
        const NamedDocument::Saved saved = document.save(bytesOf(text));
        EXPECT_TRUE(saved.ok()) << saved.error;
        EXPECT_TRUE(isLink(scratch.file("link.png")));
        EXPECT_EQ(std::filesystem::read_symlink(scratch.file("link.png")), "real/art.png");
        EXPECT_EQ(readFile(scratch.file("real/art.png")), text);
    }
}

TEST(NamedDocumentLinkTest, ALinkThatLeadsElsewhereSinceIsRefused) {
    ScratchDirectory scratch;
    writeText(scratch.file("a.png"), "a");
    writeText(scratch.file("b.png"), "b");
    std::filesystem::create_symlink("a.png", scratch.file("link.png"));
    NamedDocument document(scratch.file("link.png"));
    ASSERT_TRUE(document.read().bytes.has_value());
    // create_symlink fails on a name that exists, so the old link has to go first.
    std::filesystem::remove(scratch.file("link.png"));
    std::filesystem::create_symlink("b.png", scratch.file("link.png"));
    EXPECT_EQ(document.save(bytesOf("saved")).refusal, Refusal::changedByAnother);
    EXPECT_EQ(readFile(scratch.file("a.png")), "a");
    EXPECT_EQ(readFile(scratch.file("b.png")), "b");
}

// Our own save is no change by another program: save follows save, on the writer thread too,
// until another program steps in.
TEST(NamedDocumentWriterTest, OwnSavesFollowEachOtherUntilAnotherProgramWrites) {
    ScratchDirectory scratch;
    writeText(scratch.file("art.png"), "original");
    NamedDocument document(scratch.file("art.png"));
    ASSERT_TRUE(document.read().bytes.has_value());
    for (const std::string text : {"one", "two, longer", "six"}) {
        document.write(bytesOf(text));
        // The bytes are written on another thread, so finish() comes before outcome() and before
        // the file is read back.
        document.finish();
        const std::optional<NamedDocument::Saved> saved = document.outcome();
        ASSERT_TRUE(saved.has_value());
        EXPECT_TRUE(saved->ok()) << saved->error;
        EXPECT_EQ(readFile(scratch.file("art.png")), text);
    }
    replaceAtomically(scratch.file("art.png"), "theirs");
    document.write(bytesOf("mine"));
    document.finish();
    const std::optional<NamedDocument::Saved> refused = document.outcome();
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->refusal, Refusal::changedByAnother);
    EXPECT_EQ(refused->error, texts::kChangedByAnother);
    EXPECT_EQ(readFile(scratch.file("art.png")), "theirs");
}

// The mode of the file is kept by a save, which replaces the file by a new one.
TEST(NamedDocumentWriterTest, ASaveKeepsWhoMayReadTheFile) {
    ScratchDirectory scratch;
    writeText(scratch.file("art.png"), "original");
    // With a usual umask of 022 a new file gets 0644, and temporary files often get 0600, so 0640
    // after the save means that the mode was carried over.
    chmod(scratch.file("art.png").c_str(), 0640);
    NamedDocument document(scratch.file("art.png"));
    ASSERT_TRUE(document.read().bytes.has_value());
    ASSERT_TRUE(document.save(bytesOf("saved")).ok());
    struct stat info {};
    ASSERT_EQ(stat(scratch.file("art.png").c_str(), &info), 0);
    // The mask drops the file type from st_mode and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// The file itself may be written; what is missing is the right to make a new file beside it. The
// refusal is therefore the general one, with the system's own text for EACCES.
TEST(NamedDocumentWriterTest, AFileInAReadOnlyFolderIsNotSaved) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes into a read-only folder";
    }
    ScratchDirectory scratch;
    std::filesystem::create_directory(scratch.file("folder"));
    writeText(scratch.file("folder/art.png"), "original");
    NamedDocument document(scratch.file("folder/art.png"));
    ASSERT_TRUE(document.read().bytes.has_value());
    // Read and search permission stay, so the file can still be reached and examined, and only
    // making or renaming entries fails.
    chmod(scratch.file("folder").c_str(), 0500);
    const NamedDocument::Saved saved = document.save(bytesOf("saved"));
    // Restored before the checks, so that the folder can be emptied again however they turn out.
    chmod(scratch.file("folder").c_str(), 0700);
    EXPECT_EQ(saved.refusal, Refusal::failed);
    EXPECT_EQ(saved.error, std::strerror(EACCES));
    EXPECT_EQ(readFile(scratch.file("folder/art.png")), "original");
}

}  // namespace
