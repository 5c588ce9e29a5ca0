#include "backends/desktop/storage.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "tests/support/replay_script.h"
#include "tests/support/scratch_directory.h"

namespace {

// Reads the document in the background; if the read still waits after a few seconds, opens the
// FIFO's other end so that it ends, and says so.
desktop::ReadResult readWithoutHanging(const std::string& path, bool& hung) {
    auto reading = std::async(std::launch::async, [&] { return desktop::readDocumentFile(path); });
    hung = reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready;
    if (hung) {
        const int writer = open(path.c_str(), O_WRONLY);
        close(writer);
    }
    return reading.get();
}

// A FIFO or a device is no document: refused at once, without waiting for a writer that may
// never come.
TEST(DesktopStorageTest, WhatIsNoPlainFileIsRefusedAtOnce) {
    ScratchDirectory folder;
    const std::string fifo = folder.file("artwork.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero"), folder.path()}) {
        SCOPED_TRACE(path);
        bool hung = false;
        const desktop::ReadResult result = readWithoutHanging(path, hung);
        EXPECT_FALSE(hung) << "the read waited";
        EXPECT_FALSE(result.bytes.has_value());
        EXPECT_FALSE(result.error.empty());
    }
}

TEST(DesktopStorageTest, AFifoNamedOnTheCommandLineStopsTheProgramWithALine) {
    ScratchDirectory folder;
    const std::string fifo = folder.file("artwork.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string errors = folder.file("stderr.txt");
    const std::string command = "timeout 10 '" VORLANE_BINARY_DIR "/vorlane' '" + fifo +
                                "' --export '" + folder.file("out.png") + "' 2>'" + errors + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "124 is the timeout: the program waited";
    EXPECT_NE(readFile(errors).find("not a file"), std::string::npos) << readFile(errors);
    EXPECT_FALSE(exists(folder.file("out.png")));
}

TEST(DesktopStorageTest, ADocumentWrittenAtomicallyReadsBackWithNothingLeftBeside) {
    ScratchDirectory folder;
    const std::string path = folder.file("artwork.png");
    const std::vector<std::uint8_t> bytes{1, 2, 3, 4, 5};
    EXPECT_EQ(desktop::writeFileAtomically(path, bytes, false), "");
    const desktop::ReadResult result = desktop::readDocumentFile(path);
    ASSERT_TRUE(result.bytes.has_value()) << result.error;
    EXPECT_EQ(*result.bytes, bytes);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++files;
    }
    EXPECT_EQ(files, 1);
}

// Each unreadable document set aside keeps a name of its own: none is ever written over, so the
// user loses no earlier one.
TEST(DesktopStorageTest, SetAsideNeverTakesANameAFileHas) {
    ScratchDirectory folder;
    const std::string document = folder.file("artwork.png");
    const std::vector<std::string> expected{"artwork-unreadable.png", "artwork-unreadable-2.png",
                                            "artwork-unreadable-3.png"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        std::ofstream(document) << "broken " << i;
        EXPECT_EQ(desktop::setAside(document), folder.file(expected[i]));
        EXPECT_FALSE(exists(document));
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(readFile(folder.file(expected[i])), "broken " + std::to_string(i));
    }
}

// A name between two taken ones is taken when free; a file of another kind under a name counts
// as taken too.
TEST(DesktopStorageTest, SetAsideTakesTheFirstFreeNameWhateverHoldsTheOthers) {
    ScratchDirectory folder;
    const std::string document = folder.file("artwork.png");
    std::ofstream(folder.file("artwork-unreadable.png")) << "earlier";
    std::filesystem::create_directory(folder.file("artwork-unreadable-2.png"));
    std::filesystem::create_symlink("nowhere", folder.file("artwork-unreadable-3.png"));
    std::ofstream(document) << "broken";
    EXPECT_EQ(desktop::setAside(document), folder.file("artwork-unreadable-4.png"));
    EXPECT_EQ(readFile(folder.file("artwork-unreadable.png")), "earlier");
    EXPECT_EQ(readFile(folder.file("artwork-unreadable-4.png")), "broken");
}

TEST(DesktopStorageTest, SetAsideOfNoFileFailsWithItsReason) {
    ScratchDirectory folder;
    errno = 0;
    EXPECT_EQ(desktop::setAside(folder.file("artwork.png")), "");
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(exists(folder.file("artwork-unreadable.png")));
}

}  // namespace
