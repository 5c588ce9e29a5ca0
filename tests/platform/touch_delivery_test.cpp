/*
 * Sends scripted finger events through an application object and checks who hears of them: a view
 * controller that logs its deliveries, or the button, toolbar or alert under the finger. A Screen
 * sets up the clock, application, window and root view; tests add views, press and lift fingers by
 * id, then read the newest log entry. A touch belongs to the view it began on until it is lifted
 * or cancelled, so coordinates and recipients depend on where it went down. The last test puts one
 * control at a time into a PressScreen and presses it with two fingers in both lifting orders.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/alert.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/touch.h"
#include "platform/view.h"
#include "platform/view_controller.h"
#include "platform/window.h"
#include "tests/support/recording_controller.h"

namespace {

using recording::Delivery;
using recording::Phase;
using recording::RecordingController;

// A window with one root view owned by a recording view controller.
struct Screen {
    // Members are built in the order they are declared: the application's constructor takes the
    // clock and the window's takes the application, so these lines cannot trade places.
    ui::ManualClock clock;
    ui::Application app{clock, VORLANE_SOURCE_DIR "/resources"};
    ui::Window window{app, {0, 0, 320, 480}};
    RecordingController controller;
    // A reference to the controller's own view, so it has to stay below controller, which must
    // exist before its view can be asked for.
    ui::View& root = controller.view();

    Screen() {
        window.addSubview(root);
        window.makeKeyAndVisible();
    }

    // Builds a view of type T and hands its ownership to the view tree; the reference returned is
    // what the test keeps to reach it. A view added later lies above its earlier siblings, so the
    // order of calls matters in the hit tests.
    template <class T = ui::View>
    T& add(ui::Rect frame, ui::View* parent = nullptr) {
        return (parent ? *parent : root).addSubview(std::make_unique<T>(frame));
    }
    // The newest delivery. Something must have been logged already, and the answer changes as soon
    // as another touch reaches the controller.
    const Delivery& last() const { return controller.log.back(); }
};

// One touch and where it should end up. The view field is a key of the names map in the test, and
// a key that is not listed there makes at() throw.
struct HitCase {
    const char* name;
    ui::Point screen;
    const char* view;  // the view the touch belongs to
    ui::Point local;   // its position there
};

TEST(TouchDeliveryTest, ATouchBelongsToTheTopmostViewThatTakesTouches) {
    Screen s;
    ui::View& a = s.add({0, 0, 100, 100});
    ui::View& b = s.add({50, 50, 100, 100});  // later, so above a where they overlap
    ui::View& scaled = s.add({45, 245, 10, 10});
    // Scaling works about the centre (50, 250), which stays put: 10 wide times 4 is 40, so the
    // view reaches 20 to either side and starts at x = 30.
    scaled.setTransform(ui::Transform::makeScale(4, 4));  // shown at (30, 230, 40, 40)
    ui::View& hidden = s.add({200, 0, 100, 100});
    hidden.setAlpha(0);
    s.add({0, 0, 50, 50}, &hidden);                 // a visible child of a view with alpha 0
    s.add<ui::ImageView>({0, 0, 40, 40});           // on top of a, takes no touches
    // The point (65, 70) is (15, 20) in b and, less the child's corner (10, 10), (5, 10) in inner.
    ui::View& inner = s.add({10, 10, 20, 20}, &b);  // b's child at (60, 60) on screen
    const std::map<std::string, const ui::View*> names{
        {"root", &s.root}, {"a", &a}, {"b", &b}, {"scaled", &scaled}, {"inner", &inner}};

    // Right and bottom edges lie outside a view. The scaled one ends at y = 230 + 40 = 270, so
    // (50, 270) falls to the root, and so does (29, 250), one point left of its edge. For (34,
    // 266), taking off the corner (30, 230) leaves (4, 36), and dividing by 4 gives (1, 9).
    const HitCase cases[] = {
        {"under the image view", {10, 10}, "a", {10, 10}},
        {"a only", {40, 45}, "a", {40, 45}},
        {"the later of two", {75, 95}, "b", {25, 45}},
        {"a child before its parent", {65, 70}, "inner", {5, 10}},
        {"through the inverse scale", {34, 266}, "scaled", {1, 9}},
        {"beside the scaled view", {29, 250}, "root", {29, 250}},
        {"below the scaled view", {50, 270}, "root", {50, 270}},
        {"under an alpha-0 view and its child", {220, 20}, "root", {220, 20}},
        // Beyond the screen's edge, as on the page around a browser's canvas: the bottom view,
        // even where a view reaches out there.
        {"above the screen", {40.5f, -30.25f}, "root", {40.5f, -30.25f}},
        {"below the screen", {160, 530}, "root", {160, 530}},
        {"left of the screen, beside a", {-12, 20}, "root", {-12, 20}},
        {"right of the screen", {320, 100}, "root", {320, 100}},
    };
    // A new id per row, with the finger lifted at the end of the row, keeps each event down to a
    // single touch.
    int finger = 0;
    for (const HitCase& hit : cases) {
        SCOPED_TRACE(hit.name);
        s.app.touchDown(++finger, hit.screen);
        ASSERT_FALSE(s.controller.log.empty());
        // Read before the finger lifts, because touchUp logs a delivery of its own.
        const Delivery& d = s.last();
        EXPECT_EQ(d.phase, Phase::began);
        ASSERT_EQ(d.views.size(), 1u);
        EXPECT_EQ(d.views[0], names.at(hit.view));
        // Exact comparison works here: the fractions 40.5 and -30.25 have exact float values, and
        // the division by 4 comes out whole.
        EXPECT_EQ(d.locations[0].x, hit.local.x);
        EXPECT_EQ(d.locations[0].y, hit.local.y);
        s.app.touchUp(finger);
    }
}

TEST(TouchDeliveryTest, AViewTakesTouchesAgainOnceItsAlphaIsUp) {
    Screen s;
    // The panel covers the whole root, so its alpha alone decides which of the two gets a touch at
    // (100, 100).
    ui::View& panel = s.add({0, 0, 320, 480});
    panel.setAlpha(0);
    s.app.touchDown(1, {100, 100});
    EXPECT_EQ(s.last().views[0], &s.root);
    s.app.touchUp(1);
    panel.setAlpha(1);
    s.app.touchDown(2, {100, 100});
    EXPECT_EQ(s.last().views[0], &panel);
    s.app.touchUp(2);
}

TEST(TouchDeliveryTest, AFingerBeyondTheScreenFindsNoViewWhereTheBottomViewTakesNone) {
    Screen s;
    // The root is ruled out in two ways, first by alpha 0 and then, with alpha back at 1, by
    // switched-off interaction. Being the fallback for points beyond the screen does not exempt it
    // from either.
    s.root.setAlpha(0);
    s.app.touchDown(1, {160, -20});
    s.app.touchUp(1);
    s.root.setAlpha(1);
    s.root.setUserInteractionEnabled(false);
    s.app.touchDown(2, {160, 500});
    s.app.touchUp(2);
    EXPECT_TRUE(s.controller.log.empty());
}

TEST(TouchDeliveryTest, ATouchKeepsItsViewAndIsMeasuredInItsUntransformedCoordinates) {
    Screen s;
    ui::View& zoomed = s.add({140, 195, 40, 60});
    zoomed.setTransform(ui::Transform::makeScale(7, 7));  // (20, 15, 280, 420) on screen
    // The touch lands exactly on the top left corner of the scaled view. Left and top edges count
    // as inside, unlike right and bottom ones.
    s.app.touchDown(1, {20, 15});
    EXPECT_EQ(s.last().views[0], &zoomed);
    EXPECT_EQ(s.last().locations[0], (ui::Point{0, 0}));
    s.app.touchMove(1, {27, 22});
    EXPECT_EQ(s.last().phase, Phase::moved);
    EXPECT_EQ(s.last().locations[0], (ui::Point{1, 1}));
    // Off the view: still its touch, measured in its coordinates.
    s.app.touchMove(1, {6, 470});
    EXPECT_EQ(s.last().views[0], &zoomed);
    // (6 - 20) / 7 = -2 and (470 - 15) / 7 = 65. Positions outside the 40 by 60 bounds are passed
    // on as they are, not clamped.
    EXPECT_EQ(s.last().locations[0], (ui::Point{-2, 65}));
    s.app.touchUp(1);
    EXPECT_EQ(s.last().phase, Phase::ended);
    EXPECT_EQ(s.last().views[0], &zoomed);
}

TEST(TouchDeliveryTest, AllTouchesFollowTheOrderTheFingersWentDown) {
    Screen s;
    // The ids are deliberately out of numeric order, so a list sorted by id would give 3, 5, 7 and
    // fail.
    s.app.touchDown(7, {10, 10});
    s.app.touchDown(3, {20, 20});
    s.app.touchDown(5, {30, 30});
    ASSERT_EQ(s.controller.log.size(), 3u);
    EXPECT_EQ(s.controller.log[0].all, (std::vector<int>{7}));
    EXPECT_EQ(s.controller.log[1].all, (std::vector<int>{7, 3}));
    EXPECT_EQ(s.controller.log[1].changed, (std::vector<int>{3}));
    EXPECT_EQ(s.controller.log[2].all, (std::vector<int>{7, 3, 5}));
    // anyObject is the finger that has been down longest, not the one that caused the event, which
    // here is 5.
    EXPECT_EQ(s.controller.log[2].anyObject, 7);

    s.app.touchMove(5, {35, 35});
    EXPECT_EQ(s.last().phase, Phase::moved);
    EXPECT_EQ(s.last().changed, (std::vector<int>{5}));
    EXPECT_EQ(s.last().all, (std::vector<int>{7, 3, 5}));
    // Locations run parallel to the list of all touches: finger 5 is third there, hence index 2.
    EXPECT_EQ(s.last().locations[2], (ui::Point{35, 35}));

    // The lifted touch is still in the event that ends it, and gone afterwards.
    s.app.touchUp(7);
    EXPECT_EQ(s.last().phase, Phase::ended);
    EXPECT_EQ(s.last().changed, (std::vector<int>{7}));
    EXPECT_EQ(s.last().all, (std::vector<int>{7, 3, 5}));
    s.app.touchMove(3, {25, 25});
    EXPECT_EQ(s.last().all, (std::vector<int>{3, 5}));
    EXPECT_EQ(s.last().anyObject, 3);
    // The lowest id so far still joins at the end, since the list goes by time of landing.
    s.app.touchDown(1, {40, 40});
    EXPECT_EQ(s.last().all, (std::vector<int>{3, 5, 1}));

    s.app.touchCancel(5);
    EXPECT_EQ(s.last().phase, Phase::cancelled);
    EXPECT_EQ(s.last().changed, (std::vector<int>{5}));
    // Two fingers lifted by one call make one ended event that names both as changed.
    s.app.touchesUp(std::array{3, 1});
    EXPECT_EQ(s.last().phase, Phase::ended);
    EXPECT_EQ(s.last().changed, (std::vector<int>{3, 1}));
    EXPECT_EQ(s.app.touchCount(), 0);
}

// The event holds every finger on the screen, also those on a control, which the view controller
// is never told about on their own.
TEST(TouchDeliveryTest, AllTouchesHoldTheFingersOnControlsToo) {
    Screen s;
    auto& button = s.add<ui::Button>({100, 100, 50, 50});
    s.app.touchDown(1, {110, 110});
    EXPECT_TRUE(s.controller.log.empty());
    s.app.touchDown(2, {10, 10});
    EXPECT_EQ(s.last().changed, (std::vector<int>{2}));
    EXPECT_EQ(s.last().all, (std::vector<int>{1, 2}));
    EXPECT_EQ(s.last().anyObject, 1);
    // Views and locations follow the list of all touches, so index 0 is finger 1 on the button
    // although finger 2 caused the event. Its (110, 110) less the button's corner (100, 100) is
    // (10, 10).
    EXPECT_EQ(s.last().views, (std::vector<const ui::View*>{&button, &s.root}));
    EXPECT_EQ(s.last().locations[0], (ui::Point{10, 10}));
    s.app.touchMove(1, {120, 120});
    // Still the single entry from finger 2 going down: moving or lifting the finger on the button
    // logs nothing.
    EXPECT_EQ(s.controller.log.size(), 1u);
    s.app.touchUp(1);
    EXPECT_EQ(s.controller.log.size(), 1u);
    s.app.touchMove(2, {20, 20});
    EXPECT_EQ(s.last().all, (std::vector<int>{2}));
    s.app.touchUp(2);
}

TEST(TouchDeliveryTest, FingersThatLandTogetherArriveInOneEvent) {
    Screen s;
    const std::array<ui::Application::TouchPoint, 3> fingers{
        {{4, {10, 10}}, {2, {20, 20}}, {9, {30, 30}}}};
    s.app.touchesDown(fingers);
    ASSERT_EQ(s.controller.log.size(), 1u);
    EXPECT_EQ(s.last().changed, (std::vector<int>{4, 2, 9}));
    EXPECT_EQ(s.last().all, (std::vector<int>{4, 2, 9}));
    // These are the same points as before. A move that changes no position is still delivered,
    // again as one event.
    s.app.touchesMove(fingers);
    EXPECT_EQ(s.controller.log.size(), 2u);
    EXPECT_EQ(s.last().changed, (std::vector<int>{4, 2, 9}));
}

TEST(TouchDeliveryTest, AFingerListedTwiceInOneEventGoesDownOnceAndLiftsForGood) {
    Screen s;
    const std::array<ui::Application::TouchPoint, 4> fingers{
        {{0, {10, 10}}, {0, {20, 20}}, {6, {30, 30}}, {0, {40, 40}}}};
    s.app.touchesDown(fingers);
    ASSERT_EQ(s.controller.log.size(), 1u);
    // Finger 0 is listed three times, but its first entry counts and the other two are dropped, so
    // it stays at (10, 10).
    EXPECT_EQ(s.last().changed, (std::vector<int>{0, 6}));
    EXPECT_EQ(s.last().locations[0], (ui::Point{10, 10}));
    EXPECT_EQ(s.app.touchCount(), 2);
    s.app.touchesUp(std::array{0, 6});
    // One lift per id has to empty the list. A repeat stored as a touch of its own would leave a
    // finger down that nothing can lift.
    EXPECT_EQ(s.app.touchCount(), 0);
}

TEST(TouchDeliveryTest, ButtonsHandleTheirOwnTouchesAndActOnTouchUpInside) {
    Screen s;
    auto& button = s.add<ui::Button>({100, 100, 50, 50});
    int actions = 0;
    button.addTarget([&] { ++actions; });

    s.app.touchDown(1, {110, 110});
    EXPECT_TRUE(button.isHighlighted());
    // (140, 140) is still inside the button, which reaches to 150, so the lift that follows counts
    // as a tap.
    s.app.touchMove(1, {140, 140});
    s.app.touchUp(1);
    EXPECT_EQ(actions, 1);

    // Lifted outside: no action.
    s.app.touchDown(2, {110, 110});
    s.app.touchMove(2, {200, 200});
    EXPECT_FALSE(button.isHighlighted());
    s.app.touchUp(2);
    EXPECT_EQ(actions, 1);

    // A touch that began beside it stays the controller's, even over the button.
    s.app.touchDown(3, {90, 90});
    s.app.touchMove(3, {110, 110});
    s.app.touchUp(3);
    EXPECT_EQ(actions, 1);
    // Began, moved and ended of finger 3. Fingers 1 and 2 started on the button and left no
    // entries.
    ASSERT_EQ(s.controller.log.size(), 3u);
    EXPECT_EQ(s.controller.log[1].views[0], &s.root);

    // A hidden button is not hit: the touch goes to what lies beneath.
    button.setAlpha(0);
    s.app.touchDown(4, {110, 110});
    s.app.touchUp(4);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(s.controller.log.size(), 5u);
}

TEST(TouchDeliveryTest, TheToolbarCallsTheItemThatWasTapped) {
    Screen s;
    auto& toolbar = s.add<ui::Toolbar>({0, 450, 320, 30});
    std::vector<int> tapped;
    std::vector<std::unique_ptr<ui::BarButtonItem>> items;
    items.push_back(ui::BarButtonItem::withImage(nullptr, [&] { tapped.push_back(1); }));
    items.push_back(ui::BarButtonItem::flexibleSpace());
    items.push_back(ui::BarButtonItem::withImage(nullptr, [&] { tapped.push_back(3); }));
    // The toolbar takes over the items, so from here on they are addressed by index. The flexible
    // space counts too, which puts the last item at 2.
    toolbar.setItems(std::move(items));

    const ui::Rect first = toolbar.itemFrame(0);
    const ui::Rect last = toolbar.itemFrame(2);
    EXPECT_EQ(toolbar.itemFrame(1).width, 0.0f);
    // The flexible space pushes the last item to the right end.
    EXPECT_EQ(last.x + last.width, 320 - ui::Toolbar::kMargin);

    const auto tap = [&](int finger, ui::Point local) {
        // Item frames are in the toolbar's coordinates and touches in the window's. With the
        // toolbar at (0, 450), the local point (160, 15) becomes (160, 465).
        const ui::Point screen = toolbar.convertToWindow(local);
        s.app.touchDown(finger, screen);
        s.app.touchUp(finger);
    };
    tap(1, first.center());
    tap(2, last.center());
    tap(3, {160, 15});  // the flexible space
    EXPECT_EQ(tapped, (std::vector<int>{1, 3}));
    // The toolbar keeps the tap on the empty space as well: no item fires and the controller is
    // not told.
    EXPECT_TRUE(s.controller.log.empty());

    // Pressed on one item, lifted on another: nothing.
    s.app.touchDown(4, toolbar.convertToWindow(first.center()));
    s.app.touchMove(4, toolbar.convertToWindow(last.center()));
    s.app.touchUp(4);
    EXPECT_EQ(tapped, (std::vector<int>{1, 3}));
}

class RecordingDelegate : public ui::AlertViewDelegate {
public:
    std::vector<int> answers;
    void clickedButtonAtIndex(ui::AlertView&, int index) override { answers.push_back(index); }
};

TEST(TouchDeliveryTest, AnAlertIsModalAndReportsItsAnswerOnce) {
    Screen s;
    RecordingDelegate delegate;
    s.app.touchDown(1, {10, 10});
    auto alert = std::make_unique<ui::AlertView>("T", "M", &delegate, "Cancel");
    // The cancel title given to the constructor holds index 0, so the first button added gets 1.
    // The delegate receives these same indices.
    EXPECT_EQ(alert->addButtonWithTitle("OK"), 1);
    // Frames are read now because showAlert takes the alert over and leaves this pointer empty.
    // They serve directly as screen points below.
    const ui::Rect ok = alert->buttonFrame(1);
    const ui::Rect cancel = alert->buttonFrame(0);
    s.app.showAlert(std::move(alert));
    // The finger that was down is cancelled for the controller and goes nowhere afterwards.
    EXPECT_EQ(s.last().phase, Phase::cancelled);
    const std::size_t before = s.controller.log.size();
    s.app.touchMove(1, {20, 20});
    s.app.touchUp(1);
    s.app.touchDown(2, {10, 10});
    s.app.touchUp(2);
    EXPECT_EQ(s.controller.log.size(), before);
    EXPECT_TRUE(delegate.answers.empty());

    // Pressed on OK, lifted on Cancel: no answer; then a tap on OK.
    s.app.touchDown(3, ok.center());
    s.app.touchMove(3, cancel.center());
    s.app.touchUp(3);
    EXPECT_TRUE(delegate.answers.empty());
    s.app.touchDown(4, ok.center());
    s.app.touchUp(4);
    EXPECT_EQ(delegate.answers, (std::vector<int>{1}));
    EXPECT_EQ(s.app.visibleAlert(), nullptr);

    // Gone: touches reach the controller again, and the answer is not repeated.
    s.app.touchDown(5, ok.center());
    s.app.touchUp(5);
    EXPECT_EQ(delegate.answers, (std::vector<int>{1}));
    // Began and ended of finger 5, which lands where OK was while the alert was up.
    EXPECT_EQ(s.controller.log.size(), before + 2);
}

// --- One press per control -------------------------------------------------------------------

// A screen with one control on it, and the targets the control has fired so far.
struct PressScreen : Screen {
    // Has to be declared before delegate, which is initialised with a reference to it.
    std::vector<std::string> taps;
    // Where the two fingers go down: on two targets where the control has two.
    ui::Point first;
    ui::Point second;
    // Names the target that is pressed right now, or gives an empty string for none. The build
    // function sets it, since a button, a toolbar and an alert report this in different ways.
    std::function<std::string()> highlighted;

    class TapDelegate : public ui::AlertViewDelegate {
    public:
        explicit TapDelegate(std::vector<std::string>& taps) : m_taps(taps) {}
        void clickedButtonAtIndex(ui::AlertView& alert, int index) override {
            m_taps.push_back(alert.buttonTitles().at(index));
        }

    private:
        std::vector<std::string>& m_taps;
    } delegate{taps};
};

void addButton(PressScreen& s) {
    auto& button = s.add<ui::Button>({100, 100, 50, 50});
    button.addTarget([&s] { s.taps.push_back("button"); });
    s.first = {110, 110};
    s.second = {140, 140};
    s.highlighted = [&button] { return button.isHighlighted() ? "button" : ""; };
}

void addToolbar(PressScreen& s) {
    auto& toolbar = s.add<ui::Toolbar>({0, 450, 320, 30});
    std::vector<std::unique_ptr<ui::BarButtonItem>> items;
    items.push_back(ui::BarButtonItem::withImage(nullptr, [&s] { s.taps.push_back("item 0"); }));
    items.push_back(ui::BarButtonItem::flexibleSpace());
    items.push_back(ui::BarButtonItem::withImage(nullptr, [&s] { s.taps.push_back("item 2"); }));
    items.push_back(ui::BarButtonItem::withImage(nullptr, [&s] { s.taps.push_back("item 3"); }));
    toolbar.setItems(std::move(items));
    s.first = {294, 465};   // item 3, at the right end
    s.second = {254, 465};  // item 2, left of it
    // highlightedItem gives a negative number when nothing is pressed. Otherwise it is the index
    // with the flexible space counted, which matches the labels "item 2" and "item 3".
    s.highlighted = [&toolbar] {
        const int item = toolbar.highlightedItem();
        return item < 0 ? std::string() : "item " + std::to_string(item);
    };
}

void showAlert(PressScreen& s) {
    auto alert = std::make_unique<ui::AlertView>("T", "M", &s.delegate, "Cancel");
    alert->addButtonWithTitle("OK");
    s.first = alert->buttonFrame(1).center();
    s.second = alert->buttonFrame(0).center();
    s.app.showAlert(std::move(alert));
    // Looks the alert up on each call, since its pointer was given away above. It may be called
    // only while the alert is showing: after an answer visibleAlert is null and must not be
    // dereferenced.
    s.highlighted = [&s] {
        const ui::AlertView& shown = *s.app.visibleAlert();
        const int button = shown.highlightedButton();
        return button < 0 ? std::string() : shown.buttonTitles().at(button);
    };
}

TEST(TouchDeliveryTest, ASecondFingerNeverTakesOverAPress) {
    const struct {
        const char* name;
        void (*build)(PressScreen&);
        const char* firstTarget;
    } controls[] = {
        {"button", addButton, "button"},
        {"toolbar item", addToolbar, "item 3"},
        {"alert button", showAlert, "OK"},
    };
    // Finger ids are any integers, negative ones too.
    const std::array<int, 2> fingerPairs[] = {{1, 2}, {-1, 5}, {5, -1}, {-2, -7}, {0, -1}};
    for (const auto& control : controls) {
        for (const auto [first, second] : fingerPairs) {
            for (const bool firstLiftsFirst : {true, false}) {
                SCOPED_TRACE(std::string(control.name) + ", fingers " + std::to_string(first) +
                             " then " + std::to_string(second) +
                             (firstLiftsFirst ? ", first lifts first" : ", second lifts first"));
                // A new screen for each combination, because a tapped alert is gone and earlier
                // taps would still be in the list.
                PressScreen s;
                control.build(s);
                const std::vector<std::string> firstTap{control.firstTarget};
                s.app.touchDown(first, s.first);
                s.app.touchDown(second, s.second);
                EXPECT_EQ(s.highlighted(), control.firstTarget);
                if (firstLiftsFirst) {
                    s.app.touchUp(first);
                    EXPECT_EQ(s.taps, firstTap);
                    s.app.touchUp(second);
                } else {
                    s.app.touchUp(second);
                    // The second finger was down on the control too, yet lifting it fires nothing
                    // and leaves the first target highlighted.
                    EXPECT_TRUE(s.taps.empty());
                    EXPECT_EQ(s.highlighted(), control.firstTarget);
                    s.app.touchUp(first);
                }
                // Exactly one tap in both orders. Where the first finger lifted first, the second
                // lifts from a control that has already fired, or from an alert that is gone, and
                // adds nothing.
                EXPECT_EQ(s.taps, firstTap);
                EXPECT_TRUE(s.controller.log.empty());
            }
        }
    }
}

}  // namespace
