#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/keys.h"
#include "app/library.h"
#include "app/program.h"
#include "document/timeline.h"
#include "platform/key.h"
#include "screens/gallery/gallery_screen.h"
#include "screens/timelapse/timelapse_screen.h"
#include "tests/support/cells.h"
#include "tests/support/memory_store.h"
#include "tests/support/screen_test.h"
#include "tests/support/test_program.h"

// The player in the whole program over a real library: the gallery's "Zeitraffer" opens it over
// the open artwork's history, it shows that history's moments, "Als neues Bild" makes a new
// artwork of the moment shown and the painting screen shows it, "Zurück" goes back to the
// gallery, and while it shows, the painting screen's keys do nothing.
namespace {

using Cells = std::vector<ui::Color>;
using Screen = Program::Screen;
using State = timelapse::TimelapseScreen::State;

class TimelapseProgramTest : public testing::Test {
protected:
    TimelapseProgramTest() {
        auto owned = std::make_unique<MemoryStore>();
        store = owned.get();
        useLibrary(p(), program.host(), std::move(owned), {});
        // The keys as the desktop connects them: Ctrl+O shows or leaves the gallery.
        connectInput(program.host(), program.screen(),
                     {{}, {}, {}, {}, [this] { showGallery(p(), !p().galleryShown()); }, {}});
        for (const Cell cell : {Cell{3, 4}, Cell{20, 30}, Cell{3, 5}, Cell{39, 59}, Cell{0, 0}}) {
            program.tapCell(cell.column, cell.row);
            program.wait(0.3);
        }
        program.down(1, program.cellOnScreen(5, 10));
        program.move(1, program.cellOnScreen(25, 40));
        program.up(1);
        program.wait(1);
    }

    Program& p() { return *program.launched; }
    Library& library() { return *p().library; }
    timelapse::TimelapseScreen& player() { return *p().player; }

    // Shows the gallery and taps its "Zeitraffer"; the player shows from the next frame.
    void openPlayer() {
        showGallery(p(), true);
        program.tapButton(p().gallery->button("gallery_timelapse"));
        ASSERT_EQ(p().shown, Screen::gallery) << "the screen changed inside the tap";
        program.wait(kFrame);
        ASSERT_EQ(p().shown, Screen::timelapse);
        ASSERT_NE(p().player, nullptr);
    }
    // The history's state at the moment the player shows, as the timeline places its steps.
    Cells momentShown() {
        const document::History& history = p().playback->history();
        const document::Timeline timeline(history);
        const double ms = player().playbackSeconds() * 1000;
        const int steps = ms >= timeline.buildUpMs() ? history.stepCount() : timeline.stepsAt(ms);
        EXPECT_EQ(player().stepsShown(), steps);
        return history.stateAfter(steps);
    }
    Cells gridShown() {
        const std::span<const ui::Color> cells = player().grid().cells();
        return {cells.begin(), cells.end()};
    }
    bool press(const char* key) { return program.host().key(*ui::Key::named(key)); }

    static constexpr double kFrame = 1.0 / 60.0;

    TestProgram program;
    MemoryStore* store = nullptr;
};

TEST_F(TimelapseProgramTest, ZeitrafferInTheGalleryPlaysTheOpenArtworksHistory) {
    openPlayer();
    const std::vector<ui::View*>& shown = p().window->subviews();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front(), &player().view());
    EXPECT_TRUE(p().playback->history() == library().history());
    EXPECT_EQ(library().history().stepCount(), 6);
    EXPECT_EQ(player().state(), State::playing);
    EXPECT_TRUE(sameArtwork(gridShown(), Cells(kCells, ui::Color::clearColor())));
}

TEST_F(TimelapseProgramTest, AfterSomeSecondsTheGridShowsTheHistorysStateAtThatMoment) {
    const Cells finished = artworkOf(program);
    openPlayer();
    // Six quick steps build up in five seconds (a little more if the real time between them
    // was long); the finished picture stays two more.
    const double end = p().playback->buildUpSeconds() + p().playback->holdSeconds();
    ASSERT_GE(end, 7);
    double waited = 0;
    for (const double seconds : {0.4, 1.3, 2.5, 3.7, 4.95, end - 1, end + 0.5}) {
        SCOPED_TRACE(testing::Message() << seconds << " seconds");
        program.wait(seconds - waited);
        waited = seconds;
        EXPECT_NEAR(player().playbackSeconds(), std::min(seconds, end), 1e-9);
        EXPECT_TRUE(sameArtwork(gridShown(), momentShown()));
    }
    EXPECT_EQ(player().state(), State::finished);
    EXPECT_TRUE(sameArtwork(gridShown(), finished));
    EXPECT_FALSE(program.host().tick().animating) << "a finished player asks for frames";
}

