/*
 * Runs jobs on one thread: push() appends under the lock and wakes the thread, which takes the
 * front job and lets the lock go before running it, so a long job never holds up push(). The
 * destructor sets `closing` under the same lock, then joins.
 */
#include "engine/content/BackgroundLoader.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace hop {

struct BackgroundLoader::Queue {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool closing = false;
    std::thread thread;

    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock held(lock);
                wake.wait(held, [&] { return closing || !jobs.empty(); });
                if (closing) return;  // the program ends: what is left is not wanted
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job();  // a packaged task: what it throws goes to its future
        }
    }
};

BackgroundLoader& BackgroundLoader::instance() {
    static BackgroundLoader loader;
    return loader;
}

BackgroundLoader::BackgroundLoader() : queue_(std::make_unique<Queue>()) {
    // The plain pointer stays good because the destructor joins before queue_ is freed.
    queue_->thread = std::thread([q = queue_.get()] { q->work(); });
}

// A job under way finishes first; those still queued are destroyed unrun, so their futures report
// a broken promise.
BackgroundLoader::~BackgroundLoader() {
    {
        std::lock_guard held(queue_->lock);
        queue_->closing = true;
    }
    queue_->wake.notify_one();
    queue_->thread.join();
}

void BackgroundLoader::push(std::function<void()> job) {
    {
        std::lock_guard held(queue_->lock);
        queue_->jobs.push_back(std::move(job));
    }
    queue_->wake.notify_one();
}

}  // namespace hop
