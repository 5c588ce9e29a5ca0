/*
 * Plays an artwork's history on a grid, with a strip to scrub through it. Everything shown follows
 * from one value, the moment in seconds: showMoment turns it into a number of steps, the cells and
 * the progress bar. While playing, the display link supplies that moment through advanceTo; a
 * finger on the strip supplies it through scrubTo. The state decides whether the link's ticks
 * count, and one finger at a time is followed from touch-down to its end.
 */
#include "screens/timelapse/timelapse_screen.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "texts/texts.h"

namespace timelapse {

namespace {

// The gallery's colours and button style.
constexpr ui::Color kBackground = ui::Color::grey(0.2f, 1);
constexpr ui::Color kBarColor = ui::Color::grey(0.09f, 1);
constexpr ui::Color kButtonColor = ui::Color::rgb(0.45f, 0.75f, 1, 1);
constexpr ui::TextStyle kButtonStyle{17, kButtonColor, false};
// Clear cells show as the painting screen shows them: on dark grey.
constexpr ui::Color kArtworkBackground = ui::Color::darkGrayColor();
// The progress bar: its track, the part played (bright while playing, grey while it waits),
// and the knob at its end.
constexpr ui::Color kTrackColor = ui::Color::grey(0.35f, 1);
constexpr ui::Color kPlayingColor = kButtonColor;
constexpr ui::Color kWaitingColor = ui::Color::grey(0.6f, 1);
constexpr ui::Color kKnobColor = ui::Color::whiteColor();

}  // namespace

// The cells get their full size here, 2,400 clear ones, and keep it: showSteps only overwrites
// single elements.
TimelapseScreen::TimelapseScreen(ui::Application& application, TimelapseModel& model)
    : m_application(application),
      m_model(model),
      m_link(application, [this](double now) { advanceTo(now); }),
      m_cells(static_cast<std::size_t>(artwork::kCells), ui::Color::clearColor()) {}

TimelapseScreen::~TimelapseScreen() {
    // A finger still on the screen must not reach it once it has gone.
    if (const ui::View* root = viewIfLoaded()) {
        m_application.forgetTouchesIn(*root);
    }
}

void TimelapseScreen::loadView() {
    auto root = std::make_unique<ui::View>(m_application.applicationFrame());
    m_root = root.get();
    m_root->setBackgroundColor(kBackground);
    setView(std::move(root));
    addGrid();
    addScrubStrip();
    addButtonBar();
    // The grid, the played part and the knob must exist by now. The moment is set before play,
    // which works out its start time from it.
    showMoment(0);
    play();
}

// --- Building the screen ----------------------------------------------------------------------

void TimelapseScreen::addGrid() {
    auto grid = std::make_unique<ui::GridView>(layout::kGrid, artwork::kColumns, artwork::kRows,
                                               layout::kCellSide);
    m_grid = &m_root->addSubview(std::move(grid));
    m_grid->setBackgroundColor(kArtworkBackground);
    m_grid->showCells(m_cells);
}

void TimelapseScreen::addScrubStrip() {
    // The strip itself is the root's background: its touches reach the screen, which scrubs.
    auto& track = m_root->addSubview(std::make_unique<ui::View>(layout::kTrack));
    track.setBackgroundColor(kTrackColor);
    // Gets its colour from showState, which play calls at the end of loadView.
    m_played = &m_root->addSubview(std::make_unique<ui::View>(layout::playedFrame(0)));
    m_knob = &m_root->addSubview(std::make_unique<ui::View>(layout::knobFrame(0)));
    m_knob->setBackgroundColor(kKnobColor);
}

void TimelapseScreen::addButtonBar() {
    auto& bar = m_root->addSubview(std::make_unique<ui::View>(layout::kButtonBar));
    bar.setBackgroundColor(kBarColor);
    // Two buttons of 160 points each share the bar; their frames are relative to the bar, hence y
    // 0.
    const float half = layout::kScreenWidth / 2;
    addButton(bar, {0, 0, half, layout::kBarHeight}, texts::kTimelapseBack, "timelapse_back",
              &TimelapseScreen::closePlayer);
    addButton(bar, {half, 0, half, layout::kBarHeight}, texts::kTimelapseNewArtwork,
              "timelapse_new", &TimelapseScreen::takeAsNewArtwork);
}

ui::Button& TimelapseScreen::addButton(ui::View& bar, ui::Rect frame, std::string_view title,
                                       const char* identifier, void (TimelapseScreen::*command)()) {
    auto& button = bar.addSubview(std::make_unique<ui::Button>(frame));
    button.setTitle(std::string(title), kButtonStyle);
    button.setIdentifier(identifier);
    button.addTarget([this, command] { (this->*command)(); });
    // The bar owns the button; this list only serves the search by identifier.
    m_buttons.push_back(&button);
    return button;
}

// --- Playing ------------------------------------------------------------------------------------

void TimelapseScreen::play() {
    // Sets the start back by what has already been shown, so time spent paused does not count.
    // Resuming at second 4 when the clock reads 100 gives a start of 96, and a tick at 100.5 shows
    // second 4.5.
    m_startedAt = m_application.now() - m_seconds;
    m_state = State::playing;
    m_link.start();
    showState();
}

void TimelapseScreen::pause() {
    // Stops at the moment the clock has reached, which the screen shows from now on.
    advanceTo(m_application.now());
    // The advance above may have reached the end and finished; that state must not turn into
    // paused.
    if (m_state == State::playing) {
        m_state = State::paused;
        m_link.stop();
        showState();
    }
}

void TimelapseScreen::advanceTo(double now) {
    // A tick that arrives while paused or finished must not move the moment.
    if (m_state != State::playing) {
        return;
    }
    const double seconds = now - m_startedAt;
    if (seconds >= m_model.buildUpSeconds() + m_model.holdSeconds()) {
        finish();
        return;
    }
    // A tick's time may lie before the start time; the moment then stays at 0 instead of going
    // negative.
    showMoment(std::max(seconds, 0.0));
}

void TimelapseScreen::finish() {
    // Shows the exact end, however late the last tick came: with 10 seconds of build-up and 2 of
    // hold, a tick at 12.3 still ends at 12.
    showMoment(m_model.buildUpSeconds() + m_model.holdSeconds());
    m_state = State::finished;
    m_link.stop();
    showState();
}

void TimelapseScreen::togglePlaying() {
    if (!isViewLoaded()) {
        return;  // it plays once it is built
    }
    switch (m_state) {
        case State::playing:
            pause();
            break;
        case State::paused:
            play();
            break;
        case State::finished:
            // Play continues from the stored moment, so it has to be put back to 0 first.
            showMoment(0);
            play();
            break;
    }
}

// --- What the screen shows ----------------------------------------------------------------------

void TimelapseScreen::showMoment(double seconds) {
    // Kept for play, which resumes from here.
    m_seconds = seconds;
    showSteps(m_model.stepsAt(seconds));
    const double buildUp = m_model.buildUpSeconds();
    // The bar covers the build-up only and stays full during the hold: with a build-up of 10
    // seconds, second 4 gives 0.4 and second 11 gives 1. A build-up of 0 would divide by zero and
    // counts as full.
    m_progress = buildUp > 0 ? static_cast<float>(std::min(seconds / buildUp, 1.0)) : 1.0f;
    m_played->setFrame(layout::playedFrame(m_progress));
    m_knob->setFrame(layout::knobFrame(m_progress));
}

void TimelapseScreen::showSteps(int steps) {
    // Many ticks can fall within one step; they move the bar but leave the cells alone.
    if (steps == m_steps) {
        return;
    }
    m_steps = steps;
    const std::span<const ui::Color> cells = m_model.cellsAfter(steps);
    // The shorter length wins, so neither side is read or written past its end.
    const std::size_t count = std::min(cells.size(), m_cells.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Compares with what is on screen, not with the step before, so jumps forwards and
        // backwards work alike and only cells that differ are reported to the grid.
        if (!(m_cells[i] == cells[i])) {
            m_cells[i] = cells[i];
            m_grid->cellChanged(static_cast<int>(i));
        }
    }
}

void TimelapseScreen::showState() {
    // Paused and finished look the same.
    m_played->setBackgroundColor(m_state == State::playing ? kPlayingColor : kWaitingColor);
}

const ui::Button* TimelapseScreen::button(std::string_view identifier) const {
    for (const ui::Button* button : m_buttons) {
        if (button->identifier() == identifier) {
            return button;
        }
    }
    return nullptr;
}

// --- Touches
// --------------------------------------------------------------------------------------

void TimelapseScreen::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
    const ui::Touch* touch = touches.anyObject();
    // While one finger is followed, further ones are ignored.
    if (m_finger || touch == nullptr) {
        return;
    }
    const ui::Point at = touch->locationInView(m_root);
    if (layout::kScrubStrip.contains(at)) {
        m_gesture = Gesture::scrub;
        beginScrub(at.x);
    } else if (layout::kPictureArea.contains(at)) {
        m_gesture = Gesture::tap;
    } else {
        // A touch outside both areas, such as on the button bar from y 436 down, leaves no finger
        // followed.
        return;
    }
    m_finger = touch->finger();
}

