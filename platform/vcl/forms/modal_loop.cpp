#include "modal_loop.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/win/system/synchronization.h"
#include "platform/win/windows/quit_request.h"
#include "platform/win/windows/work_marks.h"

namespace {

TModalLoopStep modalLoopStep;

struct RoundHook {
    TModalRoundHook hook;
    bool running = false;
};

RoundHook& ThisThreadsRoundHook() {
    thread_local RoundHook roundHook;
    return roundHook;
}

void RunRoundHook() {
    RoundHook& round = ThisThreadsRoundHook();
    if (!round.hook || round.running) return;
    round.running = true;
    struct Done {
        bool& running;
        ~Done() { running = false; }
    } done{round.running};
    // A copy: the hook may install another while it runs.
    const TModalRoundHook hook = round.hook;
    hook();
}

// Loops asked to end: those of one thread, of one owner or (null) of every owner.
struct EndRequest {
    std::thread::id thread;
    HWND owner;
};

struct EndRequests {
    std::mutex lock;
    std::vector<EndRequest> requests;
};

EndRequests& Ends() {
    static EndRequests requests;
    return requests;
}

bool EndAskedFor(HWND owner) {
    EndRequests& ends = Ends();
    const std::thread::id self = std::this_thread::get_id();
    const std::lock_guard<std::mutex> hold(ends.lock);
    return std::any_of(ends.requests.begin(), ends.requests.end(), [&](const EndRequest& r) {
        return r.thread == self && (!r.owner || !owner || r.owner == owner);
    });
}

// The loops running on this thread, outermost first.
struct RunningLoop {
    HWND owner;
    HWND window;   // the modal window, standing for owner; null for a menu
};

std::vector<RunningLoop>& Running() {
    thread_local std::vector<RunningLoop> loops;
    return loops;
}

// The top of window's tree: up its parents, then its owners.
HWND RootOf(HWND window) {
    constexpr int kMostLevels = 256;   // a cycle in a broken tree ends here
    for (int level = 0; level < kMostLevels; ++level) {
        HWND up = GetParent(window);
        if (!up) up = GetWindow(window, GW_OWNER);
        if (!up) break;
        window = up;
    }
    return window;
}

// Whose work the marked window's is: a running modal window's loop owner, or its shown root;
// null for a hidden window (a message window, whose work is that of the code running it).
HWND OwnerOfMark(HWND mark) {
    const HWND root = RootOf(mark);
    const std::vector<RunningLoop>& loops = Running();
    for (auto loop = loops.rbegin(); loop != loops.rend(); ++loop)
        if (loop->window == root) return loop->owner;
    return IsWindowVisible(root) ? root : nullptr;
}

HWND OwnerOfWorkNow() {
    const std::vector<HWND>& marks = WorkMarks();
    for (auto mark = marks.rbegin(); mark != marks.rend(); ++mark)
        if (HWND owner = OwnerOfMark(*mark)) return owner;
    return nullptr;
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

TModalRoundHook SetModalRoundHook(TModalRoundHook hook) {
    std::swap(ThisThreadsRoundHook().hook, hook);
    return hook;
}

TModalLoop::TModalLoop(HWND modalWindow) { Running().push_back({OwnerOfWorkNow(), modalWindow}); }

TModalLoop::~TModalLoop() { Running().pop_back(); }

HWND WorkOwnerOf(HWND window) { return OwnerOfMark(window); }

bool WorkUnderWayFor(HWND owner) {
    for (const RunningLoop& loop : Running())
        if (!loop.owner || loop.owner == owner) return true;
    for (HWND mark : WorkMarks())
        if (RootOf(mark) == owner || OwnerOfMark(mark) == owner) return true;
    return false;
}

HWND ModalLoopOwner() { return Running().empty() ? OwnerOfWorkNow() : Running().back().owner; }

bool ModalLoopsEnd() { return QuitRequested() || EndAskedFor(OwnerOfWorkNow()); }

bool RunModalLoopStep() {
    const auto ends = [] { return QuitRequested() || EndAskedFor(ModalLoopOwner()); };
    if (ends()) return false;
    RunRoundHook();
    // A copy: the step may install another while it runs.
    const TModalLoopStep step = modalLoopStep;
    return step && step() && !ends();
}

TModalLoopsEnd::TModalLoopsEnd(std::thread::id thread, HWND owner) : thread_(thread), owner_(owner) {
    EndRequests& ends = Ends();
    const std::lock_guard<std::mutex> hold(ends.lock);
    ends.requests.push_back({thread, owner});
}

TModalLoopsEnd::~TModalLoopsEnd() {
    EndRequests& ends = Ends();
    const std::lock_guard<std::mutex> hold(ends.lock);
    ends.requests.erase(std::find_if(ends.requests.begin(), ends.requests.end(), [&](const EndRequest& r) {
        return r.thread == thread_ && r.owner == owner_;
    }));
}

bool RunModalWindowLoop(HWND modalWindow, const std::function<bool()>& done) {
    const TModalLoop loop(modalWindow);
    const TaskWindowsDisabled others(modalWindow);
    while (!done())
        if (!RunModalLoopStep()) return false;
    return true;
}
