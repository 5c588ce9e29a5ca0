#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "tests/fuzz/invariants.h"

// What the libFuzzer entry points share: a broken invariant aborts with its message, so that
// libFuzzer keeps the input; at exit the fuzzer tells how much it ran and how fast.
namespace fuzz {

class Tally {
public:
    explicit Tally(const char* what) : m_what(what) {}
    ~Tally() {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        std::fprintf(stderr, "vorlane fuzz: %ld inputs, %ld %s in %.1f s: %.0f %s per second\n",
                     m_inputs, m_count, m_what, seconds, m_count / (seconds > 0 ? seconds : 1),
                     m_what);
    }
    void add(long count) {
        ++m_inputs;
        m_count += count;
    }

private:
    const char* m_what;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    long m_inputs = 0;
    long m_count = 0;
};

// Runs one input's check; a broken invariant ends the process with the message.
template <class Check>
void runOrAbort(Check check) {
    try {
        check();
    } catch (const Broken& broken) {
        std::fprintf(stderr, "vorlane fuzz: invariant broken: %s\n", broken.what());
        std::abort();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "vorlane fuzz: unexpected exception: %s\n", failure.what());
        std::abort();
    }
}

}  // namespace fuzz
