// Work another thread hands to a user-interface thread (an editor closed from a thread of the
// host's): done on that thread, at the end of its call under way, whose modal loops end, or
// between two rounds of another form's loop, while the hand-over waits; or at the start of its
// next call, without waiting for it.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "editor/editor_calls.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_loop.h"
#include "platform/win/windows/work_marks.h"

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

// Two forms on the thread, a loop of the other form's running in a call: the work for the closing
// form is done between two of its rounds, and the hand-over returns while the loop goes on to its
// own end. While the closing form's work is under way beneath that loop (the call is for it), the
// work waits for the end of the call.
TEST_F(EditorCalls, WorkForAFormIsDoneBetweenTheRoundsOfAnotherFormsLoopWhileNoneOfItsWorkIsUnderWay) {
    SetModalLoopStep([] { return true; });
    for (const bool closingWorks : {false, true}) {
        SCOPED_TRACE(closingWorks ? "the call is the closing form's" : "the call is the other form's");
        {
            const std::lock_guard<std::mutex> hold(lock);
            seen.clear();
        }
        std::atomic<HWND> closingForm{nullptr};
        std::atomic<bool> handedOver{false};
        std::future<void> call = ui.Run([&] {
            TForm closing(nullptr), other(nullptr);
            closing.Show();
            other.Show();
            const vEditorCall hostCall;
            std::optional<WorkMark> closingWork;
            if (closingWorks) closingWork.emplace(closing.Handle());
            {
                const WorkMark otherWork(other.Handle());
                const TModalLoop loop;
                closingForm = closing.Handle();
                // The user answers once the hand-over came back, or some rounds after it began.
                bool cut = false;
                for (int waited = 0; !handedOver && waited < 20;) {
                    if (!RunModalLoopStep()) cut = true;
                    const WorkMark probe(closing.Handle());
                    waited += ModalLoopsEnd();   // the closing form's loops are asked to end
                }
                Note(cut ? "loop cut short" : "loop answered");
            }
            Note("call ends");
        });
        while (!closingForm) std::this_thread::yield();
        vEditorCalls::HandOver(ui.Id(), closingForm, [&] { Note("there"); }, [&] { return [] {}; });
        handedOver = true;
        call.wait();
        if (closingWorks)
            EXPECT_EQ(Seen(), (std::vector<std::string>{"loop answered", "call ends", "there"}));
        else
            EXPECT_EQ(Seen(), (std::vector<std::string>{"there", "loop answered", "call ends"}));
    }
}

}  // namespace
