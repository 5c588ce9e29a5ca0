/*
 * Builds the view tree of the painting screen once, in loadView, and ties it to the artwork and to
 * the screen's commands. The root view takes ownership of the canvas, the colour picker, the
 * option buttons and the toolbar, while the screen keeps plain pointers to those it needs later.
 * Presses travel from a button or toolbar item through a stored member function pointer to a
 * command. Cell changes travel the other way, from the artwork through cellChanged to the canvas,
 * so the canvas has to exist before cells change.
 */
#include "screens/painting/painting_screen.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/gesture.h"

namespace painting {

PaintingScreen::PaintingScreen(ui::Application& application, artwork::Artwork& artwork)
    : m_application(application),
      m_artwork(artwork),
      m_drawingColor(ui::Color::rgb(238.0f / 255.0f, 0.0f, 22.0f / 255.0f, 1.0f)) {
    // Pairs with the removal in the destructor, so the artwork has to outlive this screen.
    m_artwork.addCellListener(this);
}

PaintingScreen::~PaintingScreen() {
    // Without this the artwork would go on calling a listener that no longer exists.
    m_artwork.removeCellListener(this);
}

void PaintingScreen::loadView() {
    // Seconds since 1970, the fraction dropped, as the seed of the texture's random numbers.
    srandom(static_cast<unsigned int>(static_cast<std::uint32_t>(std::time(nullptr))));
    m_application.setIdleTimerDisabled(true);

    auto root = std::make_unique<ui::View>(m_application.applicationFrame());
    // Taken before the root is moved into setView, which leaves the local pointer empty.
    m_root = root.get();
    m_root->setBackgroundColor(ui::Color::grayColor());
    m_root->setUserInteractionEnabled(true);
    m_root->setMultipleTouchEnabled(true);
    setView(std::move(root));
    m_root->addGestureRecognizer(std::make_unique<ui::PinchGestureRecognizer>(
        [this](ui::PinchGestureRecognizer& recognizer) { pinchChanged(recognizer); }));

    addCanvas();
    addColorPicker();
    addOptionButtons();
    addToolbar();
    // Needs the canvas from addCanvas. At zoom 7 the 40 x 60 cells of one point cover 280 x 420
    // points, which around the centre (160, 225) reach from y 15 to y 435, above the toolbar at
    // 450.
    m_canvas->setTransform(ui::Transform::makeScale(kStartZoom, kStartZoom));
}

void PaintingScreen::addCanvas() {
    const auto sizeOf = [](int cells) {
        return static_cast<float>(static_cast<double>(cells) * static_cast<double>(kCellSide));
    };
    m_canvas = &m_root->addSubview(std::make_unique<ui::GridView>(
        ui::Rect{0, 0, sizeOf(artwork::kColumns), sizeOf(artwork::kRows)}, artwork::kColumns,
        artwork::kRows, kCellSide));
    m_canvas->setCenter(kCanvasHome);
    m_canvas->setBackgroundColor(ui::Color::darkGrayColor());
    m_canvas->showCells(m_artwork.cells());
}

void PaintingScreen::cellChanged(int index) {
    // Only the index goes on, so one changed cell does not need the whole grid shown again.
    m_canvas->cellChanged(index);
}

void PaintingScreen::addColorPicker() {
    m_colorPicker = &m_root->addSubview(std::make_unique<ui::View>(ui::Rect{0, 0, 320, 480}));
    m_colorPicker->setBackgroundColor(ui::Color::blackColor());
    // The picker is built with the screen but starts fully transparent.
    m_colorPicker->setAlpha(0);
    m_pickerColorSample =
        &m_colorPicker->addSubview(std::make_unique<ui::View>(ui::Rect{10, 10, 300, 90}));
    m_pickerColorSample->setBackgroundColor(m_drawingColor);
    m_palette =
        &m_colorPicker->addSubview(std::make_unique<ui::ImageView>(ui::Rect{0, 110, 320, 340}));
    m_palette->setImage(m_application.images().imageNamed("palette.png"));
    // The palette has 16 entries of 20 points in a row and starts at y 110. Entry 128 is column 0,
    // row 8, so its corner is (0, 270); the marker starts one point further left and up, at (-1,
    // 269), to frame it.
    const int markerX = kStartPaletteEntry % 16 * 20 - 1;
    const int markerY = kStartPaletteEntry / 16 * 20 + 109;
    m_paletteMarker = &m_colorPicker->addSubview(std::make_unique<ui::ImageView>(
        ui::Rect{static_cast<float>(markerX), static_cast<float>(markerY), 24, 24}));
    m_paletteMarker->setImage(m_application.images().imageNamed("colorpicker.png"));
}

ui::Button* PaintingScreen::addOptionButton(const char* name, Command action) {
    auto image = m_application.images().imageNamed(std::string(name) + ".png");
    // All option buttons start with this same frame, so they lie on top of each other until they
    // are given places of their own.
    auto& button = m_root->addSubview(std::make_unique<ui::Button>(ui::Rect{160, 470, 53, 53}));
    button.setBackgroundImage(std::move(image));
    button.addTarget([this, action] { (this->*action)(); });
    // The identifier is the name without ".png"; optionButton searches for exactly this text.
    button.setIdentifier(name);
    return &button;
}

void PaintingScreen::addOptionButtons() {
    m_buttons.bevel = addOptionButton("icon_3d", &PaintingScreen::chooseBevel);
    m_buttons.texture = addOptionButton("icon_textur", &PaintingScreen::chooseTexture);
    m_buttons.floodFill = addOptionButton("icon_floodfill", &PaintingScreen::chooseFloodFill);
    // Draw, like the rubber below, only closes the options: chooseBrush and chooseRubber set the
    // tool before they show them.
    m_buttons.draw = addOptionButton("icon_draw", &PaintingScreen::hideOptionButtons);
    m_buttons.line = addOptionButton("icon_line", &PaintingScreen::chooseLine);
    m_buttons.outline = addOptionButton("icon_outline", &PaintingScreen::chooseOutline);
    m_buttons.rubber = addOptionButton("icon_erase", &PaintingScreen::hideOptionButtons);
    m_buttons.newArtwork = addOptionButton("icon_erase_all", &PaintingScreen::askForNewArtwork);
}

std::array<ui::Button*, 8> PaintingScreen::allOptionButtons() const {
    // Keep this in the order of addOptionButtons, which optionButtons promises its callers. A new
    // button also needs a larger array here and in the header. The entries are null until the
    // buttons are built.
    return {m_buttons.bevel, m_buttons.texture, m_buttons.floodFill, m_buttons.draw,
            m_buttons.line,  m_buttons.outline, m_buttons.rubber,    m_buttons.newArtwork};
}

std::vector<const ui::Button*> PaintingScreen::optionButtons() const {
    const std::array<ui::Button*, 8> buttons = allOptionButtons();
    return {buttons.begin(), buttons.end()};
}

const ui::Button* PaintingScreen::optionButton(std::string_view name) const {
    for (const ui::Button* button : optionButtons()) {
        if (button->identifier() == name) {
            return button;
        }
    }
    return nullptr;
}

void PaintingScreen::addToolbar() {
    auto& toolbar = m_root->addSubview(std::make_unique<ui::Toolbar>(ui::Rect{0, 450, 320, 30}));
    toolbar.setBarStyle(ui::BarStyle::black);
    const auto item = [this](const char* image, Command action) {
        // The inner lambda copies the action, because it is called long after this helper has gone
        // out of scope.
        return ui::BarButtonItem::withImage(m_application.images().imageNamed(image),
                                            [this, action] { (this->*action)(); });
    };
    // Created in this order, placed in the order of the list below.
    auto brush = item("icon_pinsel.png", &PaintingScreen::chooseBrush);
    auto rubber = item("icon_rubber.png", &PaintingScreen::chooseRubber);
    auto fill = item("icon_fill.png", &PaintingScreen::fillItem);
    auto paletteItem = item("icon_palette.png", &PaintingScreen::toggleColorPicker);
    auto eyedropper = item("icon_colorpicker.png", &PaintingScreen::chooseEyedropper);
    auto actualSize = item("icon_zoom11.png", &PaintingScreen::zoomToActualSize);
    auto undoItem = item("icon_back.png", &PaintingScreen::undo);
    std::vector<std::unique_ptr<ui::BarButtonItem>> items;
    items.push_back(std::move(brush));
    items.push_back(std::move(rubber));
    items.push_back(std::move(fill));
    items.push_back(std::move(actualSize));
    items.push_back(std::move(undoItem));
    // Takes up the free width, which pushes the eyedropper and the palette to the right end.
    items.push_back(ui::BarButtonItem::flexibleSpace());
    items.push_back(std::move(eyedropper));
    items.push_back(std::move(paletteItem));
    toolbar.setItems(std::move(items));
}

void PaintingScreen::transitionOnRoot(double duration, const std::function<void()>& animations,
                                      std::function<void(bool)> completion) {
    m_application.transitionWithView(*m_root, duration, animations, std::move(completion));
}

}  // namespace painting
