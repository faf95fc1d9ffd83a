#include "editor_calls.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "editor/main_form/shown_model.h"
#include "engine/host_interface/library_turn.h"
#include "instruments/samples/sample_reads.h"

namespace {

// How long a hand-over waits before it says on stderr what it waits for (and waits on).
constexpr std::chrono::seconds kQuietWait{5};

struct HandedWork {
    HWND form;  // whose windows it closes; null: at a call's start or end only
    std::function<void()> run;
};

struct ThreadCalls {
    int depth = 0;
    std::vector<HandedWork> work;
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

// A failure goes no further, as the host's calls let none out: the work of a call's end runs
// in a destructor.
void Run(const HandedWork& item) {
    try {
        item.run();
    } catch (...) {
    }
}

// Does the work handed to this thread, without the lock, until none is left; returns with the
// lock held.
void DoWork(std::unique_lock<std::mutex>& hold, ThreadCalls& mine) {
    while (!mine.work.empty()) {
        std::vector<HandedWork> work;
        work.swap(mine.work);
        hold.unlock();
        for (const HandedWork& item : work) Run(item);
        work.clear();
        hold.lock();
    }
}

// Between two rounds of a modal loop: the work for forms whose code is not under way on this
// thread; the rest stays, in its order, for a later round or the end of the call.
void DoWorkOfFormsAway() {
    Calls& calls = Registry();
    std::vector<HandedWork> work;
    {
        const std::lock_guard<std::mutex> hold(calls.lock);
        work.swap(calls.threads[std::this_thread::get_id()].work);
    }
    std::vector<HandedWork> later;
    for (HandedWork& item : work) {
        if (item.form && !WorkUnderWayFor(item.form)) Run(item);
        else later.push_back(std::move(item));
    }
    work.clear();
    const std::lock_guard<std::mutex> hold(calls.lock);
    std::vector<HandedWork>& mine = calls.threads[std::this_thread::get_id()].work;
    mine.insert(mine.begin(), std::make_move_iterator(later.begin()), std::make_move_iterator(later.end()));
}

// The round hook of a thread inside a call (modal_loop.h).
void ServeBetweenRounds() {
    // Work beneath the loop that holds the sample reads' gate, or a library turn of its own (a
    // restore run on this thread), keeps the rounds closed: a host call let in could wait for
    // what it holds, and what it works on must not change under it.
    if (vSampleReads::Gate().HeldHere() || !vLibraryTurn::HeldOnlyThroughHolds()) return;
    const vPassBreak passBreak;
    DoWorkOfFormsAway();
    vLibraryTurn::PassOnHeld();
}

}  // namespace

vEditorCall::vEditorCall() {
    Calls& calls = Registry();
    std::unique_lock<std::mutex> hold(calls.lock);
    ThreadCalls& mine = calls.threads[std::this_thread::get_id()];
    // Counted before the work: a hand-over meanwhile waits for the end of this call.
    outermost_ = mine.depth++ == 0;
    if (!outermost_) return;
    DoWork(hold, mine);
    hold.unlock();
    roundsBefore_ = SetModalRoundHook(&ServeBetweenRounds);
}

vEditorCall::~vEditorCall() {
    if (outermost_) SetModalRoundHook(std::move(roundsBefore_));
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
        theirs.work.push_back({nullptr, here()});
        return;
    }
    bool done = false;
    theirs.work.push_back({form, [&] {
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
    }});
    const TModalLoopsEnd loopsEnd(thread, form);
    if (!calls.workDone.wait_for(hold, kQuietWait, [&] { return done; })) {
        std::fprintf(stderr, "brovanta: closing the editor waits for the call of its thread under way\n");
        calls.workDone.wait(hold, [&] { return done; });
    }
}

}  // namespace vEditorCalls
