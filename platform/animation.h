#pragma once

#include <functional>
#include <vector>

#include "platform/geometry.h"

namespace ui {

class View;

// What an animation moves: position, size, zoom and opacity.
struct ViewState {
    Point center;
    Size size;
    Transform transform;
    float alpha = 1;
    friend bool operator==(const ViewState&, const ViewState&) = default;
};

// One view's move from the state the screen showed to its model state over
// [start, start + duration], eased in and out.
struct ViewAnimation {
    ViewState from;
    double start = 0;
    double duration = 0;

    // The state shown at time `now` on the way to `model`.
    ViewState at(const ViewState& model, double now) const;
    bool isRunning(double now) const { return now - start < duration; }
};

// Collects the views whose model state an animation block changes, each once, with the state
// the screen showed before the change.
class AnimationRecorder {
public:
    struct Change {
        View* view;
        ViewState model;
        ViewState shown;
    };

    explicit AnimationRecorder(double now) : m_now(now) {}
    // Called by a view just before its model state changes inside the block.
    void willChange(View& view);
    const std::vector<Change>& changes() const { return m_changes; }

private:
    double m_now;
    std::vector<Change> m_changes;
};

// The transitions in flight and the completions still to run. Completions run in the order
// their transitions end, those that end together in the order they were started; each one is
// queued and taken out in O(log n).
class Animator {
public:
    using Completion = std::function<void(bool finished)>;

    // Runs the block while the view's subtree is recorded, then moves every view it changed from
    // what the screen showed to the new model state over [now, now + duration]. Returns those
    // views.
    std::vector<View*> transition(View& view, double now, double duration,
                                  const std::function<void()>& animations, Completion completion);
    // Runs the completions of the transitions that have ended by `now`. Those queued while this
    // runs wait for the next call, so a chain of zero-length transitions cannot spin here.
    // Returns how many ran.
    int runCompletions(double now);
    // True while a transition still moves something or a completion has yet to run.
    bool isAnimating(double now) const { return now < m_animationsEnd || !m_completions.empty(); }

private:
    struct PendingCompletion {
        double end;
        long sequence;
        Completion completion;
    };
    // The heap order: the completion that runs first is on top.
    static bool runsAfter(const PendingCompletion& a, const PendingCompletion& b);
    void push(PendingCompletion pending);
    PendingCompletion pop();

    std::vector<PendingCompletion> m_completions;  // a heap by runsAfter
    long m_nextSequence = 0;
    double m_animationsEnd = 0;
};

}  // namespace ui
