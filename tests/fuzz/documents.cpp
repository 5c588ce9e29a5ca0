/*
 * Checks the document reader against arbitrary bytes and throws Broken at the first broken
 * promise. The bytes go first through the two history readers, then through the picture decoder,
 * whose heap use is measured if a meter was set. Whatever is accepted is written out and read
 * again, and the results are compared bit by bit. A refusal is a valid outcome as long as it comes
 * without content.
 */
#include "tests/fuzz/documents.h"

#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "tests/fuzz/invariants.h"

namespace fuzz {

namespace {

// A read of any bytes stays well within this much heap.
constexpr std::size_t kReadHeapLimit = 2 << 20;

// Both pointers are null until setReadMeter is called, and measuredDecode then decodes without
// measuring.
ReadMeter g_meter;

[[noreturn]] void broken(const std::string& message) {
    throw Broken("document: " + message);
}

// Same kind and the same bits in every component: -0 is not 0 here.
bool sameBits(const ui::Color& a, const ui::Color& b) {
    // Comparing memory also lets a NaN equal itself, which a comparison of floats would not.
    const auto x = a.components();
    const auto y = b.components();
    return a.kind() == b.kind() && x.size() == y.size() &&
           std::memcmp(x.data(), y.data(), x.size_bytes()) == 0;
}

void expectSameCells(const std::vector<ui::Color>& read, const std::vector<ui::Color>& again,
                     const char* how) {
    // The sizes must agree before the loop, which indexes both vectors by the size of the first.
    if (again.size() != read.size()) {
        broken(std::string(how) + " gives " + std::to_string(again.size()) + " cells");
    }
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (!sameBits(read[i], again[i])) {
            broken(std::string(how) + " changes cell " + std::to_string(i));
        }
    }
}

document::Result measuredDecode(std::span<const std::uint8_t> bytes) {
    if (g_meter.start == nullptr) {
        return document::decode(bytes);
    }
    // Only the decoding lies between start and stop, so the heap used for the message below does
    // not count.
    g_meter.start();
    document::Result result = document::decode(bytes);
    const std::size_t peak = g_meter.stop();
    if (peak > kReadHeapLimit) {
        std::ostringstream message;
        message << "reading " << bytes.size() << " bytes took " << peak << " bytes of heap";
        broken(message.str());
    }
    return result;
}

// A history read from anything is empty with a problem, or reads back as itself once written.
void checkHistory(const document::HistoryRead& read, const char* from) {
    // A problem ends the check here: there is nothing to write back, but no steps may have slipped
    // through.
    if (!read.problem.empty()) {
        if (!read.history.empty()) {
            broken(std::string("a refused history from ") + from + " gives steps: " + read.problem);
        }
        return;
    }
    document::History history = read.history;
    const std::vector<ui::Color> last(history.lastState().begin(), history.lastState().end());
    const document::HistoryRead again = document::readHistoryData(document::writeHistory(history));
    if (!again.problem.empty()) {
        broken(std::string("a history from ") + from +
               " written does not read back: " + again.problem);
    }
    expectSameCells(
        last,
        std::vector<ui::Color>(again.history.lastState().begin(), again.history.lastState().end()),
        "writing the history and reading it back");
    // The last state is compared a second time, now rebuilt from the steps, so stored steps that
    // lead to another picture are noticed.
    expectSameCells(last, again.history.stateAfter(again.history.stepCount()),
                    "replaying the history read back");
}

}  // namespace

void setReadMeter(ReadMeter meter) {
    g_meter = meter;
}

void checkDocument(std::span<const std::uint8_t> bytes) {
    // The history's reader sees the bytes as a file and as a chunk's data.
    checkHistory(document::readHistory(bytes), "a file");
    checkHistory(document::readHistoryData(bytes), "chunk data");
    const document::Result read = measuredDecode(bytes);
    if (!read.ok()) {
        if (!read.cells.empty()) {
            broken("a refused file gives cells: " + read.error);
        }
        return;
    }
    // The count comes first because the checks below take the cells for a whole picture.
    if (read.cells.size() != std::size_t(document::kCellCount)) {
        broken("an accepted file gives " + std::to_string(read.cells.size()) + " cells");
    }
    for (std::size_t i = 0; i < read.cells.size(); ++i) {
        for (const float component : read.cells[i].components()) {
            if (!std::isfinite(component)) {
                broken("cell " + std::to_string(i) + " has a component that is not finite");
            }
        }
    }
    const document::Result again = document::decode(document::encode(read.cells));
    // A note counts as a failure too: a file written from accepted cells must give the reader
    // nothing to remark on.
    if (!again.ok() || !again.note.empty()) {
        broken("its cells saved do not read back cleanly: " + again.error + again.note);
    }
    expectSameCells(read.cells, again.cells, "saving and reading back");
    // An enlarged export reads back the same too; the size varies with the input.
    const int scale = 2 + static_cast<int>(bytes.size() % 3);
    const document::Result enlarged = document::decode(document::exportScaled(read.cells, scale));
    if (!enlarged.ok() || !enlarged.note.empty()) {
        broken("its cells exported enlarged do not read back cleanly: " + enlarged.error +
               enlarged.note);
    }
    expectSameCells(read.cells, enlarged.cells, "exporting enlarged and reading back");
}

}  // namespace fuzz
