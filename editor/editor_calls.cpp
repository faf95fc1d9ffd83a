#include "editor_calls.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/vcl/forms/modal_loop.h"

namespace {

// How long a hand-over waits before it says on stderr what it waits for (and waits on).
constexpr std::chrono::seconds kQuietWait{5};

struct ThreadCalls {
    int depth = 0;
    std::vector<std::function<void()>> work;
};

struct Calls {
    std::mutex lock;
    std::condition_variable workDone;
    std::map<std::thread::id, ThreadCalls> threads;
};

// Never destroyed: work left for a thread that never calls again (the windows of an editor
// closed meanwhile) must not be done on another thread when the module goes.
Calls& Registry() {
    static Calls* const calls = new Calls;
    return *calls;
}

// Does the work handed to this thread, without the lock, until none is left; returns with the
// lock held. A failure goes no further, as the host's calls let none out: the work of a call's
// end runs in a destructor.
void DoWork(std::unique_lock<std::mutex>& hold, ThreadCalls& mine) {
    while (!mine.work.empty()) {
        std::vector<std::function<void()>> work;
        work.swap(mine.work);
        hold.unlock();
        for (const auto& item : work) {
            try {
                item();
            } catch (...) {
            }
        }
        work.clear();
        hold.lock();
    }
}

}  // namespace

vEditorCall::vEditorCall() {
    Calls& calls = Registry();
    std::unique_lock<std::mutex> hold(calls.lock);
    ThreadCalls& mine = calls.threads[std::this_thread::get_id()];
    // Counted before the work: a hand-over meanwhile waits for the end of this call.
    outermost_ = mine.depth++ == 0;
    if (outermost_) DoWork(hold, mine);
}

vEditorCall::~vEditorCall() {
    Calls& calls = Registry();
    std::unique_lock<std::mutex> hold(calls.lock);
    const auto mine = calls.threads.find(std::this_thread::get_id());
    if (outermost_) DoWork(hold, mine->second);
    if (--mine->second.depth == 0) calls.threads.erase(mine);
}

namespace vEditorCalls {

void HandOver(std::thread::id thread, HWND form, const std::function<void()>& there,
              const std::function<std::function<void()>()>& here) {
    Calls& calls = Registry();
    std::unique_lock<std::mutex> hold(calls.lock);
    ThreadCalls& theirs = calls.threads[thread];
    if (theirs.depth == 0) {
        theirs.work.push_back(here());
        return;
    }
    bool done = false;
    theirs.work.push_back([&] {
        // Said done even when `there` fails: this thread would wait for ever.
        struct Done {
            Calls& calls;
            bool& done;
            ~Done() {
                {
                    const std::lock_guard<std::mutex> said(calls.lock);
                    done = true;
                }
                calls.workDone.notify_all();
            }
        } sayDone{calls, done};
        there();
    });
    const TModalLoopsEnd loopsEnd(thread, form);
    if (!calls.workDone.wait_for(hold, kQuietWait, [&] { return done; })) {
        std::fprintf(stderr, "brovanta: closing the editor waits for the call of its thread under way\n");
        calls.workDone.wait(hold, [&] { return done; });
    }
}

}  // namespace vEditorCalls
