#pragma once

#include <span>
#include <string>

// The desktop program's command line, read by the usual conventions: options in any order, a
// value as the next argument or after '=' (--scale=2), `--` before a document whose name begins
// with '-', --help and --version.

// What a run is asked to do.
struct Options {
    std::string replayScript;
    std::string document;  // empty: the library's artwork last worked on
    std::string exportPath;
    std::string timelapsePath;
    int exportScale = 0;  // 0: not given
    int scale = 0;        // 0: the backend's default
};

struct CommandLine {
    enum class Action { run, showHelp, showVersion, misuse };
    Action action = Action::run;
    Options options;
    std::string problem;  // with misuse: what is wrong, one line that names the argument
};

// Reads the arguments that follow the program's name.
CommandLine readCommandLine(std::span<const char* const> arguments);
