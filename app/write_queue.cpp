/*
 * Runs queued jobs through the store: push and poll drive it, a removal ends within startNext, and
 * a write stays in m_running until poll collects its outcome.
 */
#include "app/write_queue.h"

#include <utility>

void WriteQueue::push(Job job) {
    m_jobs.push_back(std::move(job));
    poll(false);
}

bool WriteQueue::poll(bool wait) {
    while (true) {
        if (m_running) {
            if (wait) {
                m_store.finish();
            }
            std::optional<std::string> outcome = m_store.outcome();
            // Even after waiting there may be no outcome yet; the job then stays running and a
            // later poll asks again.
            if (!outcome) {
                return false;
            }
            // Moved out and cleared before the callback runs, so that the ended write no longer
            // counts as running there.
            Job ended = std::move(*m_running);
            m_running.reset();
            if (ended.done) {
                ended.done(*outcome);
            }
        }
        if (m_jobs.empty()) {
            return true;
        }
        startNext();
    }
}

void WriteQueue::startNext() {
    Job job = std::move(m_jobs.front());
    m_jobs.pop_front();
    if (!job.bytes) {
        // A removal is synchronous in every store.
        const std::string outcome = m_store.remove(job.id);
        if (job.done) {
            job.done(outcome);
        }
        return;
    }
    m_store.write(job.id, std::move(*job.bytes));
    job.bytes.reset();
    m_running = std::move(job);
}
