#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/replay_script.h"
#include "tests/support/scratch_directory.h"

// Every screenshot, dump and document a fixed set of scripts writes, at scales 1 to 3, compared
// with digests recorded from a program known to be right. A change of structure must leave
// every one of them as it was, to the byte. After a change that is meant to change what the
// program shows or writes, record them anew:
//   VORLANE_RECORD_DIGESTS=1 build/vorlane_tests --gtest_filter='ScreensTest.*'
namespace {

const std::string kFolder = VORLANE_SOURCE_DIR "/tests/replay/screens";
const std::string kDigests = kFolder + "/digests.txt";

// FNV-1a, 64 bits: enough to tell any two of these files apart.
std::string digestOf(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// "SCRIPT SCALE FILE" -> digest.
using Digests = std::map<std::string, std::string>;

Digests readDigests() {
    Digests digests;
    std::ifstream in(kDigests);
    std::string script;
    std::string scale;
    std::string file;
    std::string digest;
    while (in >> script >> scale >> file >> digest) {
        digests[script + " " + scale + " " + file] = digest;
    }
    return digests;
}

std::vector<std::string> scripts() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kFolder)) {
        if (entry.path().extension() == ".replay") {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Plays the script in a scratch folder and returns the digest of every file it wrote.
Digests play(const std::string& script, int scale) {
    ScratchDirectory folder;
    const std::string command =
        "cd '" + folder.path() + "' && '" VORLANE_BINARY_DIR "/vorlane' --replay '" + kFolder +
        "/" + script + ".replay' --scale " + std::to_string(scale) + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << script << " at scale " << scale;
    Digests written;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        written[script + " " + std::to_string(scale) + " " + name] =
            digestOf(readFile(entry.path().string()));
    }
    return written;
}

TEST(ScreensTest, EveryFileTheScriptsWriteIsAsRecorded) {
    Digests written;
    for (const std::string& script : scripts()) {
        for (int scale = 1; scale <= 3; ++scale) {
            written.merge(play(script, scale));
        }
    }
    ASSERT_FALSE(written.empty());
    if (std::getenv("VORLANE_RECORD_DIGESTS") != nullptr) {
        std::ofstream out(kDigests);
        for (const auto& [key, digest] : written) {
            out << key << ' ' << digest << '\n';
        }
        GTEST_SKIP() << "recorded " << written.size() << " digests in " << kDigests;
    }
    const Digests recorded = readDigests();
    for (const auto& [key, digest] : recorded) {
        const auto found = written.find(key);
        if (found == written.end()) {
            ADD_FAILURE() << key << " was not written";
        } else {
            EXPECT_EQ(found->second, digest) << key << " differs from the recorded one";
        }
    }
    for (const auto& [key, digest] : written) {
        EXPECT_TRUE(recorded.contains(key)) << key << " is new: record the digests anew";
    }
}

}  // namespace
