#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/press_tracker.h"

namespace ui {

class AlertView;
class DamageListener;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    // Called once, when the user taps a button of the alert; index 0 is the cancel button.
    virtual void clickedButtonAtIndex(AlertView& alertView, int buttonIndex) = 0;
};

// A modal question over everything: title, message and a row of buttons. Its layout is fixed
// here so that drawing and touches agree; positions are screen points.
class AlertView {
public:
    static constexpr Rect kPanel{25, 163, 270, 154};
    static constexpr float kButtonHeight = 44;
    static constexpr float kCornerRadius = 12;

    AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
              std::string cancelButtonTitle);

    // Returns the index of the new button.
    int addButtonWithTitle(std::string title);
    void setDelegate(AlertViewDelegate* delegate) { m_delegate = delegate; }
    AlertViewDelegate* delegate() const { return m_delegate; }

    const std::string& title() const { return m_title; }
    const std::string& message() const { return m_message; }
    const std::vector<std::string>& buttonTitles() const { return m_buttonTitles; }
    int numberOfButtons() const { return static_cast<int>(m_buttonTitles.size()); }

    Rect titleFrame() const;
    Rect messageFrame() const;
    Rect buttonFrame(int index) const;
    std::optional<int> buttonAt(Point screen) const;
    // The index of the button a finger presses while it is over it, or -1.
    int highlightedButton() const { return m_press.highlighted().value_or(-1); }

    // Touch handling while the alert is shown. touchEnded returns the tapped button, if any.
    void touchBegan(int finger, Point screen);
    void touchMoved(int finger, Point screen);
    std::optional<int> touchEnded(int finger, Point screen);
    void touchCancelled(int finger);

    // Learns which buttons a press redraws, while the alert is on screen.
    void setDamageListener(DamageListener* listener) { m_damageListener = listener; }

private:
    // Runs a step of the press and redraws the buttons whose highlight it changed.
    template <class Step>
    void press(Step step);

    std::string m_title;
    std::string m_message;
    AlertViewDelegate* m_delegate;
    std::vector<std::string> m_buttonTitles;
    PressTracker m_press;
    DamageListener* m_damageListener = nullptr;
};

}  // namespace ui
