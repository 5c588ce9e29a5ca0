#pragma once

#include <optional>

#include "platform/clock.h"

namespace web {

// The page's clock. In the browser each reading is a call out of WebAssembly, and one touch
// event may change every cell, each asking where it is shown now: while a Hold lives, the clock
// gives the time it read when the hold began. Within one callback of the browser that is the
// same moment for the program.
class PageClock final : public ui::Clock {
public:
    double now() const override { return m_held ? *m_held : m_clock.now(); }

    class Hold {
    public:
        explicit Hold(PageClock& clock) : m_clock(clock), m_outer(clock.m_held.has_value()) {
            if (!m_outer) {
                m_clock.m_held = m_clock.m_clock.now();
            }
        }
        ~Hold() {
            if (!m_outer) {
                m_clock.m_held.reset();
            }
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        PageClock& m_clock;
        const bool m_outer;  // a hold further out keeps its reading
    };

private:
    ui::SteadyClock m_clock;
    std::optional<double> m_held;
};

}  // namespace web
