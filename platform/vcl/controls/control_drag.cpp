// In-process drag and drop: one drag at a time, from a source control to whichever control
// under the pointer accepts it.
#include <cstdlib>

#include "controls.h"
#include "platform/vcl/forms/forms.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/window_region.h"

namespace {
constexpr int kDefaultThreshold = 5;  // pixels the pointer moves before a deferred drag starts

struct DragState {
    // Null means that no drag is under way; Dragging() and BeginDrag rely on this.
    TControl* source = nullptr;
    bool started = false;
    TPoint start;        // screen point where the drag was begun
    int threshold = 0;
    TControl* target = nullptr;
    // The target's answer to the latest enter or move; it decides whether a release drops.
    bool accepted = false;
    TPoint last;         // last pointer position, screen
};
DragState drag;

// Whether a child's point lies on it: inside its bounds and, for a window, inside its region.
bool Covers(TControl* child, TPoint p) {
    if (p.X < 0 || p.Y < 0 || p.X >= child->Width() || p.Y >= child->Height()) return false;
    auto* win = dynamic_cast<TWinControl*>(child);
    return !win || !win->HandleAllocated() || InWindowRegion(win->Handle(), {p.X, p.Y});
}

// The control under a screen point, windowed or graphic, among the shown top-level controls.
TControl* ControlAtScreen(TPoint screen) {
    for (TControl* top : TopLevelControls())
        if (TControl* found = top->Visible() ? FindControlAt(top, screen) : nullptr) return found;
    return nullptr;
}

// Passes a drag event on in the target's own coordinates. The answer to a leave is ignored, since
// that control is about to stop being the target.
void Over(TControl* target, TPoint screen, TDragState state) {
    TPoint p = target->ScreenToClient(screen);
    bool accept = false;
    target->DragOver(drag.source, p.X, p.Y, state, accept);
    if (state != dsDragLeave) drag.accepted = accept;
}
}  // namespace

// Goes down one level per round and returns the deepest control under the point, or null if the
// point lies outside from itself. Whether from is visible is left to the caller.
TControl* FindControlAt(TControl* from, TPoint screen) {
    TControl* found = nullptr;
    for (TControl* c = from; c;) {
        TPoint p = c->ScreenToClient(screen);
        if (p.X < 0 || p.Y < 0 || p.X >= c->Width() || p.Y >= c->Height()) break;
        found = c;
        auto* win = dynamic_cast<TWinControl*>(c);
        TControl* next = nullptr;
        // Later children are tried first, so they win where two overlap. A graphic control has no
        // children: the loop starts at -1 and the descent ends.
        for (int i = win ? win->ControlCount() - 1 : -1; i >= 0; --i) {
            TControl* child = win->Controls(i);
            if (child->Visible() && Covers(child, child->ScreenToClient(screen))) {
                next = child;
                break;
            }
        }
        c = next;
    }
    return found;
}

// Keeps the drag state from pointing at a control that goes away. Losing the source drops the
// whole drag, losing the target just leaves it without one.
void TControl::ForgetInDrag() {
    if (drag.source == this) drag = DragState{};
    if (drag.target == this) drag.target = nullptr, drag.accepted = false;
}

bool TControl::Dragging() const { return drag.source == this; }

void TControl::BeginDrag(bool Immediate, int Threshold) {
    if (drag.source) return;
    TPoint pointer;
    POINT p;
    GetCursorPos(&p);
    pointer = {p.x, p.y};
    // A negative threshold means the default; 0 starts the drag at the next move.
    drag = DragState{this, false, pointer, Threshold < 0 ? kDefaultThreshold : Threshold, nullptr, false, pointer};
    // With the mouse captured, the source keeps getting moves while the pointer is over other
    // controls.
    SetMouseCapture(true);
    if (Immediate) {
        drag.started = true;
        DoStartDrag();
        DragTo(pointer);
    }
}

void TControl::DragTo(TPoint screen) {
    if (!Dragging()) return;
    drag.last = screen;
    if (!drag.started) {
        // Either axis is enough. With a threshold of 5, a move by 4 and 4 does not start the drag,
        // a move by 5 and 0 does.
        if (std::abs(screen.X - drag.start.X) < drag.threshold && std::abs(screen.Y - drag.start.Y) < drag.threshold)
            return;
        drag.started = true;
        DoStartDrag();
        // An OnStartDrag handler may have ended the drag.
        if (!Dragging()) return;
    }
    TControl* target = ControlAtScreen(screen);
    if (target != drag.target) {
        // The old target hears of the leave before the new one hears of the enter, and its
        // acceptance does not carry over.
        if (drag.target) Over(drag.target, screen, dsDragLeave);
        drag.target = target;
        drag.accepted = false;
        if (target) Over(target, screen, dsDragEnter);
    } else if (target) {
        Over(target, screen, dsDragMove);
    }
}

void TControl::EndDrag(bool Drop) {
    if (!Dragging()) return;
    DragState ended = drag;
    // Cleared before any handler runs, so that a handler calling EndDrag finds nothing to end and
    // one calling BeginDrag can start a new drag.
    drag = DragState{};
    if (MouseCapture()) SetMouseCapture(false);
    // The pointer never passed the threshold, so no control was told of a drag and none is told of
    // its end.
    if (!ended.started) return;
    TControl* target = Drop && ended.accepted ? ended.target : nullptr;
    // A target that gets no drop, after a cancel or a refusal, is sent a leave so that it can undo
    // its feedback.
    if (ended.target && !target) {
        TPoint p = ended.target->ScreenToClient(ended.last);
        bool accept = false;
        ended.target->DragOver(this, p.X, p.Y, dsDragLeave, accept);
    }
    TPoint at = target ? target->ScreenToClient(ended.last) : TPoint{0, 0};
    if (target) target->DragDrop(this, at.X, at.Y);
    // The source is told in either case; a null target at 0, 0 means that nothing was dropped.
    DoEndDrag(target, at.X, at.Y);
}

void TControl::DoStartDrag() {
    if (OnStartDrag) OnStartDrag(this);
}

void TControl::DoEndDrag(TObject* target, int x, int y) {
    if (OnEndDrag) OnEndDrag(this, target, x, y);
}

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    // Without a handler the control refuses; with one, acceptance starts as true and the handler
    // may withdraw it.
    Accept = static_cast<bool>(OnDragOver);
    if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, int X, int Y) {
    if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}
