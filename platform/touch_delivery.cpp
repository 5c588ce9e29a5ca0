/*
 * Turns raw finger events into calls on the notice, the alert, controls, gesture recognisers and
 * view controllers. Going down, a finger gets a record in m_touches with its Touch and its owner;
 * later moves, lifts and cancels look that record up by finger number and follow the owner instead
 * of testing the position again. Controller touches pass through the recognisers first, and a
 * touch that a recogniser claims is withheld from the controller. Records must outlast the
 * delivery of an end or cancel, since delivery finds the controller through them.
 */
#include <algorithm>
#include <optional>
#include <utility>

#include "platform/application.h"
#include "platform/gesture.h"
#include "platform/view.h"
#include "platform/view_controller.h"
#include "platform/window.h"

// Touch routing: a finger belongs, from down to up, to the control it went down on, to a view
// controller (whose views' gesture recognisers see it first), to the alert on screen, to the
// notice on screen, or to nobody.

namespace ui {

// Returns null for a finger without a record, which callers treat as an event to ignore. The
// pointer leads into m_touches, so don't keep it across an addition or removal.
Application::TouchRecord* Application::findRecord(int finger) {
    for (TouchRecord& record : m_touches) {
        if (record.touch->finger() == finger) {
            return &record;
        }
    }
    return nullptr;
}

View* Application::hitTest(Point screen) const {
    if (m_keyWindow == nullptr) {
        return nullptr;
    }
    const auto& roots = m_keyWindow->subviews();
    // Newest root first, so the topmost view wins. Each root converts the point itself because
    // View::hitTest expects the view's own coordinates.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        if (View* hit = (*it)->hitTest((*it)->convertFromWindow(screen))) {
            return hit;
        }
    }
    // A finger beyond the screen's edge (on the page around a browser's canvas) lands on the
    // bottom view, as it would on a screen that reached that far.
    if (!roots.empty() && !m_keyWindow->frame().contains(screen)) {
        View& bottom = *roots.front();
        if (bottom.isTouchable()) {
            return &bottom;
        }
    }
    return nullptr;
}

// Collects from the touched view up to its root, so recognisers on the nearest view come first.
// Touches of the alert and the notice have a null view and get an empty list, which also means
// they never count as claimed.
std::vector<GestureRecognizer*> Application::recognizersFor(const Touch& touch) {
    std::vector<GestureRecognizer*> found;
    for (View* v = touch.view(); v != nullptr; v = v->superview()) {
        for (const auto& recognizer : v->gestureRecognizers()) {
            found.push_back(recognizer.get());
        }
    }
    return found;
}

bool Application::isClaimed(const Touch& touch) {
    const auto recognizers = recognizersFor(touch);
    return std::any_of(recognizers.begin(), recognizers.end(),
                       [&](const GestureRecognizer* r) { return r->claims(touch); });
}

Event Application::currentEvent() const {
    // Every finger on the screen, whoever it belongs to: those a gesture has taken, those on a
    // control, those of another view controller.
    std::vector<Touch*> touches;
    touches.reserve(m_touches.size());
    for (const TouchRecord& record : m_touches) {
        touches.push_back(record.touch.get());
    }
    return Event(TouchSet(std::move(touches)));
}

// Compares addresses without reading the touch, so one whose record has gone in the meantime is
// simply not found.
Application::TouchRecord* Application::recordOf(const Touch* touch) {
    for (TouchRecord& record : m_touches) {
        if (record.touch.get() == touch) {
            return &record;
        }
    }
    return nullptr;
}

