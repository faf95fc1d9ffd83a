#pragma once
// Left-button drags through XTest in a top-level window of another process, kept apart from
// the editor's headers (Xlib's names clash with them).
#include <string>
#include <vector>

namespace x11_drags {

struct Drag {
    int x0, y0, x1, y1;  // in the window's coordinates
    // A double click at (clickX, clickY) before the drag when clickX is not negative.
    int clickX = -1, clickY = -1;
    // The Control key held from before the press until after the release.
    bool control = false;
};

enum class Outcome { NoDisplay, NoXTest, NoWindow, Done };

// Waits up to 6 s for the window named title, lets it settle for settleMs, then drags.
Outcome DragInWindow(const std::string& title, const std::vector<Drag>& drags, int settleMs);

}  // namespace x11_drags
