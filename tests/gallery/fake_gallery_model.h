#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "artwork/artwork.h"
#include "platform/color.h"
#include "screens/gallery/gallery_model.h"

// A library in memory for the gallery's tests: a count of artworks, each with cells of its own,
// and a record of every command the gallery called.
class FakeGalleryModel : public gallery::GalleryModel {
public:
    explicit FakeGalleryModel(int count) : m_count(count) {}

    int count() const override { return m_count; }
    std::string idAt(int position) const override { return "artwork-" + std::to_string(position); }
    int currentPosition() const override { return current; }
    std::span<const ui::Color> thumbnailCells(int position) override {
        ++cellRequests[position];
        if (reading) {
            return {};
        }
        std::vector<ui::Color>& cells = m_cells[position];
        if (cells.empty()) {
            cells = cellsOf(position);
        }
        return cells;
    }

    void open(int position) override { opened.push_back(position); }
    void createArtwork() override { commands.push_back("createArtwork"); }
    void copyCurrent() override { commands.push_back("copyCurrent"); }
    void deleteCurrent() override { commands.push_back("deleteCurrent"); }
    void undoDelete() override { commands.push_back("undoDelete"); }
    void forgetDeleted() override { commands.push_back("forgetDeleted"); }
    void exportCurrent() override { commands.push_back("exportCurrent"); }
    void closeGallery() override { commands.push_back("closeGallery"); }
    void playTimelapse() override { commands.push_back("playTimelapse"); }

    // The list now holds `count` artworks; the gallery hears of it.
    void setCount(int count) {
        m_count = count;
        listChanged();
    }
    // The cells of the artworks are there now (after `reading`).
    void cellsArrived() {
        reading = false;
        listChanged();
    }

    // Each artwork's own picture: white, with a block of a colour of its own whose place moves
    // with the position, and a clear band at the bottom, so that thumbnails tell apart.
    static std::vector<ui::Color> cellsOf(int position) {
        std::vector<ui::Color> cells(artwork::kCells, ui::Color::whiteColor());
        const ui::Color color = colorOf(position);
        const int left = position % 5 * 6;
        const int top = position % 7 * 6;
        for (int row = top; row < top + 14; ++row) {
            for (int column = left; column < left + 10; ++column) {
                cells[static_cast<std::size_t>(artwork::Artwork::indexOf(column, row))] = color;
            }
        }
        for (int row = artwork::kRows - 4; row < artwork::kRows; ++row) {
            for (int column = 0; column < artwork::kColumns; ++column) {
                cells[static_cast<std::size_t>(artwork::Artwork::indexOf(column, row))] =
                    ui::Color::clearColor();
            }
        }
        return cells;
    }
    static ui::Color colorOf(int position) {
        const float hue = static_cast<float>(position % 6) / 6.0f;
        return ui::Color::rgb(hue, 1.0f - hue, 0.5f, 1);
    }

    int current = 0;
    bool reading = false;  // thumbnailCells gives nothing yet
    std::map<int, int> cellRequests;
    std::vector<int> opened;
    std::vector<std::string> commands;

private:
    int m_count;
    std::map<int, std::vector<ui::Color>> m_cells;
};
