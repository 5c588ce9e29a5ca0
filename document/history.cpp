/*
 * Records an artwork's growth as steps, each a delay and the cells whose colour changed, and turns
 * them into a compressed chunk and back. The steps share one cell array, divided by m_ends, and
 * one colour table that cells refer to by number; m_last holds the colours after the last step and
 * decides what counts as a change. Writing merges older steps until the compressed data fits the
 * budget, so it can alter the history it is given. Reading finds the chunk, inflates it up to a
 * size limit and feeds the steps through addStep, which builds the table and m_last anew.
 */
#include "document/history.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "document/document.h"
#include "png/chunks.h"
#include "png/inflate.h"
#include "png/writer.h"

namespace document {

namespace {

constexpr std::uint8_t kGreyKind = 0;
constexpr std::uint8_t kRgbKind = 1;
// The steps uncompressed: far above what a history within its budget holds (a few hundred KiB),
// and small enough that reading a hostile chunk costs little.
constexpr std::size_t kLargestData = 4 * 1024 * 1024;

// Colours as the history keeps them: the same kind and the same bits in every component, so that
// a replay gives each cell back bit for bit (-0 and 0 differ here).
bool identical(const ui::Color& a, const ui::Color& b) {
    const std::span<const float> x = a.components();
    const std::span<const float> y = b.components();
    // The kinds are compared first, so memcmp only sees two spans of equal length.
    return a.kind() == b.kind() && std::memcmp(x.data(), y.data(), x.size_bytes()) == 0;
}

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02, and
// 0 a single 00.
void appendNumber(std::vector<std::uint8_t>& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
}

void appendFloat(std::vector<std::uint8_t>& out, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
}

// Writes the colour table, the step count, then each step's delay, cell count and cells.
// StepReader::read takes the parts in this same order, so a change to one needs the matching
// change in the other.
std::vector<std::uint8_t> serialize(const History& history) {
    std::vector<std::uint8_t> out;
    out.reserve(history.colors().size() * 17 + history.cellEntries() * 3 +
                std::size_t(history.stepCount()) * 4 + 16);
    appendNumber(out, history.colors().size());
    for (const ui::Color& color : history.colors()) {
        out.push_back(color.kind() == ui::Color::Kind::grey ? kGreyKind : kRgbKind);
        for (const float component : color.components()) {
            appendFloat(out, component);
        }
    }
    appendNumber(out, std::uint64_t(history.stepCount()));
    for (int step = 0; step < history.stepCount(); ++step) {
        appendNumber(out, history.delayOf(step));
        const std::span<const History::Cell> cells = history.cellsOf(step);
        appendNumber(out, cells.size());
        int previous = -1;
        for (const History::Cell& cell : cells) {
            // Indices strictly increase within a step, so the gap is never negative: cells 5, 6
            // and 10 are written as 5, 0 and 3.
            appendNumber(out, std::uint64_t(cell.index - previous - 1));
            appendNumber(out, cell.color);
            previous = cell.index;
        }
    }
    return out;
}

// Reads the uncompressed steps, checking every number against what a history can hold.
class StepReader {
public:
    explicit StepReader(std::span<const std::uint8_t> data) : m_data(data) {}

    HistoryRead read();

private:
    bool number(std::uint64_t& value, std::uint64_t largest);
    bool color(ui::Color& color);
    // found is set even on failure, so that a caller can tell a history that cannot be read from a
    // file that has none.
    HistoryRead fail(const std::string& why) const { return {{}, "the history " + why, true}; }