void TimelapseScreen::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
    const ui::Touch* touch = followed(touches);
    if (touch != nullptr && m_gesture == Gesture::scrub) {
        scrubTo(touch->locationInView(m_root).x);
    }
}

void TimelapseScreen::touchesEnded(const ui::TouchSet& touches, const ui::Event&) {
    const ui::Touch* touch = followed(touches);
    if (touch == nullptr) {
        return;
    }
    const ui::Point at = touch->locationInView(m_root);
    // Gesture and finger are cleared before acting, so the next touch can start afresh.
    const Gesture gesture = std::exchange(m_gesture, Gesture::none);
    m_finger.reset();
    if (gesture == Gesture::scrub) {
        // The finger may have moved since its last reported movement, so the place where it lifts
        // counts.
        scrubTo(at.x);
        endScrub();
    } else if (gesture == Gesture::tap && layout::kPictureArea.contains(at)) {
        // A tap counts only if it also ends in the picture area; sliding off it first calls it
        // off.
        togglePlaying();
    }
}

void TimelapseScreen::touchesCancelled(const ui::TouchSet& touches, const ui::Event&) {
    if (followed(touches) == nullptr) {
        return;
    }
    const Gesture gesture = std::exchange(m_gesture, Gesture::none);
    m_finger.reset();
    // A cancelled scrub keeps the moment it reached and resumes playing if it had interrupted it;
    // a cancelled tap does nothing.
    if (gesture == Gesture::scrub) {
        endScrub();
    }
}

