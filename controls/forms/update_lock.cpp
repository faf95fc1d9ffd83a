/*
 * Turns a control's redrawing off for the lifetime of the object and repaints in the destructor.
 * The control must outlive the lock, which keeps only a pointer to it.
 */
#include "update_lock.h"

#include "platform/win/windows/redraw_window.h"

// The choice is made once and kept in taken_, so the destructor undoes only what was done here.
// Hidden controls are left out because switching redraw back on can make a hidden window visible.
vUpdateLock::vUpdateLock(TWinControl* control)
    : control_(control), taken_(control && control->HandleAllocated() && IsWindowVisible(control->Handle())) {
    if (!taken_) return;
    savedBounds_ = control_->BoundsRect();
    SendMessageA(control_->Handle(), WM_SETREDRAW, FALSE, 0);
}

vUpdateLock::~vUpdateLock() {
    if (!taken_) return;
    SendMessageA(control_->Handle(), WM_SETREDRAW, TRUE, 0);
    // Changes made while redraw was off were not painted, so the whole control is invalidated.
    RedrawWindow(control_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    const TRect now = control_->BoundsRect();
    const bool moved = now.Left != savedBounds_.Left || now.Top != savedBounds_.Top ||
                       now.Right != savedBounds_.Right || now.Bottom != savedBounds_.Bottom;
    if (!moved && !InvalidateOldBounds) return;
    // A control without a VCL parent may still sit in a plain window, whose handle ParentWindow
    // gives.
    HWND target = control_->Parent() ? control_->Parent()->Handle() : control_->ParentWindow();
    if (!target) return;
    const RECT old{savedBounds_.Left, savedBounds_.Top, savedBounds_.Right, savedBounds_.Bottom};
    RedrawWindow(target, &old, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    if (InvalidateOldBounds) return;
    const RECT current{now.Left, now.Top, now.Right, now.Bottom};
    RedrawWindow(target, &current, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}