    std::span<const std::uint8_t> m_data;
    std::size_t m_at = 0;
};

// Reads what appendNumber wrote. It fails when the data ends early, when the value exceeds
// largest, or when ten bytes in a row all announce another; m_at has then already moved, which is
// harmless because read() gives up at the first failure.
bool StepReader::number(std::uint64_t& value, std::uint64_t largest) {
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (m_at >= m_data.size()) {
            return false;
        }
        const std::uint8_t byte = m_data[m_at++];
        value |= std::uint64_t(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            return value <= largest;
        }
    }
    return false;
}

bool StepReader::color(ui::Color& color) {
    if (m_at >= m_data.size()) {
        return false;
    }
    const std::uint8_t kind = m_data[m_at++];
    const std::size_t count = kind == kGreyKind ? 2 : kind == kRgbKind ? 4 : 0;
    // An unknown kind has the count 0 and is refused before any float is read.
    if (count == 0 || m_data.size() - m_at < 4 * count) {
        return false;
    }
    float c[4] = {};
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t bits = png::bigEndian32(m_data.data() + m_at);
        std::memcpy(&c[i], &bits, sizeof bits);
        m_at += 4;
        if (!std::isfinite(c[i])) {
            return false;
        }
    }
    color =
        kind == kGreyKind ? ui::Color::grey(c[0], c[1]) : ui::Color::rgb(c[0], c[1], c[2], c[3]);
    return true;
}

HistoryRead StepReader::read() {
    std::uint64_t colorCount = 0;
    // Every colour takes at least 9 bytes.
    if (!number(colorCount, m_data.size() / 9)) {
        return fail("in the file has an impossible number of colours");
    }
    // The limit above ties this allocation to the bytes present: 90 bytes of data allow at most 10
    // colours.
    std::vector<ui::Color> colors(colorCount);
    for (ui::Color& color : colors) {
        if (!this->color(color)) {
            return fail("in the file has a colour that cannot be read");
        }
    }
    std::uint64_t stepCount = 0;
    // A step takes at least two bytes, one for its delay and one for its cell count.
    if (!number(stepCount, (m_data.size() - m_at) / 2)) {
        return fail("in the file has an impossible number of steps");
    }
    HistoryRead result;
    result.found = true;
    std::vector<History::CellColor> cells;
    for (std::uint64_t step = 0; step < stepCount; ++step) {
        std::uint64_t delay = 0;
        std::uint64_t count = 0;
        if (!number(delay, UINT32_MAX) || !number(count, kCellCount)) {
            return fail("in the file has a step that cannot be read");
        }
        cells.clear();
        int index = -1;
        for (std::uint64_t i = 0; i < count; ++i) {
            std::uint64_t gap = 0;
            std::uint64_t number = 0;
            // With an empty colour table, colorCount - 1 wraps to the largest 64-bit value and
            // lets any number pass, so the separate test for 0 is what keeps colors[number] in
            // range. The last test undoes the gap coding: after cell 5, a gap of 3 means cell 9.
            if (!this->number(gap, kCellCount) || !this->number(number, colorCount - 1) ||
                colorCount == 0 || index + 1 + static_cast<int>(gap) >= kCellCount) {
                return fail("in the file has a cell that cannot be read");
            }
            index += 1 + static_cast<int>(gap);
            // The file's colour number is resolved here and addStep gives out its own, so table
            // entries that no cell uses are not carried over.
            cells.push_back({index, colors[number]});
        }
        // A step is added as it was written, even one a replay would find empty: the merged
        // history of another writer may hold such.
        result.history.addStep(static_cast<std::uint32_t>(delay), cells);
    }
    if (m_at != m_data.size()) {
        return fail("in the file is longer than its steps");
    }
    return result;
}

}  // namespace

// The key holds the bits of the components, not their values, so 0 and -0 make different keys, in
// line with identical().
History::ColorKey History::ColorKey::of(const ui::Color& color) {
    ColorKey key;
    key.kind = static_cast<std::uint32_t>(color.kind());
    const std::span<const float> components = color.components();
    std::memcpy(key.bits.data(), components.data(), components.size_bytes());
    return key;
}

// Each entry of bits is mixed in, including those a grey colour does not fill; they must hold the
// same value in every key, or equal colours would hash apart.
std::size_t History::ColorKeyHash::operator()(const ColorKey& key) const {
    std::uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](std::uint32_t value) { hash = (hash ^ value) * 1099511628211ull; };
    mix(key.kind);
    for (const std::uint32_t bits : key.bits) {
        mix(bits);
    }
    return static_cast<std::size_t>(hash);
}

