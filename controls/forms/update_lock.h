#pragma once
// vUpdateLock: stops a shown windowed control from painting while a burst of changes is made to
// it (showing or hiding panels, rearranging children), and on leaving the scope repaints the
// control with its children, and, when it moved or InvalidateOldBounds is set, its old (and new)
// area in the parent. A hidden control is left alone altogether.
//
// Threads: the UI thread, which owns the control's window.
#include "platform/vcl/controls/controls.h"

class vUpdateLock {
public:
    explicit vUpdateLock(TWinControl* control);
    ~vUpdateLock();
    vUpdateLock(const vUpdateLock&) = delete;
    vUpdateLock& operator=(const vUpdateLock&) = delete;

    // Set before the lock ends: the old area in the parent is repainted even if nothing moved,
    // and then the new area is not.
    bool InvalidateOldBounds = false;

private:
    TWinControl* control_;
    bool taken_;
    TRect savedBounds_;
};
