#pragma once
// Stops the test program with a message when it is not destroyed within the time given: for a
// test whose threads may stay stuck inside a broken lock, where no join can return, so that a
// deadlock fails instead of hanging the run.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace testing_support {

class Watchdog {
public:
    Watchdog(std::chrono::milliseconds limit, const char* what)
        : thread_([this, limit, what] {
              std::unique_lock guard(mutex_);
              if (!wake_.wait_for(guard, limit, [this] { return done_; })) {
                  std::fprintf(stderr, "deadline passed: %s\n", what);
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard guard(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace testing_support
