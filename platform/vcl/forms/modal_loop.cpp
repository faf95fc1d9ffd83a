#include "modal_loop.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/win/system/synchronization.h"
#include "platform/win/windows/quit_request.h"

namespace {

TModalLoopStep modalLoopStep;

// The threads whose loops are asked to end, once per request.
struct EndRequests {
    std::mutex lock;
    std::vector<std::thread::id> threads;
};

EndRequests& Ends() {
    static EndRequests requests;
    return requests;
}

bool LoopsOfThisThreadEnd() {
    EndRequests& ends = Ends();
    const std::lock_guard<std::mutex> hold(ends.lock);
    return std::find(ends.threads.begin(), ends.threads.end(), std::this_thread::get_id()) != ends.threads.end();
}

// Disables the shown, enabled top-level windows of this thread but one for its lifetime.
class TaskWindowsDisabled {
public:
    explicit TaskWindowsDisabled(HWND keep) : keep_(keep) {
        EnumThreadWindows(GetCurrentThreadId(), &TaskWindowsDisabled::Take, reinterpret_cast<LPARAM>(this));
        for (HWND window : disabled_) EnableWindow(window, FALSE);
    }
    ~TaskWindowsDisabled() {
        for (HWND window : disabled_) EnableWindow(window, TRUE);
    }
    TaskWindowsDisabled(const TaskWindowsDisabled&) = delete;
    TaskWindowsDisabled& operator=(const TaskWindowsDisabled&) = delete;

private:
    static BOOL Take(HWND window, LPARAM self) {
        auto* taken = reinterpret_cast<TaskWindowsDisabled*>(self);
        if (window != taken->keep_ && IsWindowVisible(window) && IsWindowEnabled(window))
            taken->disabled_.push_back(window);
        return TRUE;
    }
    HWND keep_;
    std::vector<HWND> disabled_;
};

}  // namespace

TModalLoopStep SetModalLoopStep(TModalLoopStep step) {
    std::swap(modalLoopStep, step);
    return step;
}

bool ModalLoopsEnd() { return QuitRequested() || LoopsOfThisThreadEnd(); }

bool RunModalLoopStep() {
    if (ModalLoopsEnd()) return false;
    // A copy: the step may install another while it runs.
    const TModalLoopStep step = modalLoopStep;
    return step && step() && !ModalLoopsEnd();
}

TModalLoopsEnd::TModalLoopsEnd(std::thread::id thread) : thread_(thread) {
    EndRequests& ends = Ends();
    const std::lock_guard<std::mutex> hold(ends.lock);
    ends.threads.push_back(thread);
}

TModalLoopsEnd::~TModalLoopsEnd() {
    EndRequests& ends = Ends();
    const std::lock_guard<std::mutex> hold(ends.lock);
    ends.threads.erase(std::find(ends.threads.begin(), ends.threads.end(), thread_));
}

bool RunModalWindowLoop(HWND modalWindow, const std::function<bool()>& done) {
    const TaskWindowsDisabled others(modalWindow);
    while (!done())
        if (!RunModalLoopStep()) return false;
    return true;
}