// Groups the touches so that each controller gets one call with all of its own, in the order the
// controllers first appear. Touches A, B and C belonging to X, Y and X give X a call with A and C,
// then Y a call with B.
void Application::deliverToControllers(const std::vector<Touch*>& touches, Touch::Phase phase) {
    std::vector<ViewController*> controllers;
    for (Touch* touch : touches) {
        const TouchRecord* record = recordOf(touch);
        if (record != nullptr && record->owner == Owner::controller &&
            std::find(controllers.begin(), controllers.end(), record->controller) ==
                controllers.end()) {
            controllers.push_back(record->controller);
        }
    }
    for (ViewController* controller : controllers) {
        std::vector<Touch*> changed;
        for (Touch* touch : touches) {
            // Looked up again because a controller called earlier in this loop may have caused
            // records to be removed or given another owner.
            const TouchRecord* record = recordOf(touch);
            if (record != nullptr && record->owner == Owner::controller &&
                record->controller == controller) {
                touch->setPhase(phase);
                changed.push_back(touch);
            }
        }
        const TouchSet changedSet(std::move(changed));
        // Built after the phases are set and anew for each controller. Fingers that are lifting
        // are still in it, because finishTouches removes their records only after delivery.
        const Event event = currentEvent();
        switch (phase) {
            case Touch::Phase::began:
                controller->touchesBegan(changedSet, event);
                break;
            case Touch::Phase::moved:
                controller->touchesMoved(changedSet, event);
                break;
            case Touch::Phase::ended:
                controller->touchesEnded(changedSet, event);
                break;
            case Touch::Phase::cancelled:
                controller->touchesCancelled(changedSet, event);
                break;
        }
    }
}

// The phase only selects the call; it is not written to the touch.
void Application::forwardToRecognizers(Touch& touch, Touch::Phase phase) {
    for (GestureRecognizer* recognizer : recognizersFor(touch)) {
        switch (phase) {
            case Touch::Phase::began:
                recognizer->touchBegan(touch);
                break;
            case Touch::Phase::moved:
                recognizer->touchMoved(touch);
                break;
            case Touch::Phase::ended:
                recognizer->touchEnded(touch);
                break;
            case Touch::Phase::cancelled:
                recognizer->touchCancelled(touch);
                break;
        }
    }
}

// Destroys the Touch along with its record, so raw pointers to it must not be used afterwards.
void Application::removeRecord(const Touch* touch) {
    std::erase_if(m_touches, [&](const TouchRecord& r) { return r.touch.get() == touch; });
}

// Picks the owner in a fixed order: notice, alert, then the view tree. Each path appends exactly
// one record, and touchesDown relies on finding it at the back. Recognisers and controllers are
// not told here, as they wait until all the fingers of the event are recorded.
void Application::addTouch(const TouchPoint& point) {
    TouchRecord record;
    if (noticeTakes(point.screen)) {
        // The notice lies over the alert, too.
        record.touch = std::make_unique<Touch>(point.finger, nullptr, point.screen);
        record.owner = Owner::notice;
        m_touches.push_back(std::move(record));
        noticeTouchBegan(point.finger, point.screen);
        return;
    }
    if (!m_alerts.empty()) {
        record.touch = std::make_unique<Touch>(point.finger, nullptr, point.screen);
        record.owner = Owner::alert;
        m_alerts.front()->touchBegan(point.finger, point.screen);
        m_touches.push_back(std::move(record));
        return;
    }
    View* hit = hitTest(point.screen);
    record.touch = std::make_unique<Touch>(point.finger, hit, point.screen);
    // Only the hit view itself is asked, so a plain view lying inside a control does not pass its
    // touches up to that control.
    if (hit != nullptr && hit->handlesOwnTouches()) {
        record.owner = Owner::control;
    } else {
        // The responder chain: the nearest view up the tree that a controller owns.
        for (View* v = hit; v != nullptr; v = v->superview()) {
            if (v->viewController() != nullptr) {
                record.owner = Owner::controller;
                record.controller = v->viewController();
                break;
            }
        }
    }
    // Copied out before the record is moved away. The Touch itself lives on the heap, so its
    // address stays valid, and the finger is already recorded when the control's handler runs.
    const Owner owner = record.owner;
    Touch* touch = record.touch.get();
    m_touches.push_back(std::move(record));
    if (owner == Owner::control) {
        hit->touchBegan(*touch);
    }
}

