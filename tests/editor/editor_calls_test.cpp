// Work another thread hands to a user-interface thread (an editor closed from a thread of the
// host's): done on that thread, at the end of its call under way, whose modal loops end, while
// the hand-over waits; or at the start of its next call, without waiting for it.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "editor/editor_calls.h"
#include "platform/vcl/forms/modal_loop.h"

namespace {

// The test's user-interface thread: runs what it is given, one after another.
class UiThread {
public:
    UiThread() : thread_([this] { Serve(); }) {}
    ~UiThread() {
        Run(nullptr);
        thread_.join();
    }
    std::thread::id Id() const { return thread_.get_id(); }
    std::future<void> Run(std::function<void()> work) {
        std::packaged_task<void()> task(work ? std::move(work) : [this] { stop_ = true; });
        std::future<void> done = task.get_future();
        {
            const std::lock_guard<std::mutex> hold(lock_);
            tasks_.push_back(std::move(task));
        }
        given_.notify_one();
        return done;
    }

private:
    void Serve() {
        while (!stop_) {
            std::unique_lock<std::mutex> hold(lock_);
            given_.wait(hold, [this] { return !tasks_.empty(); });
            std::packaged_task<void()> task = std::move(tasks_.front());
            tasks_.erase(tasks_.begin());
            hold.unlock();
            task();
        }
    }
    std::mutex lock_;
    std::condition_variable given_;
    std::vector<std::packaged_task<void()>> tasks_;
    bool stop_ = false;  // the thread's own
    std::thread thread_;
};

class EditorCalls : public testing::Test {
protected:
    void TearDown() override { SetModalLoopStep(nullptr); }
    void Note(const std::string& what) {
        const std::lock_guard<std::mutex> hold(lock);
        seen.push_back(what);
    }
    std::vector<std::string> Seen() {
        const std::lock_guard<std::mutex> hold(lock);
        return seen;
    }

    std::mutex lock;
    std::vector<std::string> seen;
    UiThread ui;
};

TEST_F(EditorCalls, BetweenCallsTheWorkWaitsForTheThreadsNextCallAndNoOneWaitsForIt) {
    std::thread::id hereOn, workOn;
    vEditorCalls::HandOver(
        ui.Id(), nullptr, [&] { Note("there"); },
        [&] {
            hereOn = std::this_thread::get_id();
            Note("here");
            return [&] {
                workOn = std::this_thread::get_id();
                Note("left");
            };
        });
    Note("handed over");
    ui.Run([&] {
          const vEditorCall call;
          Note("call");
      }).wait();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"here", "handed over", "left", "call"}));
    EXPECT_EQ(hereOn, std::this_thread::get_id());
    EXPECT_EQ(workOn, ui.Id());
}

TEST_F(EditorCalls, InACallTheModalLoopsEndAndTheWorkIsDoneAtTheEndOfTheOutermostCall) {
    std::atomic<bool> looping{false};
    SetModalLoopStep([&] {
        looping = true;
        return true;
    });
    std::thread::id thereOn;
    std::future<void> call = ui.Run([&] {
        const vEditorCall outer;
        {
            const vEditorCall nested;
            while (RunModalLoopStep()) {
            }
            Note("loop ended");
        }
        Note("call ends");
    });
    while (!looping) std::this_thread::yield();
    vEditorCalls::HandOver(
        ui.Id(), nullptr,
        [&] {
            thereOn = std::this_thread::get_id();
            Note("there");
        },
        [&] {
            Note("here");
            return [] {};
        });
    Note("handed over");
    call.wait();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"loop ended", "call ends", "there", "handed over"}));
    EXPECT_EQ(thereOn, ui.Id());
    EXPECT_TRUE(RunModalLoopStep()) << "the loops of the closing thread run on";
}

}  // namespace
