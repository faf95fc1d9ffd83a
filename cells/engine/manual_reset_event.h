#pragma once
// An event that stays signalled until it is reset, over a mutex and a condition variable.
#include <condition_variable>
#include <mutex>

class ManualResetEvent {
public:
    explicit ManualResetEvent(bool signalled) : signalled_(signalled) {}

    void Set() {
        {
            std::lock_guard guard(mutex_);
            signalled_ = true;
        }
        changed_.notify_all();
    }
    void Reset() {
        std::lock_guard guard(mutex_);
        signalled_ = false;
    }
    // Waits without time limit until the event is signalled.
    void Wait() {
        std::unique_lock guard(mutex_);
        changed_.wait(guard, [this] { return signalled_; });
    }
    bool IsSet() {
        std::lock_guard guard(mutex_);
        return signalled_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_;
};
