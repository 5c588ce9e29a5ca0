/*
 * Builds the gallery from views and keeps them in step with the model. loadView() sets up the
 * scrolling thumbnails, a note for the empty list and two bars, then modelChanged() fills them;
 * later the model's change handler leads there again. Scrolling takes a shorter path that only
 * moves thumbnail views to other positions. Buttons and taps end in command methods, which pass
 * the wish to the model and change no gallery view themselves. The view tree owns the views, and
 * the pointers kept here only refer to them.
 */
#include "screens/gallery/gallery_screen.h"

#include <string>

#include "texts/texts.h"

namespace gallery {

namespace {

constexpr ui::Color kBackground = ui::Color::grey(0.2f, 1);
constexpr ui::Color kBarColor = ui::Color::grey(0.09f, 1);
constexpr ui::Color kTitleColor = ui::Color::whiteColor();
constexpr ui::Color kButtonColor = ui::Color::rgb(0.45f, 0.75f, 1, 1);
constexpr ui::Color kEmptyNoteColor = ui::Color::grey(0.7f, 1);
constexpr ui::Color kCurrentMarkColor = ui::Color::rgb(0.45f, 0.75f, 1, 1);
// How far the current artwork's frame stands out of its thumbnail, in points.
constexpr float kCurrentMarkWidth = 3;

constexpr ui::TextStyle kTitleStyle{17, kTitleColor, true};
constexpr ui::TextStyle kButtonStyle{17, kButtonColor, false};
constexpr ui::TextStyle kEmptyNoteStyle{17, kEmptyNoteColor, false};

// Spells out the half-open range as a list: first 3 and end 6 give 3, 4, 5, and equal bounds give
// an empty list.
std::vector<int> positionsIn(layout::Positions positions) {
    std::vector<int> all;
    for (int position = positions.first; position < positions.end; ++position) {
        all.push_back(position);
    }
    return all;
}

}  // namespace

// The handler is set before any view exists, so a change reported before loadView() must do no
// harm; modelChanged() returns early then.
GalleryScreen::GalleryScreen(ui::Application& application, GalleryModel& model)
    : m_application(application), m_model(model) {
    m_model.setChangeHandler([this] { modelChanged(); });
}

// The model outlives the screen and its handler holds this, so it is emptied here; otherwise the
// next change would call into a destroyed screen.
GalleryScreen::~GalleryScreen() {
    m_model.setChangeHandler({});
}

void GalleryScreen::loadView() {
    auto root = std::make_unique<ui::View>(m_application.applicationFrame());
    m_root = root.get();
    m_root->setBackgroundColor(kBackground);
    setView(std::move(root));
    // The bars come after the thumbnails: they cover what scrolls out between them.
    addThumbnails();
    addEmptyNote();
    addTopBar();
    addBottomBar();
    // Last, because it uses the scroll view, the thumbnails, the mark and the note, which the
    // calls above create.
    modelChanged();
}

// --- Building the screen ----------------------------------------------------------------------

void GalleryScreen::addThumbnails() {
    m_scroll =
        &m_root->addSubview(std::make_unique<ui::ScrollView>(m_application, layout::kScrollArea));
    // Scrolling changes no artwork, so thumbnails that stay shown keep their cells and only newly
    // reached positions ask the model.
    m_scroll->setScrollHandler([this] { placeThumbnails(false); });
    m_scroll->setTapHandler([this](ui::Point content) { thumbnailTapped(content); });
    ui::View& content = m_scroll->contentView();
    // Beneath the thumbnails, so that only its edge shows around the current one.
    m_currentMark = &content.addSubview(std::make_unique<ui::View>(ui::Rect{}));
    m_currentMark->setBackgroundColor(kCurrentMarkColor);
    m_currentMark->setAlpha(0);
    m_thumbnails.emplace(m_model, content);
}

void GalleryScreen::addEmptyNote() {
    const ui::Rect area = layout::kScrollArea;
    m_emptyNote = &m_root->addSubview(std::make_unique<ui::Label>(
        ui::Rect{area.x, area.y + area.height / 2 - 22, area.width, 44}));
    m_emptyNote->setText(std::string(texts::kGalleryEmpty));
    m_emptyNote->setStyle(kEmptyNoteStyle);
    m_emptyNote->setAlpha(0);
}

void GalleryScreen::addTopBar() {
    auto& bar = m_root->addSubview(std::make_unique<ui::View>(layout::kTopBar));
    bar.setBackgroundColor(kBarColor);
    // The title stays centred; "Zeitraffer" takes 69 of its button's 100 points, so that it
    // keeps clear of the edges.
    auto& title =
        bar.addSubview(std::make_unique<ui::Label>(ui::Rect{100, 0, 120, layout::kBarHeight}));
    title.setText(std::string(texts::kGalleryTitle));
    title.setStyle(kTitleStyle);
    addButton(bar, {0, 0, 100, layout::kBarHeight}, texts::kGalleryTimelapse, "gallery_timelapse",
              &GalleryScreen::playTimelapse);
    addButton(bar, {layout::kScreenWidth - 80, 0, 80, layout::kBarHeight}, texts::kGalleryPaint,
              "gallery_paint", &GalleryScreen::closeGallery);
}

void GalleryScreen::addBottomBar() {
    auto& bar = m_root->addSubview(std::make_unique<ui::View>(layout::kBottomBar));
    bar.setBackgroundColor(kBarColor);
    struct Entry {
        std::string_view title;
        const char* identifier;
        void (GalleryScreen::*command)();
    };
    const Entry entries[] = {
        {texts::kGalleryNew, "gallery_new", &GalleryScreen::createArtwork},
        {texts::kGalleryCopy, "gallery_copy", &GalleryScreen::copyCurrent},
        {texts::kGalleryDelete, "gallery_delete", &GalleryScreen::deleteCurrent},
        {texts::kGalleryExport, "gallery_export", &GalleryScreen::exportCurrent},
    };
    // Four entries share the 320 points: 80 each, at x = 0, 80, 160 and 240. Another entry would
    // narrow them all.
    const float width = layout::kScreenWidth / static_cast<float>(std::size(entries));
    float x = 0;
    for (const Entry& entry : entries) {
        addButton(bar, {x, 0, width, layout::kBarHeight}, entry.title, entry.identifier,
                  entry.command);
        x += width;
    }
}

// The bar owns the button; m_buttons keeps a plain pointer to it so that button() can find it by
// its identifier.
ui::Button& GalleryScreen::addButton(ui::View& bar, ui::Rect frame, std::string_view title,
                                     const char* identifier, void (GalleryScreen::*command)()) {
    auto& button = bar.addSubview(std::make_unique<ui::Button>(frame));
    button.setTitle(std::string(title), kButtonStyle);
    button.setIdentifier(identifier);
    button.addTarget([this, command] { (this->*command)(); });
    m_buttons.push_back(&button);
    return button;
}

// --- Following the model ----------------------------------------------------------------------

void GalleryScreen::modelChanged() {
    if (m_scroll == nullptr) {
        return;  // built later, from the model as it is then
    }
    const int count = m_model.count();
    // Keeps the offset within the new height, which may place the thumbnails once already.
    m_scroll->setContentHeight(layout::contentHeight(count));
    // Asks for the cells again even if the new height has just placed the thumbnails through the
    // scroll handler, since that path keeps the cells of positions already shown.
    placeThumbnails(true);
    placeCurrentMark();
    m_emptyNote->setAlpha(count == 0 ? 1 : 0);
}

// Turns the scroll offset into the range of positions that get views. With enough artworks, offset
// 300 gives top = 300 - 140 = 160: row 0 ends at 140 and stays out, row 1 begins at 160 and comes
// in, so the views start at position 3, one row before the first that shows. positionsMeeting()
// clamps to the list, so the margin may reach past either end.
void GalleryScreen::placeThumbnails(bool askAgain) {
    // A row above and below what shows, so that a row scrolling in has its cells already.
    const float top = m_scroll->contentOffset() - layout::kRowPitch;
    const float bottom = m_scroll->contentOffset() + layout::kScrollArea.height + layout::kRowPitch;
    const layout::Positions positions = layout::positionsMeeting(top, bottom, m_model.count());
    if (askAgain) {
        m_thumbnails->reload(positions);
    } else {
        m_thumbnails->show(positions);
    }
}

// Position 4 stands at (120, 160) and measures 80 x 120, so its mark is put at (117, 157) with 86
// x 126. A position outside the list, such as -1 for none, hides the mark and leaves its frame as
// it was.
void GalleryScreen::placeCurrentMark() {
    const int current = m_model.currentPosition();
    if (current < 0 || current >= m_model.count()) {
        m_currentMark->setAlpha(0);
        return;
    }
    const ui::Rect thumbnail = layout::thumbnailFrame(current);
    const float w = kCurrentMarkWidth;
    m_currentMark->setFrame(
        {thumbnail.x - w, thumbnail.y - w, thumbnail.width + 2 * w, thumbnail.height + 2 * w});
    m_currentMark->setAlpha(1);
}

// The point is in the content's coordinates, so the scroll offset needs no correction here. A tap
// in a gap yields -1 and does nothing.
void GalleryScreen::thumbnailTapped(ui::Point content) {
    const int position = layout::positionAt(content, m_model.count());
    if (position >= 0) {
        open(position);
    }
}

// --- Commands -----------------------------------------------------------------------------------

void GalleryScreen::closeGallery() {
    m_model.closeGallery();
}

void GalleryScreen::createArtwork() {
    m_model.createArtwork();
}

void GalleryScreen::copyCurrent() {
    m_model.copyCurrent();
}

void GalleryScreen::deleteCurrent() {
    if (m_model.currentPosition() < 0) {
        return;  // nothing to delete, and nothing to offer back
    }
    m_model.deleteCurrent();
    // The notice may outlast the screen: it holds on to the model alone.
    GalleryModel* model = &m_model;
    m_application.showNotice(
        std::string(texts::kArtworkDeleted), kUndoSeconds, [model] { model->undoDelete(); },
        [model] { model->forgetDeleted(); });
}

void GalleryScreen::exportCurrent() {
    m_model.exportCurrent();
}

void GalleryScreen::playTimelapse() {
    m_model.playTimelapse();
}

void GalleryScreen::open(int position) {
    if (position >= 0 && position < m_model.count()) {
        m_model.open(position);
    }
}

// --- What the screen shows ----------------------------------------------------------------------

float GalleryScreen::scrollOffset() const {
    return m_scroll != nullptr ? m_scroll->contentOffset() : 0;
}

float GalleryScreen::maxScrollOffset() const {
    return m_scroll != nullptr ? m_scroll->maxContentOffset() : 0;
}

bool GalleryScreen::isScrolling() const {
    return m_scroll != nullptr && (m_scroll->isDragging() || m_scroll->isDecelerating());
}

// Leaves out the extra rows of placeThumbnails(): at offset 130, row 0 still counts with its last
// 10 points, and at offset 140, where it ends, it no longer does.
std::vector<int> GalleryScreen::visiblePositions() const {
    const float top = scrollOffset();
    return positionsIn(
        layout::positionsMeeting(top, top + layout::kScrollArea.height, m_model.count()));
}

std::vector<int> GalleryScreen::shownPositions() const {
    return m_thumbnails ? positionsIn(m_thumbnails->shown()) : std::vector<int>{};
}

// From content to screen, the top bar's height is added and the offset taken off: position 4 at
// offset 100 has y = 44 + 160 - 100 = 104.
ui::Rect GalleryScreen::thumbnailFrame(int position) const {
    const ui::Rect content = layout::thumbnailFrame(position);
    const ui::Rect area = layout::kScrollArea;
    return {area.x + content.x, area.y + content.y - scrollOffset(), content.width, content.height};
}

const ui::GridView* GalleryScreen::thumbnailView(int position) const {
    return m_thumbnails ? m_thumbnails->viewOf(position) : nullptr;
}

const ui::Button* GalleryScreen::button(std::string_view identifier) const {
    for (const ui::Button* button : m_buttons) {
        if (button->identifier() == identifier) {
            return button;
        }
    }
    return nullptr;
}

}  // namespace gallery
