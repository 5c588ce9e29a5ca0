#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/program.h"
#include "backends/replay/replay.h"
#include "library/store.h"
#include "platform/host.h"

// Makes the store for a folder a `library DIR` line names; null, with the reason in `error`, when
// it cannot.
using LibraryFolders =
    std::function<std::unique_ptr<library::Store>(const std::string& folder, std::string& error)>;

// The program as a replay script sees it: its cells and state as text, its document, opening
// one; the keys, where ctrl+q and ctrl+w end the run; and, given `folders`, a library in a folder
// the script names. `vorlane --replay` and the tests and fuzzers that play scripts all wire it
// this way.
replay::Program replayProgram(Program& program, ui::Host& host, LibraryFolders folders = {});
