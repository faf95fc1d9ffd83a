#pragma once
// Clicks and typed keys through XTest in a top-level window of another process, kept apart
// from the editor's headers (Xlib's names clash with them).
#include <string>
#include <vector>

#include "x11_window_drags.h"

namespace x11_typing {

struct Step {
    int x = -1, y = -1;       // a left click here (window coordinates) when x is not negative
    bool doubleClick = false;
    bool intoDialog = false;  // a click into the name field of a file dialog, once it appears
    bool waitForOther = false;  // waits until another top-level window (a question) appears, with the keyboard
                                // when the step types
    bool closeOther = false;    // asks that window to close, as a window manager's close button does
    std::string key;          // a key by its keysym name ("F2", "Return"), pressed `times` times
    int times = 1;
    std::string text;         // printable ASCII typed character by character, Shift where the layout needs it
    // Characters the keyboard has no key for, typed after the text by their keysyms (Unicode keysyms
    // 0x1000000 + code point too), each bound for its press to a key the keyboard leaves free.
    std::vector<unsigned long> keysyms;
};

// Waits up to a minute for the window named title and for its program to draw in it, then
// takes the steps. NoWindow when the window, or a dialog a step waits for, never came.
x11_drags::Outcome ActInWindow(const std::string& title, const std::vector<Step>& steps);

}  // namespace x11_typing
