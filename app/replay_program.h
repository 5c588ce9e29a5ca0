#pragma once

#include "app/program.h"
#include "backends/replay/replay.h"
#include "platform/host.h"

// The program as a replay script sees it: its cells and state as text, its document, opening
// one; and the keys, where ctrl+q and ctrl+w end the run. `vorlane --replay` and the tests and
// fuzzers that play scripts all wire it this way.
replay::Program replayProgram(Program& program, ui::Host& host);
