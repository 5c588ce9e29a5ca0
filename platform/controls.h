#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/press_tracker.h"
#include "platform/text_style.h"
#include "platform/view.h"

namespace ui {

class Touch;

// Shows a picture stretched to its bounds; takes no touches, so touches fall through to the view
// beneath.
class ImageView : public View {
public:
    explicit ImageView(Rect frame) : View(frame, Kind::image) { setUserInteractionEnabled(false); }

    const std::shared_ptr<const Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<const Image> image);

private:
    std::shared_ptr<const Image> m_image;
};

// A view that handles its own touches: a finger presses one of its targets (by index) and fires
// it by lifting over it.
class Control : public View {
public:
    Control(Rect frame, Kind kind) : View(frame, kind) {}

    bool handlesOwnTouches() const final { return true; }
    void touchBegan(const Touch& touch) final;
    void touchMoved(const Touch& touch) final;
    void touchEnded(const Touch& touch) final;
    void touchCancelled(const Touch& touch) final;

protected:
    // The target at the point in the control's own coordinates, if any.
    virtual std::optional<int> targetAt(Point local) const = 0;
    // Where the target is drawn, in the control's own coordinates: what its highlight changes.
    virtual Rect targetFrame(int target) const = 0;
    // Called when a finger that pressed the target lifts over it.
    virtual void fire(int target) = 0;
    // The pressed target while its finger is over it.
    std::optional<int> highlightedTarget() const { return m_press.highlighted(); }
    void forgetPress() { m_press.reset(); }

private:
    // Runs a step of the press and redraws the targets whose highlight it changed.
    template <class Step>
    void press(Step step);

    PressTracker m_press;
};

// Shows a background picture, a title or both, and calls its action when a finger lifts inside
// it. A button with a title shows a press by fading its title, one without by darkening.
class Button : public Control {
public:
    using Action = std::function<void()>;

    explicit Button(Rect frame) : Control(frame, Kind::button) {}

    void setBackgroundImage(std::shared_ptr<const Image> image);
    const std::shared_ptr<const Image>& backgroundImage() const { return m_backgroundImage; }
    // One line of text centred on the button, over its picture; empty: none.
    void setTitle(std::string title, TextStyle style);
    const std::string& title() const { return m_title; }
    const TextStyle& titleStyle() const { return m_titleStyle; }
    // Called when a finger that went down on the button lifts inside it.
    void addTarget(Action action);
    // True while a finger that went down on the button is inside it.
    bool isHighlighted() const { return highlightedTarget().has_value(); }

private:
    // The whole button is target 0.
    std::optional<int> targetAt(Point local) const override;
    Rect targetFrame(int) const override { return bounds(); }
    void fire(int target) override;

    std::shared_ptr<const Image> m_backgroundImage;
    std::string m_title;
    TextStyle m_titleStyle;
    std::vector<Action> m_actions;
};

// An entry of a toolbar: a picture with an action, or the flexible space that pushes the items
// after it to the right end.
class BarButtonItem {
public:
    using Action = std::function<void()>;

    static std::unique_ptr<BarButtonItem> withImage(std::shared_ptr<const Image> image,
                                                    Action action);
    static std::unique_ptr<BarButtonItem> flexibleSpace();

    bool isFlexibleSpace() const { return m_flexible; }
    const std::shared_ptr<const Image>& image() const { return m_image; }
    void trigger() const;

private:
    std::shared_ptr<const Image> m_image;
    Action m_action;
    bool m_flexible = false;
};

enum class BarStyle { normal = 0, black = 1 };

// A bar of items laid out left to right; calls an item's action when a finger that went down on
// it lifts inside it.
class Toolbar : public Control {
public:
    static constexpr float kMargin = 6;
    static constexpr float kItemWidth = 40;

    explicit Toolbar(Rect frame) : Control(frame, Kind::toolbar) {}

    void setBarStyle(BarStyle style);
    BarStyle barStyle() const { return m_barStyle; }
    void setItems(std::vector<std::unique_ptr<BarButtonItem>> items);
    const std::vector<std::unique_ptr<BarButtonItem>>& items() const { return m_items; }
    // The item's rectangle in the toolbar's own coordinates (empty for a flexible space).
    Rect itemFrame(int index) const;
    // The index of the item a finger presses while it is over it, or -1.
    int highlightedItem() const { return highlightedTarget().value_or(-1); }

private:
    // The item under the point; a flexible space is none.
    std::optional<int> targetAt(Point local) const override;
    // The item's frame and its picture, which keeps its size in points and may stand out of it.
    Rect targetFrame(int target) const override;
    // Redraws the bar and every item's picture.
    void damageItems();
    void fire(int target) override;

    BarStyle m_barStyle = BarStyle::normal;
    std::vector<std::unique_ptr<BarButtonItem>> m_items;
};

}  // namespace ui
