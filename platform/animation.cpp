#include "platform/animation.h"

#include <algorithm>
#include <tuple>

#include "platform/application.h"
#include "platform/view.h"

namespace ui {

namespace {

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

ViewState ViewAnimation::at(const ViewState& model, double now) const {
    const double elapsed = now - start;
    if (duration <= 0 || elapsed >= duration) {
        return model;
    }
    const float linear = elapsed <= 0 ? 0.0f : static_cast<float>(elapsed / duration);
    const float t = linear * linear * (3 - 2 * linear);  // ease in and out
    const ViewState& a = from;
    const ViewState& b = model;
    ViewState s;
    s.center = {lerp(a.center.x, b.center.x, t), lerp(a.center.y, b.center.y, t)};
    s.size = {lerp(a.size.width, b.size.width, t), lerp(a.size.height, b.size.height, t)};
    s.transform = {lerp(a.transform.sx, b.transform.sx, t),
                   lerp(a.transform.sy, b.transform.sy, t)};
    s.alpha = lerp(a.alpha, b.alpha, t);
    return s;
}

void AnimationRecorder::willChange(View& view) {
    for (const Change& change : m_changes) {
        if (change.view == &view) {
            return;
        }
    }
    m_changes.push_back({&view, view.model(), view.presentation(m_now)});
}

// --- Transitions and their completions -------------------------------------------------------

std::vector<View*> Animator::transition(View& view, double now, double duration,
                                        const std::function<void()>& animations,
                                        Completion completion) {
    AnimationRecorder recorder(now);
    view.setAnimationRecorder(&recorder);
    if (animations) {
        animations();
    }
    view.setAnimationRecorder(nullptr);
    std::vector<View*> moved;
    for (const AnimationRecorder::Change& change : recorder.changes()) {
        if (!(change.view->model() == change.model)) {
            change.view->animateFrom(change.shown, now, duration);
            moved.push_back(change.view);
        }
    }
    push({now + duration, m_nextSequence++, std::move(completion)});
    m_animationsEnd = std::max(m_animationsEnd, now + duration);
    return moved;
}

int Animator::runCompletions(double now) {
    const long lastSequence = m_nextSequence;
    // Completions queued by the ones that run here are set aside, even one that ends earlier.
    std::vector<PendingCompletion> queuedMeanwhile;
    int ran = 0;
    while (!m_completions.empty() && m_completions.front().end <= now) {
        PendingCompletion due = pop();
        if (due.sequence >= lastSequence) {
            queuedMeanwhile.push_back(std::move(due));
            continue;
        }
        if (due.completion) {
            due.completion(true);
        }
        ++ran;
    }
    for (PendingCompletion& pending : queuedMeanwhile) {
        push(std::move(pending));
    }
    return ran;
}

bool Animator::runsAfter(const PendingCompletion& a, const PendingCompletion& b) {
    return std::tie(a.end, a.sequence) > std::tie(b.end, b.sequence);
}

void Animator::push(PendingCompletion pending) {
    m_completions.push_back(std::move(pending));
    std::push_heap(m_completions.begin(), m_completions.end(), runsAfter);
}

Animator::PendingCompletion Animator::pop() {
    std::pop_heap(m_completions.begin(), m_completions.end(), runsAfter);
    PendingCompletion first = std::move(m_completions.back());
    m_completions.pop_back();
    return first;
}

// --- The application's transitions -----------------------------------------------------------

void Application::transitionWithView(View& view, double duration,
                                     const std::function<void()>& animations,
                                     std::function<void(bool finished)> completion) {
    startMoving(m_animator.transition(view, now(), duration, animations, std::move(completion)));
}

void Application::advance() {
    // 1. Run what input asked to be done once its handling is over (a screen change).
    // 2. Run the completions that are due; what they change reports its own damage.
    // 3. Step the display links; what they move reports its own damage too.
    // 4. Take off a notice whose time is up.
    // 5. Damage what the transitions moved since the last call, up to the last frame of each.
    m_frameTime = now();
    runAfterInput();
    m_animator.runCompletions(m_frameTime);
    stepDisplayLinks(m_frameTime);
    endNoticeIfDue(m_frameTime);
    damageMovingViews();
}

void Application::afterInput(std::function<void()> action) {
    m_afterInput.push_back(std::move(action));
}

void Application::runAfterInput() {
    // An action may ask for another one: that runs at the next advance.
    std::vector<std::function<void()>> due;
    due.swap(m_afterInput);
    for (const std::function<void()>& action : due) {
        action();
    }
}

bool Application::isAnimating() const {
    return m_animator.isAnimating(now()) || !m_displayLinks.empty();
}

}  // namespace ui
