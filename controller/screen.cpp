/*
 * Lays out the screen and runs what lies around the canvas: toolbar, option buttons, colour picker
 * and the new-artwork question. Loading sets the measures and the start colour first, because the
 * grid and the picker are built from them, and applies the zoom last. Toolbar items and option
 * buttons call the controller's commands, which show or hide views through animated transitions on
 * the main view. The tool mode is shared with the touch handling, and an option group sets it only
 * when its transition ends.
 */
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "controller/palette.h"
#include "controller/vorlaneViewController.h"
#include "platform/gesture.h"

namespace {

constexpr double kOptionsDuration = 0.25;
constexpr ui::Point kHiddenOptionCenter{160, 470};

}  // namespace

vorlaneViewController::vorlaneViewController(ui::Application& application)
    : m_application(application) {}

void vorlaneViewController::loadView() {
    width = 40;
    height = 60;
    // The scale is the size of a cell in the canvas's own coordinates, while the zoom goes into
    // the canvas's transform, so magnifying leaves the cell frames alone.
    scale = 1.0;
    zoom = 7.0;
    lastScale = 1.0;
    paletteColMarker = 128;
    // The marking walk takes a count of 1 as its outermost visit and finishes when the count is
    // back at 0, so it has to start from 0.
    threads = 0;
    paintMode = 0;
    currentColor = ui::Color::rgb(238.0f / 255.0f, 0.0f, 22.0f / 255.0f, 1.0f);
    // Seconds since 1970, the fraction dropped, as the seed of the texture's random numbers.
    srandom(static_cast<unsigned int>(static_cast<std::uint32_t>(std::time(nullptr))));
    m_application.setStatusBarHidden(true, 1);
    m_application.setIdleTimerDisabled(true);

    auto root = std::make_unique<ui::View>(m_application.applicationFrame());
    // The plain pointer is taken before setView receives the ownership; after the move, root is
    // null.
    main = root.get();
    main->setBackgroundColor(ui::Color::grayColor());
    main->setUserInteractionEnabled(true);
    main->setMultipleTouchEnabled(true);
    setView(std::move(root));
    main->addGestureRecognizer(std::make_unique<ui::PinchGestureRecognizer>(
        [this](ui::PinchGestureRecognizer& recognizer) { Perform_Pinch(recognizer); }));

    buildGrid();

    colorPicker = &main->addSubview(std::make_unique<ui::View>(ui::Rect{0, 0, 320, 480}));
    colorPicker->setBackgroundColor(ui::Color::blackColor());
    colorPicker->setAlpha(0);
    paletteCurrentColor =
        &colorPicker->addSubview(std::make_unique<ui::View>(ui::Rect{10, 10, 300, 90}));
    paletteCurrentColor->setBackgroundColor(currentColor);
    // The image's 320 x 340 points make 16 columns and 17 rows of 20 points, the fields
    // palettePick works with.
    palette = &colorPicker->addSubview(std::make_unique<ui::ImageView>(ui::Rect{0, 110, 320, 340}));
    palette->setImage(m_application.images().imageNamed("palette.png"));
    // The marker starts one point left of and above its 20-point field. Field 128 is column 0, row
    // 8, which gives x = -1 and y = 8 * 20 + 109 = 269.
    const int markerX = paletteColMarker % 16 * 20 - 1;
    const int markerY = paletteColMarker / 16 * 20 + 109;
    paletteColorMarker = &colorPicker->addSubview(std::make_unique<ui::ImageView>(
        ui::Rect{static_cast<float>(markerX), static_cast<float>(markerY), 24, 24}));
    paletteColorMarker->setImage(m_application.images().imageNamed("colorpicker.png"));

    addOptionButtons();
    addToolbar();

    // At a zoom of 7 the 40 x 60 canvas appears as 280 x 420 points.
    canvas->setTransform(
        ui::Transform::makeScale(static_cast<float>(zoom), static_cast<float>(zoom)));
}

// The name serves both as the image's file name without its ending and as the button's identifier.
// The main view owns the button, so the returned pointer must not be deleted.
ui::Button* vorlaneViewController::addOptionButton(const char* name,
                                                   void (vorlaneViewController::*action)()) {
    auto image = m_application.images().imageNamed(std::string(name) + ".png");
    auto& button = main->addSubview(std::make_unique<ui::Button>(ui::Rect{160, 470, 53, 53}));
    button.setBackgroundImage(std::move(image), ui::ControlState::normal);
    button.addTarget([this, action] { (this->*action)(); }, ui::ControlEvent::touchUpInside);
    button.setIdentifier(name);
    return &button;
}