void Application::touchesDown(std::span<const TouchPoint> points) {
    // A finger listed twice goes down once, where it is listed first: a second record of the
    // same finger could never be lifted.
    std::vector<TouchPoint> fingers;
    for (const TouchPoint& point : points) {
        if (std::none_of(fingers.begin(), fingers.end(),
                         [&](const TouchPoint& p) { return p.finger == point.finger; })) {
            fingers.push_back(point);
        }
    }
    for (const TouchPoint& point : fingers) {
        if (findRecord(point.finger) != nullptr) {
            touchCancel(point.finger);  // a finger cannot go down twice; end the old one first
        }
    }
    // All fingers are recorded before any recogniser or controller hears of them. Two fingers
    // landing together thus reach their controller in one call, and the event already holds both.
    std::vector<Touch*> added;
    for (const TouchPoint& point : fingers) {
        addTouch(point);
        TouchRecord& record = m_touches.back();
        if (record.owner == Owner::controller) {
            added.push_back(record.touch.get());
        }
    }
    for (Touch* touch : added) {
        forwardToRecognizers(*touch, Touch::Phase::began);
    }
    deliverToControllers(added, Touch::Phase::began);
}

void Application::touchesMove(std::span<const TouchPoint> points) {
    // Claims are noted before anything moves, because recognisers may change them below. Comparing
    // before and after tells a touch claimed just now, which the controller must see cancelled,
    // from one taken earlier, which it has already lost.
    std::vector<Touch*> claimedBefore;
    for (const TouchRecord& r : m_touches) {
        if (isClaimed(*r.touch)) {
            claimedBefore.push_back(r.touch.get());
        }
    }
    const auto wasClaimed = [&](const Touch* touch) {
        return std::find(claimedBefore.begin(), claimedBefore.end(), touch) != claimedBefore.end();
    };
    std::vector<Touch*> moved;
    for (const TouchPoint& point : points) {
        TouchRecord* record = findRecord(point.finger);
        if (record == nullptr) {
            continue;
        }
        Touch& touch = *record->touch;
        // The position is updated for every owner, even nobody, since currentEvent shows all
        // recorded fingers to the controllers.
        touch.moveTo(point.screen);
        switch (record->owner) {
            case Owner::nobody:
                break;
            case Owner::alert:
                // The alert may have gone while its finger is still down; the finger keeps its
                // owner, and its moves are dropped.
                if (!m_alerts.empty()) {
                    m_alerts.front()->touchMoved(point.finger, point.screen);
                }
                break;
            case Owner::control:
                touch.view()->touchMoved(touch);
                break;
            case Owner::notice:
                noticeTouchMoved(point.finger, point.screen);
                break;
            case Owner::controller:
                moved.push_back(&touch);
                break;
        }
    }
    // Recognisers see the fingers only once all of them have moved, so a pinch measures the
    // distance of this event, not a mix of new and old positions.
    for (Touch* touch : moved) {
        forwardToRecognizers(*touch, Touch::Phase::moved);
    }
    // A pinch that began just now takes its fingers away from the view controller.
    std::vector<Touch*> taken;
    // Goes through all records, not just the moved ones: a recogniser may claim a finger that lay
    // still while another one moved.
    for (const TouchRecord& r : m_touches) {
        if (r.owner == Owner::controller && !wasClaimed(r.touch.get()) && isClaimed(*r.touch)) {
            taken.push_back(r.touch.get());
        }
    }
    deliverToControllers(taken, Touch::Phase::cancelled);
    // Checks both sides of the event, so a touch whose claim ended during this very move is still
    // withheld from the controller.
    std::erase_if(moved, [&](const Touch* t) { return wasClaimed(t) || isClaimed(*t); });
    deliverToControllers(moved, Touch::Phase::moved);
}

