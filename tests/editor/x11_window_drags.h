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
    // The release opens a popup menu: it is waited for, as after any other drag the menu
    // (one open before) is waited for to go, so that the next press meets what it aims at.
    bool opensMenu = false;
};

enum class Outcome { NoDisplay, NoXTest, NoWindow, Done };

// Waits up to a minute for the window named title and for its program to draw in it, then
// drags. NoWindow also when a menu did not come or go.
Outcome DragInWindow(const std::string& title, const std::vector<Drag>& drags);

// Once no dialog or question of its program is up (the input sent before it has been taken),
// writes what the window named title shows into png (unless empty) and asks the window to
// close, as a window manager's close button does. Waits up to a minute for each.
Outcome CloseWindow(const std::string& title, const std::string& png);

}  // namespace x11_drags
