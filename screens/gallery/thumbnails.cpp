/*
 * Moves a small pool of grid views between the positions the gallery wants shown. place() first
 * hides the views of positions that left, then gives free ones to positions that have none, and
 * showCells() fills them from the model. A view is added only when no free one is left, and it
 * stays for later use.
 */
#include "screens/gallery/thumbnails.h"

#include <memory>
#include <span>

namespace gallery {

namespace {

// The cells are shown as the painting screen shows them: clear cells on dark grey.
constexpr ui::Color kArtworkBackground = ui::Color::darkGrayColor();
// While the model reads an artwork's cells.
constexpr ui::Color kPlaceholder = ui::Color::grey(0.78f, 1);

}  // namespace

void Thumbnails::place(layout::Positions positions, bool askAgain) {
    for (Slot& slot : m_slots) {
        if (slot.position < 0) {
            continue;
        }
        if (!positions.contains(slot.position)) {
            slot.position = -1;
            slot.view->setAlpha(0);
        } else if (askAgain) {
            showCells(slot);
        }
    }
    // Runs after the loop above, so that views just freed are taken before new ones are made.
    for (int position = positions.first; position < positions.end; ++position) {
        if (viewOf(position) == nullptr) {
            give(freeSlot(), position);
        }
    }
    m_shown = positions;
}

const ui::GridView* Thumbnails::viewOf(int position) const {
    for (const Slot& slot : m_slots) {
        if (slot.position == position) {
            return slot.view;
        }
    }
    return nullptr;
}

// The reference holds only until a later call adds a slot, which may move the vector's elements;
// place() is done with it by then.
Thumbnails::Slot& Thumbnails::freeSlot() {
    for (Slot& slot : m_slots) {
        if (slot.position < 0) {
            return slot;
        }
    }
    auto view = std::make_unique<ui::GridView>(layout::thumbnailFrame(0), artwork::kColumns,
                                               artwork::kRows, layout::kCellSide);
    // The scroll view takes the touches and finds the thumbnail under them.
    view->setUserInteractionEnabled(false);
    view->setAlpha(0);
    m_slots.push_back({-1, &m_content.addSubview(std::move(view))});
    return m_slots.back();
}

void Thumbnails::give(Slot& slot, int position) {
    slot.position = position;
    slot.view->setFrame(layout::thumbnailFrame(position));
    slot.view->setAlpha(1);
    showCells(slot);
}

void Thumbnails::showCells(Slot& slot) {
    const std::span<const ui::Color> cells = m_model.thumbnailCells(slot.position);
    // Only a full set of 40 x 60 = 2,400 cells is drawn; an empty span shows the placeholder
    // colour without cells.
    const bool whole = cells.size() == static_cast<std::size_t>(artwork::kCells);
    slot.view->setBackgroundColor(whole ? kArtworkBackground : kPlaceholder);
    slot.view->showCells(whole ? cells : std::span<const ui::Color>());
}

}  // namespace gallery
