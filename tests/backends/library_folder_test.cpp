/*
 * Drives desktop::LibraryFolder on real scratch folders, with files, links, FIFOs, locks and child
 * processes made through POSIX calls. Small helpers turn its interface into plain values: reading
 * hands its result to a callback, and a write is queued, finished and then asked for its outcome.
 * Errors come back as texts, an empty one meaning there was none. Claims, new ids and leftovers
 * concern several processes, so those tests fork and tell the children's results from exit
 * statuses, a pipe or a file. Tests that change the environment or a folder's mode put it back
 * before they end.
 */
#include "backends/desktop/library_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/replay_script.h"
#include "tests/support/scratch_directory.h"
#include "texts/texts.h"

namespace {

using desktop::LibraryFolder;

// Copies the characters one to one without a closing zero, so bytes read back can be compared with
// the text that was written.
std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Relies on read() calling back before it returns: the callback fills a local by reference. If it
// has not run by then, the placeholder error comes back and fails the caller's check.
library::Stored readNow(LibraryFolder& library, const std::string& id) {
    library::Stored stored{std::nullopt, "done was not called at once"};
    library.read(id, [&](library::Stored given) { stored = std::move(given); });
    return stored;
}

// Gives an empty string for success, else the error. finish() has to come before outcome(), since
// the outcome is only sure to be there once the write is over; a missing one becomes a text that
// no test expects.
std::string writeAndWait(LibraryFolder& library, const std::string& id, const std::string& text) {
    library.write(id, bytesOf(text));
    library.finish();
    return library.outcome().value_or("no outcome after finish()");
}

// Sorted because directory_iterator gives no fixed order. Dotfiles are included, so a lock or
// temporary file left behind shows up in the comparison. The folder must exist, or the iterator
// throws.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Takes a copy and orders it by id, so that tests compare which entries are listed and not the
// order they came in.
std::vector<library::Entry> sorted(std::vector<library::Entry> entries) {
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.id < b.id; });
    return entries;
}

