#pragma once

#include <vector>

#include "platform/grid_view.h"
#include "platform/view.h"
#include "screens/gallery/gallery_layout.h"
#include "screens/gallery/gallery_model.h"

namespace gallery {

// The thumbnails on the gallery's content: a view each for the positions near the visible
// stretch only. As rows scroll by, the views of positions that left are given to those that
// came, so a thousand artworks cost what ten do, and the model is asked for cells only when a
// view is given a position or the model says something changed.
class Thumbnails {
public:
    Thumbnails(GalleryModel& model, ui::View& content) : m_model(model), m_content(content) {}

    // Shows these positions and no others; a position shown already keeps its view and cells.
    void show(layout::Positions positions) { place(positions, false); }
    // The same, asking the model again for the cells of every position: the list or a
    // thumbnail changed.
    void reload(layout::Positions positions) { place(positions, true); }

    layout::Positions shown() const { return m_shown; }
    // The view of a position shown, or null.
    const ui::GridView* viewOf(int position) const;
    // How many views there are, shown or waiting for a position.
    int viewCount() const { return static_cast<int>(m_slots.size()); }

private:
    struct Slot {
        int position = -1;  // none: the view waits, hidden
        ui::GridView* view = nullptr;
    };

    void place(layout::Positions positions, bool askAgain);
    Slot& freeSlot();
    void give(Slot& slot, int position);
    void showCells(Slot& slot);

    GalleryModel& m_model;
    ui::View& m_content;
    std::vector<Slot> m_slots;
    layout::Positions m_shown;
};

}  // namespace gallery
