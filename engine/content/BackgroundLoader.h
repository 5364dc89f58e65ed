#pragma once
// One thread, made once for the whole program, that reads and makes content away from the
// game's own thread: the session and the first scene's files while the window opens, tunes
// for the mixer while the frames go on. Jobs run one after another, in the order given.
//
// The thread lives as long as the program, so memory its jobs take from the thread's own
// pools stays good wherever it is handed on to.

#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

namespace hop {

class BackgroundLoader {
public:
    /// The program's loader, started on first use.
    static BackgroundLoader& instance();

    /// Runs `job` on the loader thread after the jobs given before it. The future holds its
    /// result, or what it threw. Throws std::system_error when no thread can be started.
    template <class Job>
    std::future<std::invoke_result_t<Job&>> run(Job job) {
        using Result = std::invoke_result_t<Job&>;
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(job));
        std::future<Result> result = task->get_future();
        push([task] { (*task)(); });
        return result;
    }

    ~BackgroundLoader();
    BackgroundLoader(const BackgroundLoader&) = delete;
    BackgroundLoader& operator=(const BackgroundLoader&) = delete;

private:
    BackgroundLoader();
    void push(std::function<void()> job);

    struct Queue;
    std::unique_ptr<Queue> queue_;
};

}  // namespace hop