void vorlaneViewController::addOptionButtons() {
    icon_3d = addOptionButton("icon_3d", &vorlaneViewController::do_3d);
    icon_textur = addOptionButton("icon_textur", &vorlaneViewController::do_textur);
    icon_floodfill = addOptionButton("icon_floodfill", &vorlaneViewController::do_floodfill);
    // The draw and erase buttons only close the options, since opening their group already selects
    // their tool. The other buttons choose a tool or start the new-artwork question.
    icon_draw = addOptionButton("icon_draw", &vorlaneViewController::hideAllOptions);
    icon_line = addOptionButton("icon_line", &vorlaneViewController::do_line);
    icon_outline = addOptionButton("icon_outline", &vorlaneViewController::do_outline);
    icon_erase = addOptionButton("icon_erase", &vorlaneViewController::hideAllOptions);
    icon_erase_all = addOptionButton("icon_erase_all", &vorlaneViewController::do_new);
}

void vorlaneViewController::addToolbar() {
    auto& toolbar = main->addSubview(std::make_unique<ui::Toolbar>(ui::Rect{0, 450, 320, 30}));
    toolbar.setBarStyle(ui::BarStyle::black);
    // Each item's handler holds its own copy of the member pointer, so it does not depend on this
    // function's locals after the return.
    auto item = [this](const char* image, void (vorlaneViewController::*action)()) {
        return ui::BarButtonItem::withImage(m_application.images().imageNamed(image),
                                            [this, action] { (this->*action)(); });
    };
    // Created in this order, placed in the order of the list below.
    auto brush = item("icon_pinsel.png", &vorlaneViewController::do_paint);
    auto rubber = item("icon_rubber.png", &vorlaneViewController::do_rubber);
    auto fill = item("icon_fill.png", &vorlaneViewController::do_fill);
    auto paletteItem = item("icon_palette.png", &vorlaneViewController::do_palette);
    auto eyedropper = item("icon_colorpicker.png", &vorlaneViewController::do_getcolor);
    auto zoom11 = item("icon_zoom11.png", &vorlaneViewController::do_zoom11);
    auto undo = item("icon_back.png", &vorlaneViewController::do_back);
    auto space = ui::BarButtonItem::flexibleSpace();
    // The items are moved in one at a time because a unique_ptr cannot be copied out of an
    // initializer list.
    std::vector<std::unique_ptr<ui::BarButtonItem>> items;
    items.push_back(std::move(brush));
    items.push_back(std::move(rubber));
    items.push_back(std::move(fill));
    items.push_back(std::move(zoom11));
    items.push_back(std::move(undo));
    // The flexible space takes up the free width, which sets the eyedropper and the palette apart
    // at the right end.
    items.push_back(std::move(space));
    items.push_back(std::move(eyedropper));
    items.push_back(std::move(paletteItem));
    toolbar.setItems(std::move(items));
}

void vorlaneViewController::transitionOnMain(double duration,
                                             const std::function<void()>& animations,
                                             std::function<void(bool)> completion) {
    m_application.transitionWithView(*main, duration, 0, animations, std::move(completion));
}

// --- Option buttons ---

void vorlaneViewController::hideAllOptions() {
    // All eight buttons must exist by now. They gather at one point, from which the next group
    // moves out to its places; the tool mode stays as it is.
    transitionOnMain(
        kOptionsDuration,
        [this] {
            for (ui::Button* button : {icon_3d, icon_textur, icon_floodfill, icon_draw, icon_line,
                                       icon_outline, icon_erase, icon_erase_all}) {
                button->setAlpha(0);
                button->setCenter(kHiddenOptionCenter);
            }
        },
        [](bool) {});
}

// Fades the group's buttons in at their places, one by one in the order given, and chooses the
// group's tool when the transition ends, whatever the tool is by then.
void vorlaneViewController::showOptionGroup(std::vector<OptionPlace> places, int mode) {
    // The list is captured by reference, so the animations have to run before this call returns.
    // The completion carries its own copy of the mode and may run later.
    transitionOnMain(
        kOptionsDuration,
        [&places] {
            for (const auto& [button, center] : places) {
                button->setAlpha(1);
                button->setCenter(center);
            }
        },
        [this, mode](bool) { paintMode = mode; });
}

