#pragma once
// Modal loops: a popup menu, a message box, a dialog or a modal form waits in one until it is
// answered. The display backend installs the step each round runs; while a modal window's
// loop runs, the other windows of the thread take no input, as Win32 disables a dialog's owner
// (and the VCL every other window of the application) for the dialog's lifetime.
//
// Threads: the UI thread only.
#include <functional>
#include <thread>

#include "platform/win/windows/windows_model.h"

// One round of a modal loop: the display backend installs it to take its input and pump the
// windows; it returns false to end the loop (the menu or dialog is then cancelled). With none
// installed (headless) a modal loop ends at once, cancelled. Returns the step it replaces.
using TModalLoopStep = std::function<bool()>;
TModalLoopStep SetModalLoopStep(TModalLoopStep step);
// One round of the installed step, for every modal loop (menus, message boxes, dialogs); false
// without one, once the program is asked to end (quit_request.h), and while the calling
// thread's loops are asked to end (TModalLoopsEnd).
bool RunModalLoopStep();
// True once the program is asked to end and while the calling thread's loops are asked to end:
// a wait of the thread's own that stands for a modal loop (a paste's read) ends then too.
bool ModalLoopsEnd();

// While one lives, the modal loops of one thread end as the quit request ends them all: the loop
// under way ends at its next round, as cancelled (a menu chooses nothing, a box gives the answer
// that loses nothing, a dialog is cancelled), and the loops the thread starts meanwhile end at
// once. Made on any thread, for another (an editor closed from a thread of the host's).
class TModalLoopsEnd {
public:
    explicit TModalLoopsEnd(std::thread::id thread);
    ~TModalLoopsEnd();
    TModalLoopsEnd(const TModalLoopsEnd&) = delete;
    TModalLoopsEnd& operator=(const TModalLoopsEnd&) = delete;

private:
    std::thread::id thread_;
};

// The loop of a modal window (a dialog, a message box, a modal form): rounds of the installed
// step until done() holds or the loop ends. Meanwhile every other shown, enabled top-level
// window of this thread is disabled, and enabled again afterwards. True when done() ended it.
bool RunModalWindowLoop(HWND modalWindow, const std::function<bool()>& done);
