/*
 * Runs fuzz bytes as a replay script against a test program and checks how the run ends. Files the
 * script saves or opens live in a map, so nothing touches the disk. The exit status and the error
 * text must agree, each error must point at a real line, and the program must keep its invariants
 * even after a script that failed.
 */
#include "tests/fuzz/scripts.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/replay_program.h"
#include "backends/replay/replay.h"
#include "render/renderer.h"
#include "tests/fuzz/invariants.h"
#include "tests/support/test_program.h"

namespace fuzz {

namespace {

[[noreturn]] void broken(const std::string& message) {
    throw Broken("script: " + message);
}

// The number of lines std::getline finds in the text.
long lineCount(const std::string& text) {
    // "a\nb" has one break and an unfinished last line, which makes 2; "a\n" makes 1. The empty
    // test comes first because back() needs a character.
    const long breaks = std::count(text.begin(), text.end(), '\n');
    return breaks + (text.empty() || text.back() == '\n' ? 0 : 1);
}

// Every line of the errors names the script and one of its lines, and says something. A document
// note ("vorlane: ...") may stand between them.
void expectErrorLines(const std::string& errors, long lines) {
    // Must match the script name playScript hands to replay::run.
    const std::string prefix = "fuzz.txt:";
    if (!errors.empty() && errors.back() != '\n') {
        broken("the errors do not end a line: '" + errors + "'");
    }
    std::istringstream text(errors);
    for (std::string line; std::getline(text, line);) {
        // The prefix is nine characters long, so a note with nothing after it is not accepted.
        if (line.rfind("vorlane: ", 0) == 0 && line.size() > 9) {
            continue;
        }
        char* end = nullptr;
        // For "fuzz.txt:3: x" this gives 3 and leaves end at ": x". Without the prefix, number is
        // 0 and end stays null, so number < 1 must be tested before end is read.
        const long number =
            line.rfind(prefix, 0) == 0 ? std::strtol(line.c_str() + prefix.size(), &end, 10) : 0;
        if (number < 1 || number > lines || std::string(end).rfind(": ", 0) != 0 ||
            std::string(end).size() <= 2) {
            broken("an error names no line of the script, or says nothing: '" + line + "'");
        }
    }
}

}  // namespace

void playScript(std::span<const std::uint8_t> bytes) {
    TestProgram program(&TestProgram::loadedPictures());
    // A fixed seed lets a failing script fail the same way again.
    srandom(1);
    const render::Renderer renderer;
    const replay::Program inspect = replayProgram(*program.launched, program.host());
    // Files live in memory: what a line saves, a later line may open.
    std::map<std::string, std::vector<std::uint8_t>> files;
    replay::Stage stage{program.clock, program.host(), renderer, inspect};
    stage.write = [&](const std::string& path, std::span<const std::uint8_t> written) {
        // Saving to the same path again replaces the earlier contents.
        files[path].assign(written.begin(), written.end());
        return true;
    };
    stage.read = [&](const std::string& path,
                     std::string& error) -> std::optional<std::vector<std::uint8_t>> {
        const auto file = files.find(path);
        if (file == files.end()) {
            error = "no such file";
            return std::nullopt;
        }
        return file->second;
    };
    stage.longestWait = 10;
    const std::string text(bytes.begin(), bytes.end());
    std::istringstream script(text);
    std::ostringstream errors;
    const int status = replay::run(script, "fuzz.txt", stage, errors);
    // Looks for the script's name rather than any text, as document notes may appear in a run that
    // succeeds.
    if (status == 0 && errors.str().find("fuzz.txt:") != std::string::npos) {
        broken("a clean run wrote an error: " + errors.str());
    }
    if (status != 0 && errors.str().empty()) {
        broken("the run ended with status " + std::to_string(status) + " and no message");
    }
    if (status < 0 || status > 2) {
        broken("the run ended with status " + std::to_string(status));
    }
    expectErrorLines(errors.str(), lineCount(text));
    Invariants().check(program);
}

}  // namespace fuzz