TEST_F(TimelapseProgramTest, AlsNeuesBildMakesANewArtworkOfTheMomentShownAndPaintsOnIt) {
    const std::string first = library().openId();
    const Cells firstCells = artworkOf(program);
    const int count = library().count();
    openPlayer();
    program.wait(3);
    program.tap({160, 200});
    ASSERT_EQ(player().state(), State::paused);
    const int steps = player().stepsShown();
    ASSERT_GT(steps, 0);
    ASSERT_LT(steps, library().history().stepCount());
    const Cells moment = momentShown();
    ASSERT_TRUE(sameArtwork(gridShown(), moment));
    const document::History history = p().playback->history();

    program.tapButton(player().button("timelapse_new"));
    program.wait(1);
    EXPECT_EQ(p().shown, Screen::painting);
    EXPECT_EQ(p().window->subviews().front(), &program.screen().view());
    EXPECT_EQ(p().player, nullptr);
    EXPECT_EQ(p().playback, nullptr);
    EXPECT_NE(library().openId(), first);
    EXPECT_EQ(library().count(), count + 1);
    EXPECT_TRUE(sameArtwork(artworkOf(program), moment));
    EXPECT_TRUE(library().history() == history.firstSteps(steps));
    EXPECT_EQ(store->cellsOf(library().openId()), moment);
    EXPECT_EQ(store->cellsOf(first), firstCells);
    // The painting screen takes touches again, on the new artwork.
    program.tapCell(30, 30);
    program.wait(1);
    EXPECT_FALSE(program.cell(30, 30) == ui::Color::clearColor());
    EXPECT_EQ(store->cellsOf(first), firstCells);
}

TEST_F(TimelapseProgramTest, ZurueckGoesBackToTheGalleryAndDropsThePlayer) {
    const std::string open = library().openId();
    const Cells cells = artworkOf(program);
    openPlayer();
    program.wait(2);
    program.tapButton(player().button("timelapse_back"));
    EXPECT_EQ(p().shown, Screen::timelapse) << "the screen changed inside the tap";
    program.wait(kFrame);
    EXPECT_EQ(p().shown, Screen::gallery);
    EXPECT_EQ(p().window->subviews().front(), p().gallery->viewIfLoaded());
    EXPECT_EQ(p().player, nullptr);
    EXPECT_FALSE(program.host().tick().animating);
    EXPECT_EQ(library().openId(), open);
    EXPECT_TRUE(sameArtwork(artworkOf(program), cells));
    // And again: a new player, from the start.
    program.tapButton(p().gallery->button("gallery_timelapse"));
    program.wait(kFrame);
    ASSERT_EQ(p().shown, Screen::timelapse);
    EXPECT_NEAR(player().playbackSeconds(), 0, 1e-9);
}

TEST_F(TimelapseProgramTest, WhileThePlayerShowsThePaintingScreensKeysDoNothing) {
    openPlayer();
    const painting::Tool tool = program.screen().tool();
    const ui::Point centre = program.screen().canvas().center();
    const Cells cells = artworkOf(program);
    for (const char* key : {"b", "e", "p", "ctrl+z", "left", "+", "1", "return"}) {
        EXPECT_FALSE(press(key)) << key;
    }
    program.wait(1);
    EXPECT_EQ(program.screen().tool(), tool);
    EXPECT_TRUE(program.screen().canvas().center() == centre);
    EXPECT_TRUE(sameArtwork(artworkOf(program), cells));
    EXPECT_EQ(p().shown, Screen::timelapse);
    // Ctrl+O leaves the player for the gallery, as it leaves the painting screen.
    EXPECT_TRUE(press("ctrl+o"));
    EXPECT_EQ(p().shown, Screen::gallery);
    EXPECT_EQ(p().player, nullptr);
}

TEST_F(TimelapseProgramTest, AFingerOnThePlayerWhenItGoesReachesNothingAfterwards) {
    openPlayer();
    const int count = library().count();
    const ui::Button& take = *player().button("timelapse_new");
    program.down(1, {160, 400});
    program.down(2, take.convertToWindow(take.bounds().center()));
    // The page's "Bilder" shows the gallery whatever is on the screen.
    showGallery(p(), true);
    ASSERT_EQ(p().player, nullptr);
    program.move(1, {60, 100});
    program.up(1);
    program.up(2);
    program.wait(1);
    EXPECT_EQ(p().shown, Screen::gallery);
    EXPECT_EQ(library().count(), count);
    EXPECT_EQ(program.application.touchCount(), 0);
}

TEST_F(TimelapseProgramTest, ThePlayersMomentIsKeptWhenANewPictureIsOpenedMeanwhile) {
    openPlayer();
    program.wait(2);
    program.tap({160, 200});
    const Cells moment = momentShown();
    // A picture opened while the player shows becomes the open artwork.
    Cells picture(kCells, ui::Color::whiteColor());
    ASSERT_TRUE(library().importPicture(document::encode(picture), "opened.png"));
    program.tapButton(player().button("timelapse_new"));
    program.wait(1);
    EXPECT_EQ(p().shown, Screen::painting);
    EXPECT_TRUE(sameArtwork(artworkOf(program), moment));
}

TEST(TimelapseProgramWithoutStepsTest, AnUnpaintedArtworkShowsClearCellsForTheHoldAndStops) {
    TestProgram program;
    useLibrary(*program.launched, program.host(), std::make_unique<MemoryStore>(), {});
    ASSERT_EQ(program.launched->library->history().stepCount(), 0);
    showGallery(*program.launched, true);
    program.tapButton(program.launched->gallery->button("gallery_timelapse"));
    program.wait(1.0 / 60);
    ASSERT_EQ(program.launched->shown, Screen::timelapse);
    const timelapse::TimelapseScreen& player = *program.launched->player;
    EXPECT_EQ(player.progress(), 1) << "nothing to build up";
    program.wait(1.9);
    EXPECT_EQ(player.state(), State::playing);
    program.wait(0.2);
    EXPECT_EQ(player.state(), State::finished);
    const std::span<const ui::Color> cells = player.grid().cells();
    EXPECT_TRUE(sameArtwork({cells.begin(), cells.end()}, Cells(kCells, ui::Color::clearColor())));
    EXPECT_FALSE(program.host().tick().animating);
}

}  // namespace