History::History() : m_last(kCellCount, ui::Color::clearColor()) {}

std::uint32_t History::colorNumber(const ui::Color& color) {
    // Runs of cells in one colour skip the map lookup. The size test covers the empty table, where
    // m_lastNumber refers to nothing.
    if (m_lastNumber < m_colors.size() && identical(m_colors[m_lastNumber], color)) {
        return m_lastNumber;
    }
    // The table's size before the push is the index the new colour is about to get, which keeps
    // m_numbers and m_colors in step.
    const auto [found, added] =
        m_numbers.try_emplace(ColorKey::of(color), static_cast<std::uint32_t>(m_colors.size()));
    if (added) {
        m_colors.push_back(color);
    }
    m_lastNumber = found->second;
    return m_lastNumber;
}

// Stores only the cells that differ from m_last and brings m_last up to date. When none differ, no
// step is added, the delay is not kept and the result is false.
bool History::addStep(std::uint32_t delayMs, std::span<const CellColor> cells) {
    const std::size_t start = m_cells.size();
    int previous = -1;
    for (const CellColor& cell : cells) {
        // As previous starts at -1, this one test refuses negative, repeated and unordered
        // indices.
        if (cell.index <= previous || cell.index >= kCellCount) {
            m_cells.resize(start);
            throw std::invalid_argument("a step's cells come in increasing index order");
        }
        previous = cell.index;
        ui::Color& last = m_last[static_cast<std::size_t>(cell.index)];
        if (identical(last, cell.color)) {
            continue;
        }
        last = cell.color;
        m_cells.push_back({static_cast<std::uint16_t>(cell.index), colorNumber(cell.color)});
    }
    if (m_cells.size() == start) {
        return false;
    }
    m_delays.push_back(delayMs);
    // Each entry is the position in m_cells just past its step, and so also the start of the next
    // one.
    m_ends.push_back(m_cells.size());
    return true;
}

bool History::addDifference(std::uint32_t delayMs, std::span<const ui::Color> cells) {
    if (cells.size() != std::size_t(kCellCount)) {
        throw std::invalid_argument("an artwork has 2400 cells");
    }
    std::vector<CellColor> changed;
    // Going through the cells by index gives addStep the increasing order it demands.
    for (int index = 0; index < kCellCount; ++index) {
        const ui::Color& cell = cells[static_cast<std::size_t>(index)];
        const ui::Color& last = m_last[static_cast<std::size_t>(index)];
        if (!identical(last, cell)) {
            changed.push_back({index, cell});
        }
    }
    return addStep(delayMs, changed);
}

// With m_ends holding 3 and 7, step 1 is the cells at positions 3 to 6. The step must lie in
// 0...stepCount() - 1, and the span points into m_cells, so adding a step can invalidate it.
std::span<const History::Cell> History::cellsOf(int step) const {
    const std::size_t begin = step == 0 ? 0 : m_ends[static_cast<std::size_t>(step) - 1];
    return std::span(m_cells).subspan(begin, m_ends[static_cast<std::size_t>(step)] - begin);
}

// Replays from an all-clear artwork. A negative count gives that clear state, and one beyond
// stepCount() the final state.
std::vector<ui::Color> History::stateAfter(int steps) const {
    std::vector<ui::Color> state(kCellCount, ui::Color::clearColor());
    const int end = std::clamp(steps, 0, stepCount());
    for (int step = 0; step < end; ++step) {
        for (const Cell& cell : cellsOf(step)) {
            state[cell.index] = m_colors[cell.color];
        }
    }
    return state;
}

// Replaying through addStep gives the copy its own colour table and m_last, so further steps can
// be added to it.
History History::firstSteps(int steps) const {
    History first;
    std::vector<CellColor> cells;
    const int end = std::clamp(steps, 0, stepCount());
    for (int step = 0; step < end; ++step) {
        cells.clear();
        for (const Cell& cell : cellsOf(step)) {
            cells.push_back({cell.index, m_colors[cell.color]});
        }
        first.addStep(delayOf(step), cells);
    }
    return first;
}

