#pragma once
// Which window the code running on a thread works for. The pump marks each input delivery,
// posted message, paint and timer it dispatches with the window it goes to; a message posted
// on the window's own thread also carries the innermost mark of the code that posted it (a
// menu's command, posted to the menu's hidden window, works for the form the menu opened on).
// A host's call into one editor marks that editor's form. Modal loops read the marks to know
// whose they are (platform/vcl/forms/modal_loop.h).
//
// Threads: each thread has marks of its own.
#include <vector>

#include "platform/win/system/win_types.h"

// Marks window as what this thread works for while it lives; null marks nothing.
class WorkMark {
public:
    explicit WorkMark(HWND window);
    ~WorkMark();
    WorkMark(const WorkMark&) = delete;
    WorkMark& operator=(const WorkMark&) = delete;

private:
    bool marked_;
};

// This thread's marks, outermost first.
const std::vector<HWND>& WorkMarks();
// The innermost of them; null without one.
HWND InnermostWorkMark();
