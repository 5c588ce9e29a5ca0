#pragma once

#include <memory>

#include "platform/touch.h"
#include "platform/view.h"

namespace ui {

// Owns a root view, built on first request, and receives the touches that land in it and are not
// handled by a control.
class ViewController {
public:
    virtual ~ViewController() = default;

    // The root view; the first request builds it with loadView().
    View& view();
    bool isViewLoaded() const { return m_view != nullptr; }
    void setView(std::unique_ptr<View> view);
    View* viewIfLoaded() const { return m_view.get(); }

    virtual void loadView() { setView(std::make_unique<View>(Rect{})); }
    virtual void touchesBegan(const TouchSet&, const Event&) {}
    virtual void touchesMoved(const TouchSet&, const Event&) {}
    virtual void touchesEnded(const TouchSet&, const Event&) {}
    virtual void touchesCancelled(const TouchSet&, const Event&) {}

private:
    std::unique_ptr<View> m_view;
};

}  // namespace ui