// Of 10 steps, 0 to 3 become at most two and 4 to 9 stay, leaving 8 or fewer. With 2 or 3 steps
// one pair is still merged, so a history of two or more steps gets shorter with each call, and the
// loop in writeHistory comes to an end.
void History::mergeOlderHalf() {
    // The older half's steps two by two (at least one pair). A merged step keeps only the cells
    // whose colour differs from before the pair, so that it reads back as it is written; one
    // that changes nothing leaves its time to the next step.
    const int pairs = std::max(stepCount() / 4, stepCount() >= 2 ? 1 : 0);
    if (pairs == 0) {
        return;
    }
    History result;
    // The cells copied below keep their old colour numbers, so the result needs the old table
    // until rebuildColors renumbers them.
    result.m_colors = m_colors;
    std::vector<ui::Color> state(kCellCount, ui::Color::clearColor());
    std::vector<Cell> cells;
    // For each cell index, its position in cells while a pair is being merged, or -1 when it is
    // not there yet.
    std::vector<std::int64_t> at(kCellCount, -1);
    std::uint64_t carriedDelay = 0;
    const auto addStep = [&](std::span<const Cell> stepCells, std::uint64_t delay) {
        if (stepCells.empty()) {
            carriedDelay += delay;
            return;
        }
        result.m_cells.insert(result.m_cells.end(), stepCells.begin(), stepCells.end());
        // The sum is made in 64 bits and capped, so that very long pauses do not wrap round to
        // short ones.
        result.m_delays.push_back(
            static_cast<std::uint32_t>(std::min<std::uint64_t>(delay + carriedDelay, UINT32_MAX)));
        result.m_ends.push_back(result.m_cells.size());
        carriedDelay = 0;
    };
    for (int step = 0; step < stepCount(); ++step) {
        // A merge leaves the artwork after each pair as it was, so the cells of these later steps
        // are still real changes and can be copied unaltered.
        if (step >= 2 * pairs) {
            addStep(cellsOf(step), delayOf(step));
            continue;
        }
        // Both steps' cells, the later colour winning, in index order.
        cells.clear();
        for (int part = step; part <= step + 1; ++part) {
            for (const Cell& cell : cellsOf(part)) {
                if (at[cell.index] >= 0) {
                    cells[static_cast<std::size_t>(at[cell.index])].color = cell.color;
                } else {
                    at[cell.index] = static_cast<std::int64_t>(cells.size());
                    cells.push_back(cell);
                }
            }
        }
        // Resets only the entries this pair used, ready for the next pair.
        for (const Cell& cell : cells) {
            at[cell.index] = -1;
        }
        // The predicate also moves state on to the colours after the pair, for the cells it keeps
        // as well as those it drops. A cell that goes from clear to red and back to clear within
        // the pair is dropped.
        std::erase_if(cells, [&](const Cell& cell) {
            ui::Color& before = state[cell.index];
            const bool same = identical(before, m_colors[cell.color]);
            before = m_colors[cell.color];
            return same;
        });
        // Cells that only the second step touched were appended after the first step's, so the
        // order that serialize's gaps rely on has to be restored.
        std::sort(cells.begin(), cells.end(),
                  [](const Cell& a, const Cell& b) { return a.index < b.index; });
        addStep(cells, std::uint64_t(delayOf(step)) + delayOf(step + 1));
        // Together with the loop's own increment, this moves on by the whole pair.
        ++step;
    }
    // Merging does not change the final artwork, so the next addStep can go on comparing against
    // the same colours.
    result.m_last = m_last;
    *this = std::move(result);
    rebuildColors();
}

