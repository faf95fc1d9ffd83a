#pragma once
// Another thread that holds the sample reads' gate for a test: from Take until Release, or until
// a thread it was told of comes to a wait (it waits for the gate, as far as the test can tell).
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "instruments/samples/sample_reads.h"
#include "support/thread_state.h"

namespace sample_testing {

class GateHolder {
public:
    GateHolder()
        : thread_([this] {
              for (;;) {
                  {
                      std::unique_lock<std::mutex> hold(lock_);
                      changed_.wait(hold, [this] { return stop_ || asked_ > held_; });
                      if (stop_) return;
                  }
                  // The gate first, then the holder's lock: in that order only.
                  const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
                  std::unique_lock<std::mutex> hold(lock_);
                  held_ = asked_;
                  changed_.notify_all();
                  // A thread that waits shows as asleep: the gate is what it waits for.
                  while (done_ != held_ && !stop_ && !(waiter_ != 0 && testing_support::ThreadSleeps(waiter_)))
                      changed_.wait_for(hold, std::chrono::milliseconds(waiter_ != 0 ? 1 : 100));
                  done_ = held_;
                  waiter_ = 0;
              }
          }) {}
    ~GateHolder() {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    // Returns once the holder has the gate.
    void Take() {
        std::unique_lock<std::mutex> hold(lock_);
        ++asked_;
        changed_.notify_all();
        changed_.wait(hold, [this] { return held_ == asked_; });
    }
    // The holder lets the gate go once the thread waits, for it or anything else.
    void ReleaseWhenWaiting(pid_t thread) {
        const std::lock_guard<std::mutex> hold(lock_);
        waiter_ = thread;
        changed_.notify_all();
    }
    // Returns once the holder has let the gate go.
    void Release() {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            done_ = held_;
        }
        changed_.notify_all();
        const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int asked_ = 0, held_ = 0, done_ = 0;
    pid_t waiter_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace sample_testing
