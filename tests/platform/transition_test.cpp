/*
 * Checks how view changes are animated and how pictures are loaded, with time moved by hand so
 * that results do not depend on real delays. A transition runs its block at once, which sets the
 * views' model values, while the values shown travel there over the duration. Completions wait for
 * a later tick of the application, and much of the first half pins down their order. The second
 * half asks image libraries for pictures by name, decoded at once or put off, and checks that
 * failures give an empty picture and an error text rather than a null pointer.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/image.h"
#include "platform/view.h"
#include "platform/window.h"
#include "tests/support/scratch_directory.h"

namespace {

// A root view with one child, shown in a window, on a clock moved by hand.
struct Screen {
    ui::ManualClock clock;
    ui::Application app{clock, VORLANE_SOURCE_DIR "/resources"};
    ui::Window window{app, {0, 0, 320, 480}};
    ui::View root{{0, 0, 320, 480}};
    // Its centre starts at (10, 10), with alpha 1 and no scaling. The tests measure motion from
    // these values.
    ui::View& child = root.addSubview(std::make_unique<ui::View>(ui::Rect{0, 0, 20, 20}));
    ui::View& other = root.addSubview(std::make_unique<ui::View>(ui::Rect{100, 100, 20, 20}));

    Screen() {
        window.addSubview(root);
        window.makeKeyAndVisible();
    }
    // The clock has to move first: the tick then finds the new time and runs the completions that
    // have fallen due.
    void passTime(double seconds) {
        clock.advance(seconds);
        app.advance();
    }
    // What the screen shows at this moment, as opposed to model(), which holds the values last
    // set.
    ui::ViewState shown(const ui::View& view) const { return view.presentation(app.now()); }
};

TEST(TransitionTest, TheBlockSetsTheModelAtOnceAndTheScreenFollowsOverTheDuration) {
    Screen s;
    const ui::ViewState before = s.child.model();
    int completions = 0;
    bool finishedFlag = false;
    s.app.transitionWithView(
        s.root, 1.0,
        [&] {
            s.child.setAlpha(0);
            s.child.setCenter({110, 210});
            s.child.setTransform(ui::Transform::makeScale(3, 3));
        },
        [&](bool finished) {
            ++completions;
            finishedFlag = finished;
        });
    EXPECT_EQ(s.child.alpha(), 0.0f);
    EXPECT_EQ(s.child.center(), (ui::Point{110, 210}));
    EXPECT_EQ(s.child.transform(), ui::Transform::makeScale(3, 3));
    // No time has passed, so the view still shows its old state although the model already holds
    // the new one.
    EXPECT_EQ(s.shown(s.child), before);
    // Views the block left alone do not move.
    EXPECT_EQ(s.shown(s.other), s.other.model());
    EXPECT_EQ(completions, 0);

    s.passTime(0.5);
    const ui::ViewState halfway = s.shown(s.child);
    // Only strict bounds are checked, here and for centre and scale, so the test holds for any
    // easing curve that stays between start and end.
    EXPECT_GT(halfway.alpha, 0.0f);
    EXPECT_LT(halfway.alpha, 1.0f);
    EXPECT_GT(halfway.center.x, 10.0f);
    EXPECT_LT(halfway.center.x, 110.0f);
    EXPECT_GT(halfway.transform.sx, 1.0f);
    EXPECT_LT(halfway.transform.sx, 3.0f);
    EXPECT_TRUE(s.app.isAnimating());
    EXPECT_EQ(completions, 0);

    // 0.5 + 0.5 is exactly 1.0 in binary, so this tick falls right on the end time, and a
    // transition whose end has just been reached counts as finished.
    s.passTime(0.5);
    EXPECT_EQ(s.shown(s.child), s.child.model());
    EXPECT_FALSE(s.app.isAnimating());
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(finishedFlag);
    s.passTime(1.0);
    EXPECT_EQ(completions, 1);
}

TEST(TransitionTest, ACompletionRunsLaterEvenForAZeroDuration) {
    Screen s;
    int completions = 0;
    s.app.transitionWithView(
        s.root, 0, [&] { s.child.setAlpha(0.5f); }, [&](bool) { ++completions; });
    // Even with nothing to wait for, the completion is not called from inside transitionWithView,
    // so a caller can finish its own work first. The next tick runs it without the clock having
    // moved.
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(s.shown(s.child).alpha, 0.5f);
    s.app.advance();
    EXPECT_EQ(completions, 1);
    s.app.advance();
    EXPECT_EQ(completions, 1);
}

TEST(TransitionTest, CompletionsRunInTheOrderTheirTransitionsEnd) {
    Screen s;
    std::vector<std::string> order;
    const auto start = [&](double duration, std::string name) {
        // The name is captured by copy because the parameter is gone when start returns, long
        // before the completion runs. The order list outlives the ticks and is captured by
        // reference.
        s.app.transitionWithView(
            s.root, duration, [] {}, [&order, name](bool) { order.push_back(name); });
    };
    // Several transitions started by one command.
    start(0.5, "long");
    start(0.25, "first short");
    start(0.25, "second short");
    start(0.4, "middle");
    // At 0.3 the two ends at 0.25 are past, while 0.4 and 0.5 are still to come.
    s.passTime(0.3);
    EXPECT_EQ(order, (std::vector<std::string>{"first short", "second short"}));
    s.passTime(0.3);  // both remaining ends have passed: still in end-time order
    EXPECT_EQ(order, (std::vector<std::string>{"first short", "second short", "middle", "long"}));
}

TEST(TransitionTest, ATransitionStartedByACompletionWaitsForTheNextTick) {
    Screen s;
    std::vector<int> order;
    s.app.transitionWithView(
        s.root, 0.25, [] {},
        [&](bool) {
            order.push_back(1);
            s.app.transitionWithView(
                s.root, 0, [] {}, [&](bool) { order.push_back(2); });
        });
    // This tick runs the first completion, which starts a transition of zero length. That one is
    // due at once but must wait for the next tick; otherwise completions that keep starting
    // transitions could hold a tick forever.
    s.passTime(0.25);
    EXPECT_EQ(order, (std::vector<int>{1}));
    s.app.advance();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(TransitionTest, CompletionsThatEndTogetherRunInTheOrderTheyWereQueued) {
    Screen s;
    std::vector<int> order;
    // The repeated values test ties: equal ends must keep the order of their calls. By 0.15 the
    // ends at 0 and 0.1 are due, giving 7, then 1, 3, 6. By 0.35 come 2, 5, 9 with 0.2, then 0, 4,
    // 8 with 0.3.
    const double durations[] = {0.3, 0.1, 0.2, 0.1, 0.3, 0.2, 0.1, 0, 0.3, 0.2};
    for (int i = 0; i < 10; ++i) {
        s.app.transitionWithView(
            s.root, durations[i], [] {}, [&order, i](bool) { order.push_back(i); });
    }
    s.passTime(0.15);
    EXPECT_EQ(order, (std::vector<int>{7, 1, 3, 6}));
    s.passTime(0.2);
    EXPECT_EQ(order, (std::vector<int>{7, 1, 3, 6, 2, 5, 9, 0, 4, 8}));
    EXPECT_FALSE(s.app.isAnimating());
}

TEST(TransitionTest, ACompletionQueuedByAnotherWaitsEvenIfItEndsSooner) {
    // A zero length ends with the one still due; a negative one ends before it.
    for (const double duration : {0.0, -1.0}) {
        SCOPED_TRACE(duration);
        Screen s;
        std::vector<std::string> order;
        s.app.transitionWithView(
            s.root, 0.25, [] {},
            [&](bool) {
                order.push_back("first");
                s.app.transitionWithView(
                    s.root, duration, [] {}, [&](bool) { order.push_back("queued"); });
            });
        s.app.transitionWithView(
            s.root, 0.25, [] {}, [&](bool) { order.push_back("second"); });
        // Both transitions are due at 0.25. The first completion queues another that ends at 0.25
        // or, with the negative length, at -0.75. Picking the earliest end afresh after each
        // completion would run that one before "second" in the negative case.
        s.passTime(0.25);
        EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
        // The queued transition is already past its end, but it counts as animating until its
        // completion has run.
        EXPECT_TRUE(s.app.isAnimating());
        s.app.advance();
        EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "queued"}));
        EXPECT_FALSE(s.app.isAnimating());
    }
}

TEST(TransitionTest, ANewTransitionStartsFromWhatTheScreenShows) {
    Screen s;
    s.app.transitionWithView(
        s.root, 1.0, [&] { s.child.setAlpha(0); }, nullptr);
    s.passTime(0.5);
    const float shownBefore = s.shown(s.child).alpha;
    s.app.transitionWithView(
        s.root, 1.0, [&] { s.child.setAlpha(1); }, nullptr);
    EXPECT_EQ(s.shown(s.child).alpha, shownBefore);  // no jump
    // Now at 1.0, when the first transition would have reached alpha 0. The second has replaced
    // it, so the value has risen from where it was taken over.
    s.passTime(0.5);
    EXPECT_GT(s.shown(s.child).alpha, shownBefore);
    EXPECT_LT(s.shown(s.child).alpha, 1.0f);
    s.passTime(0.5);
    EXPECT_EQ(s.shown(s.child).alpha, 1.0f);
}

TEST(TransitionTest, OnlyTheSubtreeOfTheGivenViewIsAnimated) {
    Screen s;
    ui::View& grandchild = s.child.addSubview(std::make_unique<ui::View>(ui::Rect{0, 0, 5, 5}));
    s.app.transitionWithView(
        s.child, 1.0,
        [&] {
            grandchild.setAlpha(0);
            s.other.setAlpha(0);  // outside the transition's view: set at once
        },
        nullptr);
    // The grandchild's model is already 0, but it lies below the given view and so starts its fade
    // from 1.
    EXPECT_EQ(s.shown(grandchild).alpha, 1.0f);
    EXPECT_EQ(s.shown(s.other).alpha, 0.0f);
}

// What is set outside a transition shows at once, also on a view a transition still moves: that
// part stops moving, the other parts go on.
TEST(TransitionTest, AValueSetWithoutATransitionShowsAtOnceAndEndsItsMotion) {
    const struct {
        const char* name;
        void (*set)(ui::View&);
        // Receives the state shown just before the change and the model just after it, and returns
        // what should be on screen: the part that was set takes its new value, the rest stays
        // halfway.
        ui::ViewState (*expected)(ui::ViewState halfway, const ui::ViewState& model);
    } cases[] = {
        {"centre",
         [](ui::View& v) {
             v.setCenter({50, 60});
         },
         [](ui::ViewState halfway, const ui::ViewState&) {
             halfway.center = {50, 60};
             return halfway;
         }},
        {"transform", [](ui::View& v) { v.setTransform(ui::Transform::makeScale(5, 5)); },
         [](ui::ViewState halfway, const ui::ViewState&) {
             halfway.transform = ui::Transform::makeScale(5, 5);
             return halfway;
         }},
        {"alpha", [](ui::View& v) { v.setAlpha(0.5f); },
         [](ui::ViewState halfway, const ui::ViewState&) {
             halfway.alpha = 0.5f;
             return halfway;
         }},
        {"frame",
         [](ui::View& v) {
             v.setFrame({0, 0, 30, 30});
         },
         [](ui::ViewState halfway, const ui::ViewState& model) {
             // A frame covers both position and size, so these two come from the model, while
             // transform and alpha remain halfway.
             halfway.center = model.center;
             halfway.size = model.size;
             return halfway;
         }},
        {"everything",
         [](ui::View& v) {
             v.setCenter({1, 2});
             v.setTransform(ui::Transform::makeScale(7, 7));
             v.setAlpha(1);
         },
         [](ui::ViewState, const ui::ViewState& model) { return model; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s;
        s.app.transitionWithView(
            s.root, 1.0,
            [&] {
                s.child.setCenter({110, 210});
                s.child.setTransform(ui::Transform::makeScale(3, 3));
                s.child.setAlpha(0);
            },
            nullptr);
        s.passTime(0.5);
        // Has to be taken before the change, since it is the reference for the parts that must not
        // jump.
        const ui::ViewState halfway = s.shown(s.child);
        c.set(s.child);
        const ui::ViewState expected = c.expected(halfway, s.child.model());
        EXPECT_EQ(s.shown(s.child), expected);
        // The parts left alone move on to the model; the part set stays where it was set.
        s.passTime(0.5);
        // At 1.0 the transition is over. The parts still moving have arrived, and the part that
        // was set has not been pulled back to the transition's target.
        EXPECT_EQ(s.shown(s.child), s.child.model());
    }
}

// --- Pictures, kept by the application ----------------------------------------------------------

TEST(ImageLibraryTest, APictureIsLoadedOnceByName) {
    ui::ImageLibrary images(VORLANE_SOURCE_DIR "/resources");
    const auto first = images.imageNamed("palette.png");
    const auto again = images.imageNamed("palette.png");
    ASSERT_NE(first, nullptr);
    // The same object, not an equal copy: the second request is answered from what the library
    // kept.
    EXPECT_EQ(first.get(), again.get());
    EXPECT_EQ(first->width, 320);
    EXPECT_EQ(first->height, 340);
    // Four bytes per pixel with no padding between rows: 320 * 340 * 4 = 435200.
    EXPECT_EQ(first->rgba.size(), 320u * 340u * 4u);
    EXPECT_NE(images.imageNamed("colorpicker.png").get(), first.get());
    EXPECT_TRUE(images.error().empty());
}

TEST(ImageLibraryTest, APicturePutOffIsEmptyUntilDecodedThenTheSameAsAtOnce) {
    ui::ImageLibrary atOnce(VORLANE_SOURCE_DIR "/resources");
    ui::ImageLibrary later(VORLANE_SOURCE_DIR "/resources");
    // Must come before the first request for the name, which would otherwise decode the picture at
    // once.
    later.putOffDecoding("palette.png");
    const auto waiting = later.imageNamed("palette.png");
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->width, 0);
    EXPECT_TRUE(waiting->rgba.empty());
    EXPECT_TRUE(later.error().empty()) << later.error();
    // Others are decoded at once.
    EXPECT_EQ(later.imageNamed("colorpicker.png")->rgba,
              atOnce.imageNamed("colorpicker.png")->rgba);

    // Fills in the object already handed out, so whoever holds the pointer sees the pixels without
    // asking again.
    later.decodePutOff();
    const auto decoded = atOnce.imageNamed("palette.png");
    EXPECT_EQ(later.imageNamed("palette.png").get(), waiting.get());
    EXPECT_EQ(waiting->width, 320);
    EXPECT_EQ(waiting->height, 340);
    EXPECT_EQ(waiting->rgba, decoded->rgba);
    EXPECT_TRUE(later.error().empty()) << later.error();
    later.decodePutOff();  // nothing left to do
    EXPECT_EQ(waiting->rgba, decoded->rgba);
}

// A picture whose decoding is put off is still checked at once: its file must be there and whole.
TEST(ImageLibraryTest, APicturePutOffThatIsNotWholeIsAnErrorAtOnce) {
    std::vector<char> palette;
    {
        std::ifstream file(VORLANE_SOURCE_DIR "/resources/palette.png", std::ios::binary);
        // Stream buffer iterators copy the raw bytes, white space included, which the >> operator
        // would skip. The empty braces make the end-of-stream iterator.
        palette.assign(std::istreambuf_iterator<char>(file), {});
    }
    // Makes sure there is enough to work on: below, 12 bytes are cut from the end and one in the
    // middle is changed.
    ASSERT_GT(palette.size(), 100u);
    struct Case {
        const char* name;
        std::vector<char> bytes;
    };
    std::vector<char> flipped = palette;
    // XOR with 1 flips the lowest bit, so the byte differs whatever it was. Length and opening
    // bytes stay the same, so noticing it takes a check of the content, such as the checksums PNG
    // keeps for its chunks.
    flipped[palette.size() / 2] = static_cast<char>(flipped[palette.size() / 2] ^ 0x01);
    const std::vector<Case> cases = {
        {"not a picture", {'n', 'o', 'p', 'e'}},
        {"cut before its end", {palette.begin(), palette.end() - 12}},
        {"a byte of its data changed", flipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory folder;
        // The stream is a temporary and closes at the end of this statement, so the bytes are on
        // disk before the library reads them.
        std::ofstream(folder.path() + "/palette.png", std::ios::binary)
            .write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        ui::ImageLibrary images(folder.path());
        images.putOffDecoding("palette.png");
        const auto image = images.imageNamed("palette.png");
        ASSERT_NE(image, nullptr);
        EXPECT_NE(images.error().find(folder.path() + "/palette.png"), std::string::npos)
            << images.error();
        // Decoding after a failed check must leave the picture empty rather than fill part of it.
        images.decodePutOff();
        EXPECT_EQ(image->width, 0);
    }
}

TEST(ImageLibraryTest, AMissingOrBrokenPictureIsAnErrorNamingTheFile) {
    ScratchDirectory folder;
    std::ofstream(folder.path() + "/broken.png") << "not a picture";
    for (const char* name : {"missing.png", "broken.png"}) {
        SCOPED_TRACE(name);
        // A new library per name, because a library keeps its first error and the second name
        // would never show up in it.
        ui::ImageLibrary images(folder.path());
        const auto image = images.imageNamed(name);
        ASSERT_NE(image, nullptr);  // an empty stand-in, not a crash
        EXPECT_EQ(image->width, 0);
        EXPECT_TRUE(image->rgba.empty());
        EXPECT_NE(images.error().find(folder.path() + "/" + name), std::string::npos)
            << images.error();
        // Asked again: the same stand-in, and the first error stays.
        EXPECT_EQ(images.imageNamed(name).get(), image.get());
        // This file is missing as well, but the error must go on naming the first failure.
        images.imageNamed("other.png");
        EXPECT_NE(images.error().find(name), std::string::npos) << images.error();
    }
}

TEST(ImageLibraryTest, LaunchingWithoutThePicturesFailsNamingTheFirstMissingOne) {
    ScratchDirectory folder;
    ui::ManualClock clock;
    ui::Application application(clock, folder.path());
    // The folder is empty, so launching fails at the first picture it needs: the error names
    // palette.png and no program is returned.
    const Launch launch = launchApplication(application);
    EXPECT_EQ(launch.program, nullptr);
    EXPECT_NE(launch.error.find("palette.png"), std::string::npos) << launch.error;
}

}  // namespace
