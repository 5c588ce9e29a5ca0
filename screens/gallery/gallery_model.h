#pragma once

#include <functional>
#include <span>
#include <string>
#include <utility>

#include "platform/color.h"

namespace gallery {

// What the gallery shows and asks of the library: the artworks, most recently changed first, and
// the commands of its buttons. The library (app/) implements it; the gallery knows nothing of
// files or storage.
class GalleryModel {
public:
    virtual ~GalleryModel() = default;

    // How many artworks there are, and a stable name for the one at a position (0: most recently
    // changed).
    virtual int count() const = 0;
    virtual std::string idAt(int position) const = 0;
    // The position of the artwork the painting screen shows (the gallery marks it; "Kopie",
    // "Löschen" and the export act on it), or -1 when there is none.
    virtual int currentPosition() const = 0;
    // The artwork's 2,400 cells (40 x 60, cell index = column + row * 40) for its thumbnail, or
    // an empty span while they are being read (the gallery draws a placeholder and asks again at
    // its next frame; the model calls the change handler once they are there). Asked only for
    // thumbnails that are visible.
    virtual std::span<const ui::Color> thumbnailCells(int position) = 0;

    // A tap on a thumbnail: the artwork becomes the current one and the painting screen shows it.
    virtual void open(int position) = 0;
    // "Neu": a new, white artwork becomes the current one; the painting screen shows it.
    virtual void createArtwork() = 0;
    // "Kopie": a copy of the current artwork is added to the library (and becomes current).
    virtual void copyCurrent() = 0;
    // "Löschen": the current artwork leaves the list at once; it is gone for good only when
    // forgetDeleted() is called (the "Rückgängig" notice timed out) or another delete follows.
    // undoDelete() brings it back as it was.
    virtual void deleteCurrent() = 0;
    virtual void undoDelete() = 0;
    virtual void forgetDeleted() = 0;
    // The export (desktop) or share (page) of the current artwork, as the backend offers it.
    virtual void exportCurrent() = 0;
    // Back to the painting screen with the current artwork.
    virtual void closeGallery() = 0;
    // "Zeitraffer": the timelapse player plays how the current artwork was painted.
    virtual void playTimelapse() = 0;

    // Called by the model when the list or a thumbnail changed, so that the gallery redraws.
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

protected:
    void listChanged() {
        if (m_changed) {
            m_changed();
        }
    }

private:
    std::function<void()> m_changed;
};

}  // namespace gallery