// Shared path for lifts and cancels. No new position comes with them, so each touch ends where it
// was last reported. Fingers without a record are skipped.
void Application::finishTouches(std::span<const int> fingers, Touch::Phase phase) {
    std::vector<Touch*> finished;
    std::vector<Touch*> forControllers;
    std::optional<int> alertAnswer;
    std::vector<std::pair<int, Point>> noticeFingers;
    for (int finger : fingers) {
        TouchRecord* record = findRecord(finger);
        if (record == nullptr) {
            continue;
        }
        Touch* touch = record->touch.get();
        finished.push_back(touch);
        switch (record->owner) {
            case Owner::nobody:
                break;
            case Owner::alert:
                if (m_alerts.empty()) {
                    break;
                }
                if (phase == Touch::Phase::ended) {
                    const std::optional<int> index =
                        m_alerts.front()->touchEnded(finger, touch->locationInWindow());
                    // The first finger to give an answer decides; later ones still end on the
                    // alert, but their answers are dropped.
                    if (!alertAnswer) {
                        alertAnswer = index;
                    }
                } else {
                    m_alerts.front()->touchCancelled(finger);
                }
                break;
            case Owner::control:
                touch->setPhase(phase);
                if (phase == Touch::Phase::ended) {
                    touch->view()->touchEnded(*touch);
                } else {
                    touch->view()->touchCancelled(*touch);
                }
                break;
            case Owner::controller: {
                // Read before forwarding, because a recogniser may give up its claim when the
                // finger lifts. Asking afterwards could send the controller an end for a touch it
                // has already seen cancelled.
                const bool wasClaimed = isClaimed(*touch);
                forwardToRecognizers(*touch, phase);
                if (!wasClaimed) {
                    forControllers.push_back(touch);
                }
                break;
            }
            case Owner::notice:
                // Finger and position are copied, since the Touch is destroyed before the notice
                // hears of it.
                noticeFingers.emplace_back(finger, touch->locationInWindow());
                break;
        }
    }
    // Must come before the records are removed: deliverToControllers skips any touch it can't find
    // in m_touches.
    deliverToControllers(forControllers, phase);
    for (Touch* touch : finished) {
        removeRecord(touch);
    }
    // The notice's action runs once the touches are done with, as an alert's answer does.
    for (const auto& [finger, screen] : noticeFingers) {
        if (phase == Touch::Phase::ended) {
            noticeTouchEnded(finger, screen);
        } else {
            noticeTouchCancelled(finger);
        }
    }
    if (alertAnswer) {
        answerAlert(*alertAnswer);
    }
}

void Application::touchesUp(std::span<const int> fingers) {
    finishTouches(fingers, Touch::Phase::ended);
}

void Application::touchesCancel(std::span<const int> fingers) {
    finishTouches(fingers, Touch::Phase::cancelled);
}

// Ends every controller-owned touch at once, for recognisers and controllers alike. Touches
// already claimed are left out of the controllers' call, as they were taken from them before.
void Application::cancelControllerTouches() {
    std::vector<Touch*> cancelled;
    for (TouchRecord& record : m_touches) {
        if (record.owner != Owner::controller) {
            continue;
        }
        const bool wasClaimed = isClaimed(*record.touch);
        forwardToRecognizers(*record.touch, Touch::Phase::cancelled);
        if (!wasClaimed) {
            cancelled.push_back(record.touch.get());
        }
    }
    deliverToControllers(cancelled, Touch::Phase::cancelled);
    // The fingers stay down, but their further events go nowhere.
    for (TouchRecord& record : m_touches) {
        // The owner changes only after delivery, which looks for controller-owned records. The
        // record itself stays, so later moves still match the finger and do nothing, and its lift
        // removes the record.
        if (record.owner == Owner::controller) {
            record.owner = Owner::nobody;
        }
    }
}

// Drops the touches that began in the view or below it, without telling anyone; later events of
// those fingers find no record. It climbs superview links, so the views must still exist and be
// linked. Touches with a null view are kept.
void Application::forgetTouchesIn(const View& view) {
    const auto within = [&view](const View* v) {
        for (; v != nullptr; v = v->superview()) {
            if (v == &view) {
                return true;
            }
        }
        return false;
    };
    std::erase_if(m_touches, [&](const TouchRecord& r) { return within(r.touch->view()); });
}

}  // namespace ui
