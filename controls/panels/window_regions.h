#pragma once
// Cutting a window down to the area of its controls or of given rectangles (the rest becomes
// see-through), repainting a window with its descendants, and measuring a tool bar used as a
// menu bar.
//
// Threads: the UI thread only.
#include "foundation/varray.h"
#include "platform/vcl/controls/comctrls.h"
#include "platform/vcl/controls/controls.h"

// The window becomes the union of its visible direct children's bounds; a TImager child with a
// BorderWidth w has rounded corners of ellipse size w. Without a visible child the window gets
// its whole area back. The result of SetWindowRgn.
int MakeTransparentFormExcludeControls(TWinControl* window, bool redraw);
// The same with the rectangles given (an empty array restores the whole window).
int MakeTransparentFormExcludeRects(TWinControl* window, vArray<TRect>& rects, bool redraw);
// Invalidates (with erasing) the window and every window below it.
int RefreshWindow(HWND window);
// The sum of the widths of the tool bar's visible buttons.
int GetMenubarSize(TToolBar* bar);
