/*
 * Runs the program on a replay script through the shell and gathers its exit status and error
 * output. runScript puts the script and the captured errors in the caller's scratch folder, so
 * they last as long as that folder; the other helpers read back files a run left behind.
 */
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/scratch_directory.h"

// Runs build/vorlane --replay on a script written into a scratch folder, and reads what it wrote.

struct Outcome {
    bool exited = false;  // false: killed by a signal
    int status = -1;
    std::string stderrText;
};

// A file that cannot be opened reads as an empty string, without an error.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> readLines(const std::string& path) {
    std::istringstream text(readFile(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    return lines;
}

inline bool exists(const std::string& path) {
    return std::ifstream(path).good();
}

inline Outcome runScript(const ScratchDirectory& folder, const std::string& script,
                         const std::string& options = "") {
    const std::string path = folder.file("script.txt");
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the command starts.
    std::ofstream(path) << script;
    const std::string errors = folder.file("stderr.txt");
    // Options stay unquoted so that the shell splits them into separate arguments.
    const std::string command = std::string("'") + VORLANE_BINARY_DIR + "/vorlane' --replay '" +
                                path + "' " + options + " >/dev/null 2>'" + errors + "'";
    const int raw = std::system(command.c_str());
    Outcome outcome;
    outcome.exited = WIFEXITED(raw);
    outcome.status = outcome.exited ? WEXITSTATUS(raw) : -1;
    outcome.stderrText = readFile(errors);
    return outcome;
}

// Width and height from a PNG's header, or (0, 0) if the file is not a PNG.
inline std::pair<unsigned, unsigned> pngSize(const std::string& path) {
    const std::string bytes = readFile(path);
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
        return {0, 0};
    }
    const auto word = [&](std::size_t at) {
        unsigned value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            // PNG stores numbers with the high byte first: 00 00 01 40 gives 1 * 256 + 64 = 320.
            // The cast keeps bytes above 127 from turning negative.
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        }
        return value;
    };
    return {word(16), word(20)};
}
