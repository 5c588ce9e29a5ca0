#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/image.h"
#include "platform/view.h"

namespace ui {

class Touch;

// Shows a picture stretched to its bounds; takes no touches, so touches fall through to the view
// beneath.
class ImageView : public View {
public:
    explicit ImageView(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

    const std::shared_ptr<const Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<const Image> image) { m_image = std::move(image); }

private:
    std::shared_ptr<const Image> m_image;
};

enum class ControlState { normal = 0 };
enum class ControlEvent { touchUpInside = 64 };

// Shows a background picture and calls its action when a finger lifts inside it.
class Button : public View {
public:
    using Action = std::function<void()>;

    explicit Button(Rect frame) : View(frame) {}

    void setBackgroundImage(std::shared_ptr<const Image> image, ControlState state);
    const std::shared_ptr<const Image>& backgroundImage() const { return m_backgroundImage; }
    void addTarget(Action action, ControlEvent event);
    // True while a finger that went down on the button is inside it.
    bool isHighlighted() const { return m_highlighted; }

    bool handlesOwnTouches() const override { return true; }
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;

private:
    std::shared_ptr<const Image> m_backgroundImage;
    std::vector<Action> m_actions;
    int m_trackedFinger = -1;
    bool m_highlighted = false;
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
class Toolbar : public View {
public:
    static constexpr float kMargin = 6;
    static constexpr float kItemWidth = 40;

    explicit Toolbar(Rect frame) : View(frame) {}

    void setBarStyle(BarStyle style);
    BarStyle barStyle() const { return m_barStyle; }
    void setItems(std::vector<std::unique_ptr<BarButtonItem>> items);
    const std::vector<std::unique_ptr<BarButtonItem>>& items() const { return m_items; }
    // The item's rectangle in the toolbar's own coordinates (empty for a flexible space).
    Rect itemFrame(int index) const;
    int highlightedItem() const { return m_highlightedItem; }

    bool handlesOwnTouches() const override { return true; }
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;

private:
    int itemAt(Point local) const;

    BarStyle m_barStyle = BarStyle::normal;
    std::vector<std::unique_ptr<BarButtonItem>> m_items;
    int m_trackedFinger = -1;
    int m_pressedItem = -1;
    int m_highlightedItem = -1;
};

}  // namespace ui
