#include "modal_loop.h"

#include <utility>
#include <vector>

#include "platform/win/system/synchronization.h"
#include "platform/win/windows/quit_request.h"

namespace {

TModalLoopStep modalLoopStep;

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

bool RunModalLoopStep() {
    if (QuitRequested()) return false;
    // A copy: the step may install another while it runs.
    const TModalLoopStep step = modalLoopStep;
    return step && step() && !QuitRequested();
}

bool RunModalWindowLoop(HWND modalWindow, const std::function<bool()>& done) {
    const TaskWindowsDisabled others(modalWindow);
    while (!done())
        if (!RunModalLoopStep()) return false;
    return true;
}