void vorlaneViewController::showDrawOptions() {
    showOptionGroup({{icon_draw, {100, 400}}, {icon_line, {160, 400}}, {icon_outline, {220, 400}}},
                    kDraw);
}

void vorlaneViewController::showRubberOptions() {
    showOptionGroup({{icon_erase, {140, 400}}, {icon_erase_all, {200, 400}}}, kRubber);
}

// do_fill opens this group without chooseTool, so the remembered previous tool stays unchanged,
// and flood fill becomes the mode only at the end of the transition.
void vorlaneViewController::showFillOptions() {
    showOptionGroup(
        {{icon_3d, {220, 400}}, {icon_textur, {160, 400}}, {icon_floodfill, {100, 400}}},
        kFloodFill);
}

// --- Colour picker ---

void vorlaneViewController::openColorPicker() {
    // Only the picker's opacity changes here. The callers set the tool mode themselves, and
    // touches are routed to the palette by that mode, not by the opacity.
    transitionOnMain(
        kOptionsDuration, [this] { colorPicker->setAlpha(1); }, [](bool) {});
}

void vorlaneViewController::closeColorPicker() {
    transitionOnMain(
        kOptionsDuration, [this] { colorPicker->setAlpha(0); }, [](bool) {});
}

// Turns a position into a palette field, makes its colour the current one and moves the marker
// there. For (50, 275) the values are 2.5 and 8.25, so column 2, row 8, entry 130 and a marker at
// (39, 269).
void vorlaneViewController::palettePick(ui::Point position) {
    const float columnValue = position.x / 20.0f;
    const float rowValue = (position.y - 110.0f) / 20.0f;
    // Out of range (or not a number): nothing to pick, and no float-to-int conversion to risk.
    if (!(columnValue > -1.0f && columnValue < 16.0f && rowValue > -1.0f && rowValue < 17.0f)) {
        return;
    }
    // The conversion truncates towards zero, so a value between -1 and 0 still counts as the first
    // column or row: x = -10 gives -0.5 and then column 0.
    const int column = static_cast<int>(columnValue);
    const int row = static_cast<int>(rowValue);
    if (column < 0 || column > 15 || row < 0 || row > 16) {
        return;
    }
    // The largest index is 16 * 16 + 15 = 271, so the table needs at least 272 entries.
    const vorlane::PaletteEntry& entry = vorlane::paletteTable[row * 16 + column];
    // The fill tools compare colours exactly, so a change in how these components are rounded
    // could stop a picked colour from matching cells already painted with it.
    currentColor = ui::Color::rgb(static_cast<float>(entry.red / 255.0),
                                  static_cast<float>(entry.green / 255.0),
                                  static_cast<float>(entry.blue / 255.0), 1.0f);
    paletteCurrentColor->setBackgroundColor(currentColor);
    paletteColorMarker->setFrame(
        {static_cast<float>(column * 20 - 1), static_cast<float>(row * 20 + 109), 24, 24});
}

// --- New artwork ---

void vorlaneViewController::do_new() {
    hideAllOptions();
    // The snapshot is taken when the question opens, before any cell is cleared, so that do_back
    // can bring the artwork back after "Ja".
    prepareBack();
    auto alert = std::make_unique<ui::AlertView>(
        "Neues Pixel Artwork", "Aktuelles Projekt löschen und neues Pixel Artwork beginnen?", this,
        "Abbrechen");
    // Added after "Abbrechen", this is the button that clickedButtonAtIndex expects at index 1.
    alert->addButtonWithTitle("Ja");
    alert->setDelegate(this);
    m_application.showAlert(std::move(alert));
}

void vorlaneViewController::clickedButtonAtIndex(ui::AlertView&, int buttonIndex) {
    if (buttonIndex == 1) {
        // Clearing through setCellColor counts a change only for cells that were not clear
        // already, so an empty artwork adds none.
        for (int i = 0; i < width * height; ++i) {
            setCellColor(i, ui::Color::clearColor());
        }
        paintMode = kDraw;
        // Centre and zoom return to the values set at loading, replacing whatever panning and
        // pinching had made of them.
        canvas->setCenter({160, 225});
        canvas->setTransform(ui::Transform::makeScale(7.0f, 7.0f));
    } else {
        // Any other answer keeps the artwork and the view, but still leaves the rubber for the
        // draw tool.
        paintMode = kDraw;
    }
}
