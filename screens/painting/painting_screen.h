#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "artwork/artwork.h"
#include "artwork/region_walk.h"
#include "platform/alert.h"
#include "platform/application.h"
#include "platform/color.h"
#include "platform/controls.h"
#include "platform/gesture.h"
#include "platform/grid_view.h"
#include "platform/view_controller.h"
#include "screens/painting/tool.h"

namespace painting {

// The painting screen: the artwork shown large on a grey background, the toolbar, the option
// buttons above it, the colour picker and the new-artwork question. It holds views and calls the
// artwork's commands; the artwork itself is a model it is given.
//
// Where each part lives: painting_screen.cpp (building the screen, what it shows of the
// artwork), touches.cpp (what a touch on the artwork does with each tool), tool_commands.cpp
// (choosing tools, undo, the new-artwork question), option_buttons.cpp, color_picker.cpp,
// eyedropper.cpp and navigation.cpp (zoom and pan).
class PaintingScreen : public ui::ViewController,
                       public ui::AlertViewDelegate,
                       private artwork::CellListener {
public:
    // The artwork's cells are shown in cells of this side, in points, before the zoom.
    static constexpr float kCellSide = 1.0f;
    static constexpr float kStartZoom = 7.0f;
    static constexpr ui::Point kCanvasHome{160, 225};
    // The palette entry the picker's marker frames at start.
    static constexpr int kStartPaletteEntry = 128;

    PaintingScreen(ui::Application& application, artwork::Artwork& artwork);
    ~PaintingScreen() override;

    void loadView() override;

    // --- Commands: the toolbar's items, the option buttons and the keys call them ---
    void chooseBrush();  // draw, and the draw options
    void chooseLine();
    void chooseRubber();  // rubber, and the rubber options
    void chooseOutline();
    void chooseTexture();
    void chooseBevel();
    void chooseFloodFill();
    void chooseEyedropper();
    // The fill item: the fill options, or, while the colour picker is open, only closes the
    // option buttons.
    void fillItem();
    void toggleColorPicker();
    void zoomToActualSize();
    // Back to the zoom and place the screen starts with, moving there as 1:1 does.
    void zoomToStartView();
    void undo();
    void askForNewArtwork();
    // Told when the new-artwork question is answered "Ja", before the cells are cleared, so that
    // whoever keeps the artworks can begin a new one.
    void setNewArtworkHandler(std::function<void()> handler) {
        m_newArtworkHandler = std::move(handler);
    }
    void hideOptionButtons();
    void showDrawOptions();
    void showRubberOptions();
    void showFillOptions();

    // Navigation. A zoom step multiplies the artwork's zoom by the factor about its centre;
    // a zoom that would be 0, infinite or not a number is left out.
    void zoomBy(float factor);
    // Sets the zoom's size, a mirrored zoom staying mirrored; a size of 0, infinity or NaN is
    // left out.
    void zoomTo(float zoom);
    // One whole pinch by the scale, in the steps a pinch of two fingers takes from its start.
    void pinchBy(float scale);
    // Moves the artwork's centre by the distance a point moved on screen, from one position to
    // the next, in double precision as the three-finger pan does.
    void panBy(ui::Point from, ui::Point to);

    // --- What the screen shows ---
    const artwork::Artwork& artwork() const { return m_artwork; }
    Tool tool() const { return m_tool; }
    // The tool before the last tool command or the opening of the colour picker.
    Tool previousTool() const { return m_previousTool; }
    const ui::Color& drawingColor() const { return m_drawingColor; }
    // The colour of the cell under the finger at the last touch event on the artwork.
    const std::optional<ui::Color>& colorUnderFinger() const { return m_colorUnderFinger; }
    // Where the last stroke step ended, in the artwork's points: the next line starts there.
    ui::Point previousTouch() const { return m_previousTouch; }
    const artwork::MarkingWalk& markingWalk() const { return m_markingWalk; }
    // The pinch's scale at its last step (1 between pinches).
    double lastPinchScale() const { return m_lastPinchScale; }

    const ui::View& root() const { return *m_root; }
    const ui::GridView& canvas() const { return *m_canvas; }
    const ui::View& colorPicker() const { return *m_colorPicker; }
    const ui::View& pickerColorSample() const { return *m_pickerColorSample; }
    const ui::ImageView& palette() const { return *m_palette; }
    const ui::ImageView& paletteMarker() const { return *m_paletteMarker; }
    // An option button by its name (icon_line, icon_erase_all, ...); null for an unknown name.
    const ui::Button* optionButton(std::string_view name) const;
    // Every option button, in the order they were made.
    std::vector<const ui::Button*> optionButtons() const;

    // The new-artwork question's answer.
    void clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;

    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

private:
    struct OptionButtons {
        ui::Button* bevel = nullptr;
        ui::Button* texture = nullptr;
        ui::Button* floodFill = nullptr;
        ui::Button* draw = nullptr;
        ui::Button* line = nullptr;
        ui::Button* outline = nullptr;
        ui::Button* rubber = nullptr;
        ui::Button* newArtwork = nullptr;
    };
    using Command = void (PaintingScreen::*)();
    using OptionPlace = std::pair<ui::Button*, ui::Point>;

    // artwork::CellListener
    void cellChanged(int index) override;

    // Building the screen (painting_screen.cpp)
    void addCanvas();
    void addColorPicker();
    void addOptionButtons();
    void addToolbar();
    ui::Button* addOptionButton(const char* name, Command action);
    std::array<ui::Button*, 8> allOptionButtons() const;
    void transitionOnRoot(double duration, const std::function<void()>& animations,
                          std::function<void(bool)> completion);

    // Tools (tool_commands.cpp, touches.cpp, eyedropper.cpp, color_picker.cpp)
    void chooseTool(Tool tool, Command showOptions = nullptr);
    void paintAt(int column, int row, ui::Point position);
    void takeColorUnderFinger();
    void openColorPicker();
    void closeColorPicker();
    void pickFromPalette(ui::Point position);
    void showOptionGroup(std::vector<OptionPlace> places, Tool tool);

    // Navigation (navigation.cpp)
    void pinchChanged(const ui::PinchGestureRecognizer& recognizer);
    void panStart(ui::Point position);
    void panStep(ui::Point position);

    ui::Application& m_application;
    artwork::Artwork& m_artwork;

    ui::View* m_root = nullptr;
    ui::GridView* m_canvas = nullptr;
    ui::View* m_colorPicker = nullptr;
    ui::View* m_pickerColorSample = nullptr;
    ui::ImageView* m_palette = nullptr;
    ui::ImageView* m_paletteMarker = nullptr;
    OptionButtons m_buttons;

    Tool m_tool = Tool::draw;
    Tool m_previousTool = Tool::draw;
    ui::Color m_drawingColor;
    std::optional<ui::Color> m_colorUnderFinger;
    ui::Point m_previousTouch;
    artwork::MarkingWalk m_markingWalk;
    double m_lastPinchScale = 1.0;
    ui::Point m_panFrom;  // the three-finger pan's touch at its last step
    std::function<void()> m_newArtworkHandler;

    // Tests set up states that a user reaches only by long ways, and break them on purpose.
    friend class PaintingScreenProbe;
};

}  // namespace painting