const ui::Touch* TimelapseScreen::followed(const ui::TouchSet& touches) const {
    for (const ui::Touch* touch : touches.allObjects()) {
        // With no finger followed, m_finger is empty and equals none, so the result is null.
        if (m_finger == touch->finger()) {
            return touch;
        }
    }
    return nullptr;
}

void TimelapseScreen::beginScrub(float x) {
    // Must be read before the state is overwritten below.
    m_playAfterScrub = m_state == State::playing;
    if (m_state == State::playing) {
        m_link.stop();
    }
    // Also leaves the finished state, so that a later tap plays on from the scrubbed moment
    // instead of from the start.
    m_state = State::paused;
    showState();
    scrubTo(x);
}

void TimelapseScreen::scrubTo(float x) {
    // Spans the build-up without the hold. The track starts at 16 and is 288 wide, so x 160 is
    // fraction 0.5, or second 5 of a 10-second build-up.
    showMoment(static_cast<double>(layout::fractionAt(x)) * m_model.buildUpSeconds());
}

void TimelapseScreen::endScrub() {
    // Reads and clears the flag in one step, so one scrub resumes playing at most once.
    if (std::exchange(m_playAfterScrub, false)) {
        play();
    }
}

// --- Commands -----------------------------------------------------------------------------------

void TimelapseScreen::takeAsNewArtwork() {
    // Takes the number of steps on screen, so pausing or scrubbing chooses the picture; a negative
    // count is passed on as 0.
    m_model.takeAsNewArtwork(std::max(m_steps, 0));
}

void TimelapseScreen::closePlayer() {
    m_model.closePlayer();
}

}  // namespace timelapse
