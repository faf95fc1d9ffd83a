#pragma once
// Clicks through XTest in a top-level window of another process, kept apart
// from the editor's headers (Xlib's names clash with them).
#include <string>
#include <vector>

#include "x11_window_drags.h"

namespace x11_clicks {

struct Step {
    int x = -1, y = -1;       // a left click here (window coordinates) when x is not negative
    bool doubleClick = false;
    bool intoDialog = false;  // the pointer moved into another top-level window, once it appears
};

// Waits up to 6 s for the window named title, lets it settle for settleMs, then takes the steps.
// NoWindow when the window, or a dialog a step waits for, never came.
x11_drags::Outcome ActInWindow(const std::string& title, const std::vector<Step>& steps, int settleMs);

}  // namespace x11_clicks
