#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/application.h"
#include "platform/color.h"
#include "platform/controls.h"
#include "platform/display_link.h"
#include "platform/grid_view.h"
#include "platform/view_controller.h"
#include "screens/timelapse/timelapse_layout.h"
#include "screens/timelapse/timelapse_model.h"

namespace timelapse {

// The timelapse player: the artwork's grid building up step by step from clear cells, a frame
// at a time while it plays. A tap on the picture pauses and plays on; once every step shows, the
// finished picture stays for the model's hold and the player stops on it (a tap then plays
// again from the start). A finger on the strip along the bottom edge scrubs: the moment under
// it shows at once, and playing waits while it is down. "Als neues Bild" takes the moment shown
// as a new artwork, "Zurück" goes back to the gallery. While paused or finished it asks for no
// frames.
class TimelapseScreen : public ui::ViewController {
public:
    enum class State { playing, paused, finished };

    // The model must outlive the screen.
    TimelapseScreen(ui::Application& application, TimelapseModel& model);
    ~TimelapseScreen() override;

    // Builds the screen and plays from the start.
    void loadView() override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

    // --- Commands: the taps and the buttons call them ---
    // Pauses, plays on, or after the end plays again from the start.
    void togglePlaying();
    void takeAsNewArtwork();  // "Als neues Bild"
    void closePlayer();       // "Zurück"

    // --- What the screen shows ---
    State state() const { return m_state; }
    bool isScrubbing() const { return m_gesture == Gesture::scrub; }
    // The moment shown, in seconds from the start: 0 ... build-up and hold.
    double playbackSeconds() const { return m_seconds; }
    // How many steps the grid shows.
    int stepsShown() const { return m_steps; }
    const ui::GridView& grid() const { return *m_grid; }
    // How far the progress bar is filled, 0 ... 1 (the build-up; full during the hold), and
    // its filled part.
    float progress() const { return m_progress; }
    const ui::View& playedBar() const { return *m_played; }
    // A button by its identifier (timelapse_new, timelapse_back); null for an unknown one.
    const ui::Button* button(std::string_view identifier) const;

private:
    enum class Gesture { none, tap, scrub };

    void addGrid();
    void addScrubStrip();
    void addButtonBar();
    ui::Button& addButton(ui::View& bar, ui::Rect frame, std::string_view title,
                          const char* identifier, void (TimelapseScreen::*command)());

    // Playing: from the moment shown on, on the display link; pausing stops it there.
    void play();
    void pause();
    // The display link's step: the moment `now` gives, or the end.
    void advanceTo(double now);
    void finish();
    // Shows the moment: its steps on the grid (only the cells that change are drawn again) and
    // the progress bar.
    void showMoment(double seconds);
    void showSteps(int steps);
    void showState();

    void beginScrub(float x);
    void scrubTo(float x);
    void endScrub();
    // The touch of the finger this screen follows among `touches`, or null.
    const ui::Touch* followed(const ui::TouchSet& touches) const;

    ui::Application& m_application;
    TimelapseModel& m_model;
    ui::DisplayLink m_link;

    ui::View* m_root = nullptr;
    ui::GridView* m_grid = nullptr;
    ui::View* m_played = nullptr;
    ui::View* m_knob = nullptr;
    std::vector<ui::Button*> m_buttons;
    // What the grid shows: the model's cells after m_steps steps.
    std::vector<ui::Color> m_cells;

    State m_state = State::paused;
    double m_seconds = 0;
    double m_startedAt = 0;  // the clock's time at the start, while playing
    int m_steps = -1;        // none shown yet
    float m_progress = 0;

    // One finger at a time: a tap on the picture or a scrub along the strip.
    std::optional<int> m_finger;
    Gesture m_gesture = Gesture::none;
    bool m_playAfterScrub = false;
};

}  // namespace timelapse