// Sets the modification time and leaves the access time alone. The ASSERT ends only this helper
// when it fails, not the test that called it.
void setModified(const std::string& path, time_t seconds, long nanoseconds) {
    const timespec times[2] = {{0, UTIME_OMIT}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Runs `body` in a child process and gives its exit status (-1 when it did not exit).
int inChild(const std::function<int()>& body) {
    const pid_t child = fork();
    // _exit ends the child without running the test program's exit handlers or flushing output
    // buffers copied from the parent, which would otherwise happen twice.
    if (child == 0) {
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child that crashed gives -1, so it cannot pass for one that answered 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A child that holds a claim on `id` in a library of its own until it is killed.
struct Holder {
    // Above zero only while a child is known to hold the claim; tests check this before they rely
    // on it.
    pid_t pid = -1;

    // Returns in the parent once the child has reported over the pipe, so the claim is already
    // held when the test goes on. The child never leaves this constructor: it would otherwise run
    // the rest of the test a second time.
    Holder(const std::string& folder, const std::string& id) {
        int ready[2];
        if (pipe(ready) != 0) {
            return;
        }
        pid = fork();
        if (pid == 0) {
            close(ready[0]);
            LibraryFolder library(folder);
            const char claimed = library.claim(id) ? 'y' : 'n';
            (void)!::write(ready[1], &claimed, 1);
            // pause() returns after a handled signal, hence the loop. The library stays in scope
            // here, so its claim lasts as long as the process.
            while (true) {
                pause();
            }
        }
        // The parent gives up its copy of the writing end, so that a child dying before it reports
        // ends the read below instead of leaving it waiting.
        close(ready[1]);
        char claimed = 'n';
        if (::read(ready[0], &claimed, 1) != 1 || claimed != 'y') {
            pid = -1;
        }
        close(ready[0]);
    }
    void kill() {
        ::kill(pid, SIGKILL);
        // Waiting matters as much as the signal: once the child is reaped its files are closed, so
        // a claim made right after this call does not race with its end.
        waitpid(pid, nullptr, 0);
        // Keeps the destructor from signalling a process number that is no longer this child's.
        pid = -1;
    }
    ~Holder() {
        if (pid > 0) {
            kill();
        }
    }
};

const std::string kId = "20261217-204501-3f2a9c01";

// What the gallery lists: documents named by a valid id, plain files only. Dotfiles (the
// program's own .last, locks and temporaries), other names, folders, FIFOs and links stay out.
TEST(LibraryFolderTest, ListShowsPlainDocumentsNamedByAnIdAndNothingElse) {
    ScratchDirectory folder;
    // Only the first two names are valid here. The last is one character over the limit of 64; the
    // name of 64 characters made further down is just within it.
    for (const std::string& name : std::vector<std::string>{
             "20261217-204501-3f2a9c01.png", "A-b-9.png", ".hidden.png", ".A-b-9.png.123.tmp",
             ".last", ".A-b-9.lock", "bad id.png", "under_score.png", "upper.PNG", "noending",
             "kept.png.bak", "ok.png~", ".png", std::string(65, 'a') + ".png"}) {
        std::ofstream(folder.file(name)) << "x";
    }
    // The names x, y and link are valid ids, so it is only the kind of file that keeps these three
    // out of the listing.
    std::filesystem::create_directory(folder.file("x.png"));
    ASSERT_EQ(mkfifo(folder.file("y.png").c_str(), 0600), 0);
    std::filesystem::create_symlink(folder.file("A-b-9.png"), folder.file("link.png"));
    std::ofstream(folder.file(std::string(64, 'b') + ".png")) << "x";
    // Listed times are whole milliseconds, rounded down: 123456789 ns adds 123 ms, 999999 ns adds
    // nothing, and 1000000 ns after the epoch gives exactly 1.
    setModified(folder.file("20261217-204501-3f2a9c01.png"), 1781000000, 123456789);
    setModified(folder.file("A-b-9.png"), 1700000000, 999999);
    setModified(folder.file(std::string(64, 'b') + ".png"), 0, 1000000);

    LibraryFolder library(folder.path());
    const library::Listing listing = library.list();
    EXPECT_EQ(listing.error, "");
    const std::vector<library::Entry> expected{{"20261217-204501-3f2a9c01", 1781000000123},
                                               {"A-b-9", 1700000000000},
                                               {std::string(64, 'b'), 1}};
    EXPECT_EQ(sorted(listing.entries), sorted(expected));
}

// Looking makes nothing: the folder comes with the first write.
TEST(LibraryFolderTest, AFolderNotYetMadeListsNothingAndLookingDoesNotMakeIt) {
    ScratchDirectory scratch;
    const std::string folder = scratch.file("data/vorlane/artworks");
    LibraryFolder library(folder);
    const library::Listing listing = library.list();
    EXPECT_EQ(listing.error, "");
    EXPECT_TRUE(listing.entries.empty());
    // An artwork that is not there is no error: no bytes and an empty error text, which tells it
    // apart from one that cannot be read.
    const library::Stored stored = readNow(library, kId);
    EXPECT_FALSE(stored.bytes.has_value());
    EXPECT_EQ(stored.error, "");
    EXPECT_EQ(library.lastOpened(), "");
    EXPECT_FALSE(library.newId().empty());
    EXPECT_FALSE(std::filesystem::exists(scratch.file("data")));

    // The write has to make three levels, data, vorlane and artworks.
    EXPECT_EQ(writeAndWait(library, kId, "picture"), "");
    EXPECT_EQ(readFile(folder + "/" + kId + ".png"), "picture");
    struct stat made {};
    ASSERT_EQ(stat(scratch.file("data/vorlane").c_str(), &made), 0);
    // The mask drops the file type bits and leaves the permissions: the folder above the library
    // is open to its owner only.
    EXPECT_EQ(made.st_mode & 0777, 0700u);
}

// Two ways for the path to be blocked: the library's own place is a file, or a folder above it is
// one. Both give an error text, and the file keeps its content.
TEST(LibraryFolderTest, AFolderThatIsAFileIsAnErrorNeverACrash) {
    ScratchDirectory scratch;
    std::ofstream(scratch.file("file")) << "x";
    LibraryFolder library(scratch.file("file"));
    EXPECT_NE(library.list().error, "");
    EXPECT_NE(writeAndWait(library, kId, "picture"), "");
    ASSERT_TRUE(library.claim(kId)) << "no other window can hold a lock here either";
    EXPECT_EQ(readFile(scratch.file("file")), "x");

    LibraryFolder below(scratch.file("file/artworks"));
    const std::string error = writeAndWait(below, kId, "picture");
    EXPECT_NE(error.find("cannot make the folder"), std::string::npos) << error;
}

// The folder's place follows XDG_DATA_HOME when it is an absolute path, else the home folder.
TEST(LibraryFolderTest, TheUsersLibraryIsInTheDataFolder) {
    struct Case {
        const char* dataHome;  // nullptr: unset
        std::string expected;
    };
    const char* savedData = std::getenv("XDG_DATA_HOME");
    // The values are copied into strings because setenv may invalidate what getenv returned;
    // afterwards the pointers serve only to tell unset from empty.
    const std::string savedDataValue = savedData != nullptr ? savedData : "";
    const char* savedHome = std::getenv("HOME");
    const std::string savedHomeValue = savedHome != nullptr ? savedHome : "";
    setenv("HOME", "/home/painter", 1);
    // A relative XDG_DATA_HOME is treated like an unset one: both lead to .local/share under the
    // home folder set above.
    for (const Case& c : {Case{"/data", "/data/vorlane/artworks"},
                          Case{"relative", "/home/painter/.local/share/vorlane/artworks"},
                          Case{nullptr, "/home/painter/.local/share/vorlane/artworks"}}) {
        SCOPED_TRACE(c.dataHome != nullptr ? c.dataHome : "unset");
        if (c.dataHome != nullptr) {
            setenv("XDG_DATA_HOME", c.dataHome, 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        std::string error;
        EXPECT_EQ(desktop::libraryFolderPath(error), c.expected);
        EXPECT_EQ(error, "");
    }
    // Puts back the variables for the tests that follow in this process, unsetting what was unset
    // before. The checks above are EXPECTs, so a failure still reaches this point.
    if (savedData != nullptr) {
        setenv("XDG_DATA_HOME", savedDataValue.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    if (savedHome != nullptr) {
        setenv("HOME", savedHomeValue.c_str(), 1);
    } else {
        unsetenv("HOME");
    }
}

// Ids are valid, read as their time, and never repeat: within one library, across libraries
// and across processes asking at the same moment.
TEST(LibraryFolderTest, NewIdsNeverRepeatAlsoFromTwoProcesses) {
    ScratchDirectory folder;
    constexpr int kEach = 2000;
    const std::string childIds = folder.file("child-ids.txt");
    // Forked before the parent makes its libraries, so that the child shares no state with them
    // and both sides ask for ids at the same time.
    const pid_t child = fork();
    if (child == 0) {
        LibraryFolder library(folder.path());
        std::ofstream out(childIds);
        for (int i = 0; i < kEach; ++i) {
            out << library.newId() << "\n";
        }
        // _exit does not flush C++ streams, so the file is closed by hand; the stream's state
        // afterwards tells whether every id was written.
        out.close();
        _exit(out ? 0 : 1);
    }
    LibraryFolder library(folder.path());
    LibraryFolder other(folder.path());
    std::vector<std::string> ids;
    for (int i = 0; i < kEach; ++i) {
        ids.push_back(library.newId());
        ids.push_back(other.newId());
    }
    int status = 0;
    // The child's file is complete only once the child has ended, so this wait comes before
    // reading it.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::vector<std::string> fromChild = readLines(childIds);
    ASSERT_EQ(fromChild.size(), static_cast<std::size_t>(kEach));
    ids.insert(ids.end(), fromChild.begin(), fromChild.end());

    const std::set<std::string> distinct(ids.begin(), ids.end());
    // The set drops repeats, so equal sizes mean that all 6000 ids differ: 2000 from each of the
    // two libraries here and 2000 from the child.
    EXPECT_EQ(distinct.size(), ids.size());
    for (const std::string& id : distinct) {
        ASSERT_TRUE(desktop::isArtworkId(id)) << id;
        // Eight digits of date, a dash, six of time, a dash and eight hexadecimal digits make 24
        // characters, with the dashes at 8 and 15.
        ASSERT_EQ(id.size(), 24u) << id;
        ASSERT_EQ(id.find_first_not_of("0123456789-abcdef"), std::string::npos) << id;
        ASSERT_EQ(id[8], '-') << id;
        ASSERT_EQ(id[15], '-') << id;
    }
    // The child's list of ids lies in this folder too, but does not end in .png and so is not
    // listed.
    EXPECT_TRUE(library.list().entries.empty()) << "asking for ids writes nothing";
}

// The time zone is fixed to UTC so that the expected text holds on any machine. 1797540301 is
// 20804 days and 74701 seconds after the epoch, which is 17 December 2026, 20:45:01.
TEST(LibraryFolderTest, AnIdOfTimeAndBitsReadsAsTheLocalTime) {
    const char* saved = std::getenv("TZ");
    const std::string savedValue = saved != nullptr ? saved : "";
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the changed TZ; it is called again after the old value is back.
    tzset();
    EXPECT_EQ(desktop::makeArtworkId(1797540301, 0x3f2a9c01), "20261217-204501-3f2a9c01");
    // Zero bits still fill eight digits, so the length of an id does not depend on its value.
    EXPECT_EQ(desktop::makeArtworkId(0, 0), "19700101-000000-00000000");
    if (saved != nullptr) {
        setenv("TZ", savedValue.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

// A write replaces the document whole and leaves nothing beside it; the read gives it back at
// once.
TEST(LibraryFolderTest, WritesReadBackAndLeaveNothingBeside) {
    ScratchDirectory folder;
    LibraryFolder library(folder.path());
    EXPECT_EQ(writeAndWait(library, kId, "first"), "");
    EXPECT_EQ(writeAndWait(library, kId, "second, longer"), "");
    EXPECT_EQ(writeAndWait(library, "A-b-9", "another"), "");
    const library::Stored stored = readNow(library, kId);
    ASSERT_TRUE(stored.bytes.has_value()) << stored.error;
    EXPECT_EQ(*stored.bytes, bytesOf("second, longer"));
    // The digits sort before the capital A, hence this order. Two names for three writes: the
    // second replaced the first.
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{kId + ".png", "A-b-9.png"}));
    EXPECT_EQ(library.list().entries.size(), 2u);

    const library::Stored missing = readNow(library, "never-written");
    EXPECT_FALSE(missing.bytes.has_value());
    EXPECT_EQ(missing.error, "");
}

// The folder's documents are the program's own files: a link or a FIFO under a document's name
// is refused at once, never followed or waited on.
TEST(LibraryFolderTest, ADocumentThatIsNoPlainFileIsRefused) {
    ScratchDirectory folder;
    // The link leads to a readable plain file, so following it would give bytes and fail the test.
    std::ofstream(folder.file("outside.txt")) << "not ours";
    std::filesystem::create_symlink(folder.file("outside.txt"), folder.file("link.png"));
    // Nobody opens the other end of this FIFO, so a plain blocking open for reading would never
    // return.
    ASSERT_EQ(mkfifo(folder.file("fifo.png").c_str(), 0600), 0);
    std::filesystem::create_directory(folder.file("folder.png"));
    LibraryFolder library(folder.path());
    const struct {
        const char* id;
        std::string_view error;
    } cases[] = {
        {"link", texts::kNotAFile}, {"fifo", texts::kIsAPipe}, {"folder", texts::kIsAFolder}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const library::Stored stored = readNow(library, c.id);
        EXPECT_FALSE(stored.bytes.has_value());
        EXPECT_EQ(stored.error, c.error);
    }
}

// The failed write must leave the earlier document whole and no temporary file beside it. Root is
// not held back by the folder's mode, so the test means nothing there.
TEST(LibraryFolderTest, AWriteIntoAReadOnlyFolderFailsAndChangesNothing) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes into a read-only folder";
    }
    ScratchDirectory folder;
    LibraryFolder library(folder.path());
    ASSERT_EQ(writeAndWait(library, kId, "kept"), "");
    ASSERT_EQ(chmod(folder.path().c_str(), 0500), 0);
    const std::string error = writeAndWait(library, kId, "lost");
    // The mode is restored before any check, so that the folder can be cleaned up whatever the
    // checks find.
    chmod(folder.path().c_str(), 0700);
    EXPECT_EQ(error, std::strerror(EACCES));
    EXPECT_EQ(readFile(folder.file(kId + ".png")), "kept");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{kId + ".png"});
}

// Removing is the same whether or not the artwork exists: the second removal of one id gives no
// error either.
TEST(LibraryFolderTest, RemovedArtworksAreGoneAndRemovingNothingIsNoError) {
    ScratchDirectory folder;
    LibraryFolder library(folder.path());
    ASSERT_EQ(writeAndWait(library, kId, "picture"), "");
    ASSERT_EQ(writeAndWait(library, "A-b-9", "kept"), "");
    EXPECT_EQ(library.remove(kId), "");
    EXPECT_FALSE(readNow(library, kId).bytes.has_value());
    const library::Listing listing = library.list();
    ASSERT_EQ(listing.entries.size(), 1u);
    EXPECT_EQ(listing.entries[0].id, "A-b-9");
    EXPECT_EQ(library.remove(kId), "");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"A-b-9.png"})
        << "no lock file is left behind";
}

// The first library ends with the inner block, so the second can know the id only from the folder.
// Setting an empty id clears the note.
TEST(LibraryFolderTest, TheLastOpenedArtworkIsKeptAcrossLibraries) {
    ScratchDirectory folder;
    {
        LibraryFolder library(folder.path());
        EXPECT_EQ(library.lastOpened(), "");
        library.setLastOpened(kId);
        EXPECT_EQ(library.lastOpened(), kId);
    }
    LibraryFolder again(folder.path());
    EXPECT_EQ(again.lastOpened(), kId);
    again.setLastOpened("A-b-9");
    EXPECT_EQ(again.lastOpened(), "A-b-9");
    again.setLastOpened("");
    EXPECT_EQ(again.lastOpened(), "");
    EXPECT_TRUE(again.list().entries.empty());
}

// .last is read as hostile as any outside file: whatever it holds that is no id gives none.
TEST(LibraryFolderTest, LastOpenedOfJunkIsNone) {
    // Puts one kind of junk at a path where nothing exists yet; each case gets a fresh folder.
    struct Case {
        std::string name;
        std::function<void(const std::string& path)> make;
    };
    const auto holding = [](std::string text) {
        return [text](const std::string& path) { std::ofstream(path) << text; };
    };
    // The 65 characters are one too many for an id. The case with bytes passes its length, 5,
    // because the string would otherwise end at the zero and leave "ab", which reads as an id.
    const std::vector<Case> cases{
        {"empty", holding("")},
        {"a path", holding("../x\n")},
        {"a slash", holding("a/b\n")},
        {"a space", holding("a b\n")},
        {"two lines", holding("abc\ndef\n")},
        {"two newlines", holding("abc\n\n")},
        {"65 characters", holding(std::string(65, 'a') + "\n")},
        {"a large file", holding(std::string(1 << 20, 'a'))},
        {"bytes", holding(std::string("ab\0cd", 5))},
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"a FIFO", [](const std::string& path) { mkfifo(path.c_str(), 0600); }},
        {"a link to an id",
         [](const std::string& path) {
             // The target holds a proper id, so only the link itself is a reason to refuse it.
             std::ofstream(path + "-target") << "abc\n";
             std::filesystem::create_symlink(path + "-target", path);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory folder;
        c.make(folder.file(".last"));
        LibraryFolder library(folder.path());
        EXPECT_EQ(library.lastOpened(), "");
    }
}

// One writer per artwork across processes: a claim holds until released or until its process
// ends, also when it is killed.
TEST(LibraryFolderTest, AClaimHoldsAgainstOtherProcessesUntilReleasedOrKilled) {
    ScratchDirectory folder;
    LibraryFolder library(folder.path());
    // Gives 1 when another process gets the claim, 0 when it is refused and -1 when the child
    // failed. The claim ends with the child, so asking does not block later claims.
    const auto claimElsewhere = [&](const std::string& id) {
        return inChild([&] { return LibraryFolder(folder.path()).claim(id) ? 1 : 0; });
    };
    ASSERT_TRUE(library.claim(kId));
    EXPECT_TRUE(library.claim(kId)) << "claiming again what this library holds";
    EXPECT_EQ(claimElsewhere(kId), 0);
    EXPECT_EQ(claimElsewhere("A-b-9"), 1) << "another artwork is free";
    // A claim belongs to one LibraryFolder and not to the process: a second one here is refused as
    // well.
    EXPECT_FALSE(LibraryFolder(folder.path()).claim(kId)) << "another window in this process";
    library.release(kId);
    EXPECT_EQ(claimElsewhere(kId), 1);

    Holder holder(folder.path(), kId);
    ASSERT_GT(holder.pid, 0) << "the child could not claim";
    EXPECT_FALSE(library.claim(kId));
    holder.kill();
    EXPECT_TRUE(library.claim(kId));
}

// Removal respects a claim held elsewhere: it fails with its own message and leaves the document,
// then succeeds once the holder is gone.
TEST(LibraryFolderTest, AnArtworkAnotherProcessHoldsIsNotRemoved) {
    ScratchDirectory folder;
    LibraryFolder library(folder.path());
    ASSERT_EQ(writeAndWait(library, kId, "picture"), "");
    Holder holder(folder.path(), kId);
    ASSERT_GT(holder.pid, 0);
    EXPECT_EQ(library.remove(kId), texts::kArtworkHeldElsewhere);
    EXPECT_EQ(readFile(folder.file(kId + ".png")), "picture");
    holder.kill();
    EXPECT_EQ(library.remove(kId), "");
    EXPECT_FALSE(exists(folder.file(kId + ".png")));
}

// A false from claim() would read as held by another window. When the lock file cannot be made at
// all, the claim is granted, so such an artwork can still be opened.
TEST(LibraryFolderTest, AClaimOfALibraryThatCannotHoldALockIsNoRefusal) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes into a read-only folder";
    }
    ScratchDirectory folder;
    ASSERT_EQ(chmod(folder.path().c_str(), 0500), 0);
    LibraryFolder library(folder.path());
    const bool claimed = library.claim(kId);
    chmod(folder.path().c_str(), 0700);
    EXPECT_TRUE(claimed);
}

// An id comes from outside too (a replay script): a method given one that is no id refuses it
// and touches no file, inside the folder or outside.
TEST(LibraryFolderTest, EveryMethodRefusesWhatIsNoId) {
    ScratchDirectory scratch;
    const std::string folder = scratch.file("library");
    LibraryFolder library(folder, scratch.file("copies"));
    std::filesystem::create_directory(scratch.file("copies"));
    ASSERT_EQ(writeAndWait(library, kId, "picture"), "");
    library.setLastOpened(kId);
    // Taken after the valid write and setLastOpened, so .last is part of what must stay unchanged.
    const std::vector<std::string> before = namesIn(folder);
    const std::string notAnId(texts::kNotAnArtworkId);
    for (const std::string& id : std::vector<std::string>{
             "", "../x", "a/b", ".last", std::string(65, 'a'), "x.png", "a b", "/tmp/x", ".."}) {
        SCOPED_TRACE("'" + id + "'");
        const library::Stored stored = readNow(library, id);
        EXPECT_FALSE(stored.bytes.has_value());
        EXPECT_EQ(stored.error, notAnId);
        EXPECT_EQ(writeAndWait(library, id, "junk"), notAnId);
        EXPECT_EQ(library.writeNow(id, bytesOf("junk"), std::nullopt), notAnId);
        EXPECT_EQ(library.remove(id), notAnId);
        EXPECT_FALSE(library.claim(id));
        library.release(id);
        // An empty id is a valid argument here, as it clears the note, so it is left out to keep
        // kId as the expected answer.
        if (!id.empty()) {
            library.setLastOpened(id);
        }
        EXPECT_EQ(library.lastOpened(), kId);
        std::string error;
        EXPECT_EQ(library.writeCopy(id, bytesOf("junk"), error), "");
        EXPECT_EQ(error, notAnId);
        EXPECT_EQ(namesIn(folder), before);
    }
    // Ids such as ../x would land beside the library, so the folder above it is checked as well.
    EXPECT_EQ(namesIn(scratch.path()), (std::vector<std::string>{"copies", "library"}));
    EXPECT_TRUE(namesIn(scratch.file("copies")).empty());
}

// An enlarged copy never takes the place of a file: the next free name is taken instead.
TEST(LibraryFolderTest, CopiesNeverWriteOverAFile) {
    ScratchDirectory scratch;
    std::filesystem::create_directory(scratch.file("copies"));
    LibraryFolder library(scratch.file("library"), scratch.file("copies"));
    const std::string first = scratch.file("copies/vorlane-" + kId + "-x8.png");
    // The second name is taken in advance, so the three copies get the plain name, then 3, then 4.
    // With the user's file that makes four in the folder.
    std::ofstream(scratch.file("copies/vorlane-" + kId + "-x8-2.png")) << "the user's";
    const std::vector<std::string> expected{first,
                                            scratch.file("copies/vorlane-" + kId + "-x8-3.png"),
                                            scratch.file("copies/vorlane-" + kId + "-x8-4.png")};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        std::string error = "not cleared";
        EXPECT_EQ(library.writeCopy(kId, bytesOf("copy " + std::to_string(i)), error), expected[i]);
        EXPECT_EQ(error, "");
        EXPECT_EQ(readFile(expected[i]), "copy " + std::to_string(i));
    }
    EXPECT_EQ(readFile(scratch.file("copies/vorlane-" + kId + "-x8-2.png")), "the user's");
    EXPECT_EQ(namesIn(scratch.file("copies")).size(), 4u) << "no temporary file is left";
    // Copies go to their own folder; writing them does not make the library's.
    EXPECT_FALSE(std::filesystem::exists(scratch.file("library")));
}

// With no copy folder given, both the path and the error come back empty: there is nothing to
// offer, but nothing failed. The old error text must still be cleared.
TEST(LibraryFolderTest, ALibraryWithoutACopyFolderOffersNoCopy) {
    ScratchDirectory folder;
    LibraryFolder library(folder.path());
    std::string error = "not cleared";
    EXPECT_EQ(library.writeCopy(kId, bytesOf("copy"), error), "");
    EXPECT_EQ(error, "");
    EXPECT_TRUE(namesIn(folder.path()).empty());
}

// Temporary files of writers that were killed go; those of running writers and files the
// program did not make stay.
TEST(LibraryFolderTest, LeftoversOfKilledWritersAreRemoved) {
    ScratchDirectory folder;
    const pid_t gone = fork();
    if (gone == 0) {
        _exit(0);
    }
    // Once reaped, the child's number belongs to no running process, which makes it fit to stand
    // for a killed writer.
    waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone);
    // The parent of the test program serves as another process that is still running.
    const std::string running = std::to_string(getppid());
    // A temporary file is named by a dot, the final name, the writer's process number and .tmp.
    // For .last this gives two dots at the start.
    const std::vector<std::string> removed{"." + kId + ".png." + dead + ".tmp",
                                           "..last." + dead + ".tmp"};
    // Each name misses one condition: the writer runs, notes.txt is no document, the id has a
    // space, the process number has an x before it, and the last is a document itself.
    const std::vector<std::string> kept{
        "." + kId + ".png." + running + ".tmp", ".notes.txt." + dead + ".tmp",
        ".bad id.png." + dead + ".tmp", "." + kId + ".png.x" + dead + ".tmp", kId + ".png"};
    for (const std::string& name : removed) {
        std::ofstream(folder.file(name)) << "x";
    }
    for (const std::string& name : kept) {
        std::ofstream(folder.file(name)) << "x";
    }
    LibraryFolder(folder.path()).removeLeftovers();
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder.path()), expected);
}

}  // namespace