void History::rebuildColors() {
    // Numbered again in the order the steps first use them, as reading the chunk numbers them;
    // colours no step uses any more go.
    std::vector<std::uint32_t> renumbered(m_colors.size(), UINT32_MAX);
    std::vector<ui::Color> kept;
    // If the table is red, green, blue and the steps use blue, then red, blue becomes 0, red
    // becomes 1 and green goes.
    for (Cell& cell : m_cells) {
        std::uint32_t& number = renumbered[cell.color];
        if (number == UINT32_MAX) {
            number = static_cast<std::uint32_t>(kept.size());
            kept.push_back(m_colors[cell.color]);
        }
        cell.color = number;
    }
    m_colors = std::move(kept);
    // The old entries carry the old numbers; left in place, they would make colorNumber hand out
    // wrong ones.
    m_numbers.clear();
    for (std::size_t i = 0; i < m_colors.size(); ++i) {
        m_numbers.emplace(ColorKey::of(m_colors[i]), static_cast<std::uint32_t>(i));
    }
    m_lastNumber = 0;
}

std::vector<std::uint8_t> writeHistory(History& history) {
    for (;;) {
        const std::vector<std::uint8_t> compressed = png::compressZlib(serialize(history));
        // The added 1 is the version byte. A history of fewer than two steps cannot be merged
        // further, so it is returned whatever its size.
        if (compressed.size() + 1 <= History::kBudget || history.stepCount() < 2) {
            std::vector<std::uint8_t> data;
            data.reserve(compressed.size() + 1);
            data.push_back(kHistoryChunkVersion);
            data.insert(data.end(), compressed.begin(), compressed.end());
            return data;
        }
        history.mergeOlderHalf();
    }
}

HistoryRead readHistoryData(std::span<const std::uint8_t> data) {
    HistoryRead result;
    result.found = true;
    if (data.empty() || data[0] != kHistoryChunkVersion) {
        result.problem = data.empty() ? "the history in the file is empty"
                                      : "the history in the file is of an unknown version (" +
                                            std::to_string(data[0]) + ")";
        return result;
    }
    bool given = false;
    // Hands over the whole compressed part at the first call and an empty span, meaning no more
    // input, after that.
    png::Inflater inflater([&]() -> std::span<const std::uint8_t> {
        if (given) {
            return {};
        }
        given = true;
        return data.subspan(1);
    });
    std::vector<std::uint8_t> steps;
    std::array<std::uint8_t, 16384> piece{};
    while (inflater.status() == png::Inflater::Status::running) {
        const std::size_t got = inflater.read(piece);
        // Tested before each piece is added, since a small chunk can inflate to a huge size; steps
        // never grows past kLargestData.
        if (steps.size() + got > kLargestData) {
            result.problem = "the history in the file is too large";
            return result;
        }
        steps.insert(steps.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got));
    }
    // Data that stopped inflating for another reason than reaching its end is refused here, so
    // StepReader is not given a partial history.
    if (inflater.status() != png::Inflater::Status::finished || inflater.inputFollows()) {
        result.problem = "the history in the file is damaged (its compressed data)";
        return result;
    }
    return StepReader(steps).read();
}

// A file without a PNG signature or without the chunk is no error: found stays false and problem
// empty.
HistoryRead readHistory(std::span<const std::uint8_t> file) {
    HistoryRead result;
    if (!png::signatureError(file).empty()) {
        return result;
    }
    const std::string_view type(kHistoryChunkType.data(), kHistoryChunkType.size());
    png::ChunkReader chunks(file);
    std::optional<png::Chunk> history;
    int found = 0;
    while (const std::optional<png::Chunk> chunk = chunks.next()) {
        if (chunk->type == "IEND") {
            break;
        }
        // Only the first chunk is kept, but counting goes on so that a second one is noticed;
        // found rises only when the type matches.
        if (chunk->type == type && found++ == 0) {
            history = chunk;
        }
    }
    if (found == 0) {
        return result;
    }
    if (found > 1) {
        result.found = true;
        result.problem = "the file holds the history more than once";
        return result;
    }
    if (!history->intact) {
        result.found = true;
        result.problem = "the history in the file is damaged (bad checksum)";
        return result;
    }
    return readHistoryData(history->data);
}

}  // namespace document
