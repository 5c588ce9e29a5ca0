#include "app/replay_program.h"

#include "app/document_keeper.h"
#include "app/dumps.h"
#include "app/keys.h"

replay::Program replayProgram(Program& program, ui::Host& host) {
    const auto quit = [&host] { host.requestQuit(); };
    connectInput(host, *program.screen, {quit, quit, {}, {}});
    artwork::Artwork& artwork = *program.artwork;
    const painting::PaintingScreen& screen = *program.screen;
    return {
        [&artwork](std::ostream& out) { writeCells(artwork, out); },
        [&screen](std::ostream& out) { writeState(screen, out); },
        [&artwork](int scale) { return documentPng(artwork, scale); },
        [&artwork](std::span<const std::uint8_t> bytes, const std::string& name,
                   std::string& message) {
            const OpenOutcome outcome = openDocument(artwork, bytes, name);
            message = outcome.message;
            return outcome.opened;
        },
    };
}
