#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "library/store.h"

// The library's writes and removals, one at a time and in the order asked, through a store that
// takes one write at a time: the open artwork's saves, copies, new artworks and deletions share
// it, so that a removal never overtakes the write of the same artwork.
class WriteQueue {
public:
    struct Job {
        std::string id;
        std::optional<std::vector<std::uint8_t>> bytes;  // none: remove the artwork
        // Told the outcome: empty when done, else why not. May be empty.
        std::function<void(const std::string& outcome)> done;
    };

    explicit WriteQueue(library::Store& store) : m_store(store) {}

    void push(Job job);
    // Collects the outcome of the running write once it has ended (waiting for it when told, as
    // far as the store can wait) and starts the next job. Returns true when nothing is left.
    bool poll(bool wait);
    bool idle() const { return !m_running && m_jobs.empty(); }

private:
    void startNext();

    library::Store& m_store;
    std::deque<Job> m_jobs;
    std::optional<Job> m_running;  // a write the store is busy with
};
