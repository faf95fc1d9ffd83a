#pragma once
// Modal loops: a popup menu, a message box, a dialog or a modal form waits in one until it is
// answered. The display backend installs the step each round runs; while a modal window's
// loop runs, the other windows of the thread take no input, as Win32 disables a dialog's owner
// (and the VCL every other window of the application) for the dialog's lifetime.
//
// Each loop belongs to the top-level window whose work started it (work_marks.h): the root, up
// the parents and owners, of the innermost marked window that is shown; a modal window, and the
// windows it owns, stand for the owner of their loop while it runs (a box opened from a dialog
// belongs with the dialog's). A loop started by no window's work is nobody's. So when several
// editors share a thread, each loop is known to be one editor's, however the loops nest.
//
// Between two rounds, while the loop waits for the user, the thread runs its round hook: code
// above this layer installs one to let other threads' work that waits for the thread go ahead.
//
// Threads: the UI thread only, but for TModalLoopsEnd.
#include <functional>
#include <thread>

#include "platform/win/windows/windows_model.h"

// One round of a modal loop: the display backend installs it to take its input and pump the
// windows; it returns false to end the loop (the menu or dialog is then cancelled). With none
// installed (headless) a modal loop ends at once, cancelled. Returns the step it replaces.
using TModalLoopStep = std::function<bool()>;
TModalLoopStep SetModalLoopStep(TModalLoopStep step);

// What the calling thread does before each round of its modal loops; not again while it runs
// (a loop the hook starts runs its rounds without it). Per thread, none at first. Returns the
// hook it replaces.
using TModalRoundHook = std::function<void()>;
TModalRoundHook SetModalRoundHook(TModalRoundHook hook);

// One modal loop of the calling thread while it lives, from its start; its owner is found then.
// modalWindow (null: none, as for a menu) stands for that owner until the loop ends.
class TModalLoop {
public:
    explicit TModalLoop(HWND modalWindow = nullptr);
    ~TModalLoop();
    TModalLoop(const TModalLoop&) = delete;
    TModalLoop& operator=(const TModalLoop&) = delete;
};

// One round of the installed step for the innermost loop of this thread (menus, message boxes,
// dialogs), after the thread's round hook; false without a step, once the program is asked to
// end (quit_request.h), and while the loop is asked to end (TModalLoopsEnd), without the hook.
bool RunModalLoopStep();
// True once the program is asked to end and while a loop started now would be asked to end: a
// wait of the thread's own that stands for a modal loop (a paste's read) ends then too.
bool ModalLoopsEnd();
// The window the innermost loop of this thread belongs to; without a loop, the one a loop
// started now would belong to. Null: nobody's.
HWND ModalLoopOwner();
// The top-level window whose work window's is, found as a loop's owner: a running modal window
// (or one it owns) stands for its loop's owner; null for a hidden one.
HWND WorkOwnerOf(HWND window);
// Whether code working for the top-level window owner may be under way on this thread: one of
// the thread's work marks, or one of its running loops, belongs to it; a loop of nobody's might.
bool WorkUnderWayFor(HWND owner);

// While one lives, modal loops of one thread end as the quit request ends them all: the loop
// under way ends at its next round, as cancelled (a menu chooses nothing, a box gives the answer
// that loses nothing, a dialog is cancelled), and the loops the thread starts meanwhile end at
// once. With owner, only the loops that belong to it and those of nobody end; a loop of another
// owner runs on (one nested in a loop that ends, which then ends after it). Without, every loop
// of the thread ends. Made on any thread, for another (an editor closed from a thread of the
// host's).
class TModalLoopsEnd {
public:
    explicit TModalLoopsEnd(std::thread::id thread, HWND owner = nullptr);
    ~TModalLoopsEnd();
    TModalLoopsEnd(const TModalLoopsEnd&) = delete;
    TModalLoopsEnd& operator=(const TModalLoopsEnd&) = delete;

private:
    std::thread::id thread_;
    HWND owner_;
};

// The loop of a modal window (a dialog, a message box, a modal form): rounds of the installed
// step until done() holds or the loop ends. Meanwhile every other shown, enabled top-level
// window of this thread is disabled, and enabled again afterwards. True when done() ended it.
bool RunModalWindowLoop(HWND modalWindow, const std::function<bool()>& done);
