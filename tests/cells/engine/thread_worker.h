#pragma once
// A thread that runs the tasks posted to it in order, for tests of locks on real threads.
// Every wait has a deadline: a task that hangs stops the test program with a message, so a
// deadlock fails instead of hanging the run.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "support/watchdog.h"

namespace lock_testing {

using namespace std::chrono_literals;

constexpr auto kDeadline = 60s;
// How long a task must stay blocked to count as waiting.
constexpr auto kBlockedFor = 150ms;

// Waits for a posted task under the deadline.
inline void Finish(std::future<void>& done, const char* what) {
    if (done.wait_for(kDeadline) != std::future_status::ready) {
        std::fprintf(stderr, "deadline passed waiting for: %s\n", what);
        std::abort();
    }
    done.get();
}

inline bool StillBlocked(std::future<void>& done) {
    return done.wait_for(kBlockedFor) == std::future_status::timeout;
}

// Polls a condition under the deadline.
template <typename Condition>
void WaitUntil(Condition condition, const char* what) {
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            std::fprintf(stderr, "deadline passed waiting until: %s\n", what);
            std::abort();
        }
        std::this_thread::sleep_for(1ms);
    }
}

using testing_support::Watchdog;

class Worker {
public:
    Worker() : thread_([this] { Loop(); }) {}
    ~Worker() {
        {
            std::lock_guard guard(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    std::future<void> Post(std::function<void()> task) {
        std::packaged_task<void()> packaged(std::move(task));
        std::future<void> done = packaged.get_future();
        {
            std::lock_guard guard(mutex_);
            tasks_.push_back(std::move(packaged));
        }
        wake_.notify_one();
        return done;
    }
    // Runs a task and waits for it.
    void Do(std::function<void()> task, const char* what = "task") {
        std::future<void> done = Post(std::move(task));
        Finish(done, what);
    }

private:
    void Loop() {
        for (;;) {
            std::packaged_task<void()> task;
            {
                std::unique_lock guard(mutex_);
                wake_.wait(guard, [this] { return stop_ || !tasks_.empty(); });
                if (tasks_.empty()) return;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<void()>> tasks_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace lock_testing
