#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/color.h"

// How an artwork was painted: every committed step (a stroke, a line tap, a fill, an undo, a new
// or opened artwork) with its time and the cells it gave a new colour, exact. It starts from
// clear cells, so that replaying every step gives the artwork as it is; the document carries it
// in a chunk of its own.
namespace document {

// The type of the history's chunk: ancillary, private, safe to copy.
inline constexpr std::array<char, 4> kHistoryChunkType{'v', 'l', 'H', 'i'};
inline constexpr std::uint8_t kHistoryChunkVersion = 1;

class History {
public:
    // A pause between steps longer than this counts as this long.
    static constexpr std::uint32_t kLongestPauseMs = 2000;
    // The chunk's largest size: past it the oldest steps are merged (see fitWithin).
    static constexpr std::size_t kBudget = 256 * 1024;

    // A cell a step gave a new colour: its index and the colour's number in colors().
    struct Cell {
        std::uint16_t index;
        std::uint32_t color;
        friend bool operator==(const Cell&, const Cell&) = default;
    };
    struct CellColor {
        int index;
        ui::Color color;
    };

    History();

    // Adds a step: these cells (in increasing index order) take these colours, `delayMs` after
    // the step before (the recorder shortens pauses to kLongestPauseMs; merged steps add up).
    // Cells that have that colour already are left out; a step that changes nothing is not
    // added. Returns whether it was.
    bool addStep(std::uint32_t delayMs, std::span<const CellColor> cells);
    // Adds the step that makes the last state equal `cells` (kCellCount colours), if any: an
    // artwork's own picture where its history starts, or a change made elsewhere.
    bool addDifference(std::uint32_t delayMs, std::span<const ui::Color> cells);

    int stepCount() const { return static_cast<int>(m_delays.size()); }
    bool empty() const { return m_delays.empty(); }
    std::uint32_t delayOf(int step) const { return m_delays[static_cast<std::size_t>(step)]; }
    std::span<const Cell> cellsOf(int step) const;
    // Every colour the steps use, numbered as Cell::color.
    const std::vector<ui::Color>& colors() const { return m_colors; }
    std::size_t cellEntries() const { return m_cells.size(); }

    // The cells after the first `steps` steps (0: all clear), kCellCount colours.
    std::vector<ui::Color> stateAfter(int steps) const;
    // The cells after every step.
    std::span<const ui::Color> lastState() const { return m_last; }
    // The history of the first `steps` steps only.
    History firstSteps(int steps) const;

    // Merges the older half of the steps two by two (their times add up), keeping the last
    // state exact: what the history gives up to stay within its budget.
    void mergeOlderHalf();

    friend bool operator==(const History& a, const History& b) {
        return a.m_delays == b.m_delays && a.m_ends == b.m_ends && a.m_cells == b.m_cells &&
               a.m_colors == b.m_colors;
    }

private:
    std::uint32_t colorNumber(const ui::Color& color);
    void rebuildColors();

    std::vector<std::uint32_t> m_delays;  // one per step
    std::vector<std::size_t> m_ends;      // where each step's cells end in m_cells
    std::vector<Cell> m_cells;
    std::vector<ui::Color> m_colors;
    std::vector<ui::Color> m_last;
    // Finds a colour's number: by its kind and its components' bits.
    struct ColorKey {
        std::uint32_t kind = 0;
        std::array<std::uint32_t, 4> bits{};
        static ColorKey of(const ui::Color& color);
        friend bool operator==(const ColorKey&, const ColorKey&) = default;
    };
    struct ColorKeyHash {
        std::size_t operator()(const ColorKey& key) const;
    };
    std::unordered_map<ColorKey, std::uint32_t, ColorKeyHash> m_numbers;
    std::uint32_t m_lastNumber = 0;  // the colour found last: strokes keep one colour
};

// The history's chunk data: its version, then the steps compressed (zlib). When that is larger
// than History::kBudget, the older half of the steps is merged first, again until it fits; so
// the history may change here.
std::vector<std::uint8_t> writeHistory(History& history);

struct HistoryRead {
    History history;
    // Why the history could not be used, as "the history ..."; empty when it was read or when
    // the file has none.
    std::string problem;
    bool found = false;  // the file carries a history chunk
};

// The history of a PNG file's bytes: none when it carries no history chunk; a chunk that is
// damaged, of an unknown version or impossible in any way gives an empty history and the
// problem. Reading stays within a few MiB whatever the bytes hold.
HistoryRead readHistory(std::span<const std::uint8_t> file);
// The same from the chunk's data.
HistoryRead readHistoryData(std::span<const std::uint8_t> data);

}  // namespace document
