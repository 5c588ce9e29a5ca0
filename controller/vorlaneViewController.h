#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/alert.h"
#include "platform/application.h"
#include "platform/color.h"
#include "platform/controls.h"
#include "platform/gesture.h"
#include "platform/view_controller.h"

// The painting program: the artwork grid, the painting operations, the interaction and the
// screen. The method bodies are split by concern: grid.cpp (cells, colours, undo), painting.cpp
// (lines and region fills), interaction.cpp (tools, touches, zoom and pan) and screen.cpp (layout,
// option buttons, colour picker, new-artwork question).
//
// The state is public so that tools and tests can read it; only this class changes it.
class vorlaneViewController : public ui::ViewController, public ui::AlertViewDelegate {
public:
    // Tool modes.
    static constexpr int kDraw = 0;
    static constexpr int kRubber = 1;
    static constexpr int kOutline = 2;
    static constexpr int kTexture = 3;
    static constexpr int k3D = 4;
    static constexpr int kFloodFill = 5;
    static constexpr int kLine = 6;
    static constexpr int kEyedropper = 98;
    static constexpr int kColorPicker = 99;

    explicit vorlaneViewController(ui::Application& application);

    // --- Screen (screen.cpp) ---
    void loadView() override;
    void hideAllOptions();
    void showDrawOptions();
    void showRubberOptions();
    void showFillOptions();
    void do_new();
    void clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;

    // --- Grid and undo (grid.cpp) ---
    void prepareBack();
    void do_back();
    // The cell colours in cell-index order.
    std::vector<ui::Color> artwork() const;
    // Shows width x height colours in cell-index order, as the artwork of the last session is
    // shown at start: the undo snapshot stays as it is. Throws std::invalid_argument for any other
    // number of colours.
    void showArtwork(std::span<const ui::Color> colors);
    // Replaces the artwork as one undoable step, as the answer "Ja" does: the snapshot first.
    void openArtwork(std::span<const ui::Color> colors);

    // --- Painting (painting.cpp) ---
    void line(int line, int ycoord_alt, int xcoord, int ycoord, ui::Color col);
    void thread_floodfill(int xcoord, int ycoord);
    void thread_outline(int xcoord, int ycoord);
    void thread_fill3d(int xcoord, int ycoord);
    void thread_textur(int xcoord, int ycoord);

    // --- Interaction (interaction.cpp) ---
    void do_paint();
    void do_line();
    void do_rubber();
    void do_outline();
    void do_textur();
    void do_3d();
    void do_floodfill();
    void do_getcolor();
    void do_fill();
    void do_palette();
    void do_zoom11();
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void Perform_Pinch(const ui::PinchGestureRecognizer& recognizer);
    // The pan's two steps, given the pan touch's position in the view it began in: the first
    // remembers it, each next one moves the canvas's centre by the difference.
    void panStart(ui::Point position);
    void panStep(ui::Point position);

    // --- Views (owned by their parents; main by this controller) ---
    ui::View* main = nullptr;
    ui::View* canvas = nullptr;
    ui::View* colorPicker = nullptr;
    ui::View* paletteCurrentColor = nullptr;
    ui::ImageView* palette = nullptr;
    ui::ImageView* paletteColorMarker = nullptr;
    ui::Button* icon_3d = nullptr;
    ui::Button* icon_textur = nullptr;
    ui::Button* icon_floodfill = nullptr;
    ui::Button* icon_draw = nullptr;
    ui::Button* icon_line = nullptr;
    ui::Button* icon_outline = nullptr;
    ui::Button* icon_erase = nullptr;
    ui::Button* icon_erase_all = nullptr;

    // --- Artwork ---
    int width = 0;
    int height = 0;
    double scale = 0;
    std::vector<ui::ImageView*> pixel;  // the cells, in cell-index order
    std::vector<char> maske;            // '1' marks a cell of the last outlined or bevelled region
    std::vector<ui::Color> back;        // the undo snapshot, empty until the first one
    // Counts the changes to a cell's colour, so that whoever keeps the artwork sees that it
    // changed (app/ saves it) without this class knowing where it is kept.
    std::uint64_t artworkChanges = 0;
    ui::Color currentColor;
    std::optional<ui::Color> tempColor;
    int threads = 0;

    // --- Interaction state ---
    int paintMode = 0;
    int lastPaintMode = 0;
    ui::Point alt;
    double zoom = 0;
    double lastScale = 0;
    double dragX = 0;
    double dragY = 0;
    int paletteColMarker = 0;

private:
    // Cells
    void buildGrid();
    int cellIndex(int column, int row) const { return column + row * width; }
    bool isInGrid(int column, int row) const;
    const ui::Color& cellColor(int index) const { return pixel[index]->backgroundColor(); }
    void setCellColor(int index, const ui::Color& color) {
        if (!(cellColor(index) == color)) {
            ++artworkChanges;
        }
        pixel[index]->setBackgroundColor(color);
    }
    void resetMask();
    bool isMarked(int index) const { return maske[static_cast<std::size_t>(index)] == '1'; }
    bool isUnmarked(int index) const { return maske[static_cast<std::size_t>(index)] == '0'; }

    // Region walks, carrying the cell index
    void floodfillVisit(int n);
    void markingVisit(int n, void (vorlaneViewController::*finish)());
    void texturVisit(int n);
    // Visits the right, left, lower and upper neighbour, in that order, bounded by the cell
    // index alone: a region continues from the end of one row to the start of the next.
    template <class Visit>
    void forEachNeighbour(int n, Visit visit) {
        const int cells = width * height;
        if (n + 1 < cells) {
            visit(n + 1);
        }
        if (n - 1 >= 0) {
            visit(n - 1);
        }
        if (n + width < cells) {
            visit(n + width);
        }
        if (n - width >= 0) {
            visit(n - width);
        }
    }
    void markCell(int n);
    template <class Visit>
    void forEachMarkedCell(Visit visit);
    void finishOutline();
    void finishFill3d();

    // Tools and touches
    void chooseTool(int mode, void (vorlaneViewController::*showOptions)() = nullptr);
    void palettePick(ui::Point position);
    void openColorPicker();
    void closeColorPicker();
    using OptionPlace = std::pair<ui::Button*, ui::Point>;
    void showOptionGroup(std::vector<OptionPlace> places, int mode);
    void addOptionButtons();
    void addToolbar();
    ui::Button* addOptionButton(const char* name, void (vorlaneViewController::*action)());
    void transitionOnMain(double duration, const std::function<void()>& animations,
                          std::function<void(bool)> completion);

    ui::Application& m_application;
    ui::Color m_walkStartColor;         // the start cell's colour, read by the outermost visit
    std::vector<char> m_texturedCells;  // cells recoloured by the running texture walk
};
