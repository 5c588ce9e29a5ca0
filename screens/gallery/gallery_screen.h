#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/grid_view.h"
#include "platform/label.h"
#include "platform/scroll_view.h"
#include "platform/view_controller.h"
#include "screens/gallery/gallery_layout.h"
#include "screens/gallery/gallery_model.h"
#include "screens/gallery/thumbnails.h"

namespace gallery {

// The gallery: the artworks as thumbnails, most recently changed first, three to a row on a
// content that scrolls under the finger; a bar at the top with "Zeitraffer", the title and
// "Malen", one at the bottom with "Neu", "Kopie", "Löschen" and "Export". A tap on a thumbnail
// opens its artwork. It holds views and calls the model's commands; the model says when its list
// changed.
//
// Where each part lives: gallery_screen.cpp (building the screen, the commands, following the
// model), thumbnails.cpp (the thumbnails' views, only those near what is visible),
// gallery_layout.h (where everything stands).
class GalleryScreen : public ui::ViewController {
public:
    // How long the deletion's notice offers to undo it.
    static constexpr double kUndoSeconds = 5;

    // The model must outlive the screen and the deletion's notice, which stays for its seconds
    // even when the screen goes.
    GalleryScreen(ui::Application& application, GalleryModel& model);
    ~GalleryScreen() override;

    void loadView() override;

    // --- Commands: the buttons and a tap on a thumbnail call them ---
    void closeGallery();   // "Malen"
    void createArtwork();  // "Neu"
    void copyCurrent();    // "Kopie"
    // "Löschen": the current artwork goes at once, and a notice offers for kUndoSeconds to bring
    // it back; if the time passes untouched, the model forgets it for good.
    void deleteCurrent();
    void exportCurrent();  // "Export"
    void playTimelapse();  // "Zeitraffer"
    void open(int position);

    // --- What the screen shows ---
    // How far the thumbnails are scrolled up, from 0 to maxScrollOffset().
    float scrollOffset() const;
    float maxScrollOffset() const;
    bool isScrolling() const;
    // The positions whose thumbnails show between the bars, in order.
    std::vector<int> visiblePositions() const;
    // The positions that have a thumbnail view: the visible ones and a row either side.
    std::vector<int> shownPositions() const;
    // A thumbnail's frame on screen at the current scroll (it may lie outside the screen).
    ui::Rect thumbnailFrame(int position) const;
    // The view of a position's thumbnail, or null while the position is not shown.
    const ui::GridView* thumbnailView(int position) const;
    int thumbnailViewCount() const { return m_thumbnails ? m_thumbnails->viewCount() : 0; }
    // The frame around the current artwork's thumbnail, hidden (alpha 0) when there is none.
    const ui::View& currentMark() const { return *m_currentMark; }
    // "Noch keine Bilder", hidden (alpha 0) while there are artworks.
    const ui::Label& emptyNote() const { return *m_emptyNote; }
    const ui::ScrollView& scrollView() const { return *m_scroll; }
    // A bar's button by its identifier (gallery_timelapse, gallery_paint, gallery_new,
    // gallery_copy, gallery_delete, gallery_export); null for an unknown one.
    const ui::Button* button(std::string_view identifier) const;

private:
    void addTopBar();
    void addThumbnails();
    void addBottomBar();
    void addEmptyNote();
    ui::Button& addButton(ui::View& bar, ui::Rect frame, std::string_view title,
                          const char* identifier, void (GalleryScreen::*command)());

    // The model changed: the count, the current artwork or a thumbnail.
    void modelChanged();
    // Gives views to the positions near the visible stretch (asking again for every one's cells
    // when askAgain) and takes them from the others.
    void placeThumbnails(bool askAgain);
    void placeCurrentMark();
    void thumbnailTapped(ui::Point content);

    ui::Application& m_application;
    GalleryModel& m_model;

    ui::View* m_root = nullptr;
    ui::ScrollView* m_scroll = nullptr;
    ui::View* m_currentMark = nullptr;
    ui::Label* m_emptyNote = nullptr;
    std::vector<ui::Button*> m_buttons;
    std::optional<Thumbnails> m_thumbnails;
};

}  // namespace gallery
