// Mouse, wheel and keyboard routing, the cursor, capture, focus and tab order of controls.
#include <algorithm>

#include "controls.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"
#include "platform/win/input/user_input.h"

namespace {
// The control holding the mouse: a windowed control holds it through its own window, a graphic
// control through its parent's.
TControl* captureControl = nullptr;

// Mouse messages carry no flag for Alt, so its state comes from the keyboard.
TShiftState ShiftOf(WPARAM keys) {
    TShiftState s = MouseKeysShiftState(keys);
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

// The range ends just before WM_MOUSEWHEEL, which is handled separately because its coordinates
// are screen ones.
bool IsMouseMessage(UINT msg) { return msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK; }
// WM_CHAR lies within this range as well.
bool IsKeyMessage(UINT msg) { return msg >= WM_KEYDOWN && msg <= WM_SYSKEYUP; }

// Returns null while the window does not exist; it never creates one.
HWND CaptureWindowOf(TControl* control) {
    if (auto* win = dynamic_cast<TWinControl*>(control)) return win->HandleAllocated() ? win->Handle() : nullptr;
    return control->Parent() && control->Parent()->HandleAllocated() ? control->Parent()->Handle() : nullptr;
}
}  // namespace

TShiftState MouseKeysShiftState(WPARAM keys) {
    TShiftState s = 0;
    if (keys & MK_SHIFT) s |= ssShift;
    if (keys & MK_CONTROL) s |= ssCtrl;
    if (keys & MK_LBUTTON) s |= ssLeft;
    if (keys & MK_RBUTTON) s |= ssRight;
    if (keys & MK_MBUTTON) s |= ssMiddle;
    return s;
}

TShiftState KeyboardShiftState() {
    TShiftState s = 0;
    // A negative result has the high bit set, which means that the key is down.
    if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

// Both checks are needed: Windows can take the capture away without captureControl hearing of it,
// and graphic controls of one parent share the same window.
bool TControl::MouseCapture() const {
    if (captureControl != this) return false;
    HWND window = CaptureWindowOf(const_cast<TControl*>(this));
    return window && GetCapture() == window;
}

// Ends the control's part in a drag and its hold on the mouse, so that neither the drag state nor
// captureControl keeps pointing at it.
void TControl::ForgetInput() {
    ForgetInDrag();
    Application->ControlDestroyed(this);
    if (captureControl != this) return;
    captureControl = nullptr;
    ReleaseCapture();
}

void TControl::SetMouseCapture(bool capture) {
    // Compares with the real capture, so asking again after Windows took it away captures anew.
    if (capture == MouseCapture()) return;
    if (capture) {
        // Called for its effect of creating the window; CaptureWindowOf would otherwise return
        // null.
        if (auto* win = dynamic_cast<TWinControl*>(this)) win->Handle();
        HWND window = CaptureWindowOf(this);
        if (!window) return;
        captureControl = this;
        SetCapture(window);
    } else {
        captureControl = nullptr;
        ReleaseCapture();
    }
}

void TControl::WndProc(TMessage& message) {
    // A disabled control swallows mouse, key and wheel input here, before any event can fire.
    if (!enabled_ && (IsMouseMessage(message.Msg) || IsKeyMessage(message.Msg) || message.Msg == WM_MOUSEWHEEL)) {
        message.Result = 0;
        return;
    }
    if (HandleMouse(message)) return;
    switch (message.Msg) {
    case WM_MOUSEWHEEL: MouseWheelHandler(message); return;
    case CM_MOUSEWHEEL: {
        TShiftState shift = ShiftOf(LOWORD(message.WParam));
        // The high word is signed: 0xFF88 becomes -120, one notch towards the user.
        int delta = static_cast<SHORT>(HIWORD(message.WParam));
        TPoint pos{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
        // A wheel turn that nobody takes climbs from parent to parent until one reports it
        // handled; 0 at the top means none did.
        if (DoMouseWheel(shift, delta, pos)) message.Result = 1;
        else message.Result = parent_ ? parent_->Perform(CM_MOUSEWHEEL, message.WParam, message.LParam) : 0;
        return;
    }
    case CM_MOUSELEAVE:
        if (OnMouseLeave) OnMouseLeave(this);
        return;
    case WM_CONTEXTMENU: {
        // lParam: the pointer in screen coordinates.
        bool handled = false;
        DoContextPopup({GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)}, handled);
        message.Result = handled ? 1 : 0;
        // Not taken here: the parent may have a menu, as the default window procedure passes it on.
        if (!handled && parent_) message.Result = parent_->Perform(WM_CONTEXTMENU, message.WParam, message.LParam);
        return;
    }
    default: break;
    }
    Dispatch(message);
}

// Turns a mouse message into the virtual calls and events. True means that the message is used up
// and WndProc stops there.
bool TControl::HandleMouse(TMessage& m) {
    if (!IsMouseMessage(m.Msg)) return false;
    int x = GET_X_LPARAM(m.LParam), y = GET_Y_LPARAM(m.LParam);
    TShiftState shift = ShiftOf(m.WParam);
    auto buttonOf = [](UINT msg, UINT left, UINT right) {
        return msg == left ? mbLeft : msg == right ? mbRight : mbMiddle;
    };
    switch (m.Msg) {
    case WM_MOUSEMOVE:
        ApplyCursor();
        // During a drag, moves feed the drag and raise no OnMouseMove.
        if (Dragging()) {
            DragTo(ClientToScreen({x, y}));
            return true;
        }
        MouseMove(shift, x, y);
        return true;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        if (ControlStyle & csDoubleClicks) {
            TMouseButton b = buttonOf(m.Msg, WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK);
            if (ControlStyle & csCaptureMouse) SetMouseCapture(true);
            // clicked_ is not set on this path, so the release that follows a double click raises
            // no second Click.
            if (b == mbLeft && (ControlStyle & csClickEvents)) DblClick();
            MouseDown(b, shift | ssDouble, x, y);
            return true;
        }
        [[fallthrough]];  // without csDoubleClicks a double click is a press
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        // Double click messages can arrive here through the fall-through, so they are matched
        // along with the presses.
        TMouseButton b = m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONDBLCLK   ? mbLeft
                         : m.Msg == WM_RBUTTONDOWN || m.Msg == WM_RBUTTONDBLCLK ? mbRight
                                                                                : mbMiddle;
        // Capturing brings the release here even if the pointer has left the control by then.
        if (ControlStyle & csCaptureMouse) SetMouseCapture(true);
        if (b == mbLeft && (ControlStyle & csClickEvents)) clicked_ = true;
        if (b == mbLeft && DragMode == dmAutomatic) BeginDrag(false);
        MouseDown(b, shift, x, y);
        return true;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        TMouseButton b = buttonOf(m.Msg, WM_LBUTTONUP, WM_RBUTTONUP);
        // A left release during a drag is its end; neither Click nor MouseUp follows.
        if (Dragging() && b == mbLeft) {
            EndDrag(true);
            clicked_ = false;
            return true;
        }
        // Let go before the handlers run, so that a dialog opened from OnClick does not start with
        // the mouse held here.
        if (MouseCapture()) SetMouseCapture(false);
        if (b == mbLeft && clicked_) {
            clicked_ = false;
            TRect r = ClientRect();
            // A press that is released outside the control is no click.
            if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) Click();
        }
        // Comes after Click, so a control that overrides both sees the click first.
        MouseUp(b, shift, x, y);
        if (b == mbRight) {
            TPoint screen = ClientToScreen({x, y});
            // The message carries screen coordinates in 16 bits each. Left of the main monitor,
            // -10 is packed as 0xFFF6 and read back as -10 by GET_X_LPARAM.
            Perform(WM_CONTEXTMENU, 0, MAKELPARAM(static_cast<WORD>(screen.X), static_cast<WORD>(screen.Y)));
        }
        return true;
    }
    default: return false;
    }
}

void TControl::ApplyCursor() {
    // A cursor set on Screen overrides the control's own until it is crDefault again.
    TCursor cursor = Screen->Cursor() != crDefault ? Screen->Cursor() : Cursor;
    ::SetCursor(Screen->Cursors(cursor));
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

// Within a form the wheel goes to the form first. The form itself, or a control without one, turns
// it into CM_MOUSEWHEEL, which WndProc passes up the parents until it is handled.
void TControl::MouseWheelHandler(TMessage& message) {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this) form->MouseWheelHandler(message);
    else message.Result = Perform(CM_MOUSEWHEEL, message.WParam, message.LParam);
}

bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
    // The separate up and down events are a second chance, used when OnMouseWheel leaves the turn
    // unhandled. A delta of 0 counts as up.
    if (!handled) handled = wheelDelta < 0 ? DoMouseWheelDown(shift, mousePos) : DoMouseWheelUp(shift, mousePos);
    return handled;
}

bool TControl::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
    bool handled = false;
    if (OnMouseWheelDown) OnMouseWheelDown(this, shift, mousePos, handled);
    return handled;
}

bool TControl::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
    bool handled = false;
    if (OnMouseWheelUp) OnMouseWheelUp(this, shift, mousePos, handled);
    return handled;
}

void TControl::DoContextPopup(TPoint mousePos, bool& handled) {
    if (OnContextPopup) OnContextPopup(this, ScreenToClient(mousePos), handled);
    // A handler that sets handled keeps the menu from opening. It was given client coordinates,
    // while Popup takes the screen ones.
    if (handled || !PopupMenu) return;
    PopupMenu->PopupComponent = this;
    PopupMenu->Popup(mousePos.X, mousePos.Y);
    handled = true;
}

// Windowed controls: the graphic children's share of the mouse, keys, focus.

bool TWinControl::RouteToGraphicChild(TMessage& m) {
    // Graphic children have no window, so their mouse messages arrive at this one and are passed
    // on from here. Returns true if a child received the message.
    if (!IsMouseMessage(m.Msg) && m.Msg != CM_MOUSELEAVE) return false;
    if (m.Msg == CM_MOUSELEAVE) {
        // The window itself was left when the pointer went onto the graphic child.
        if (!hover_) return false;
        TControl* left = hover_;
        // Cleared before the call, so that hover_ no longer names the child while its leave
        // handler runs.
        hover_ = nullptr;
        left->Perform(CM_MOUSELEAVE, m.WParam, m.LParam);
        return true;
    }
    TPoint p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
    TControl* target = nullptr;
    // A graphic child that holds the mouse gets the message wherever the pointer is. If this
    // window holds it for itself, no child gets a share; otherwise the child under the pointer
    // does.
    if (captureControl && captureControl->parent_ == this && GetCapture() == handle_) target = captureControl;
    else if (!(captureControl == this && GetCapture() == handle_)) target = ControlAtPos(p, false);
    if (m.Msg == WM_MOUSEMOVE && target != hover_) {
        // The control the pointer left hears of it before anything reaches the next one.
        TControl* left = hover_;
        if (left) {
            hover_ = target;
            left->Perform(CM_MOUSELEAVE, m.WParam, m.LParam);
        } else {
            // The pointer comes from the window's own surface, so the leave is meant for the
            // window. hover_ must still be null during this call: set earlier, the nested WndProc
            // would send the leave to the child just entered.
            Perform(CM_MOUSELEAVE, m.WParam, m.LParam);
            hover_ = target;
        }
    }
    if (!target) return false;
    // Shifts the point into the child's coordinates: 50 in the window is 20 in a child whose left
    // edge is at 30. During a capture the result can be negative, and the 16 bit packing keeps the
    // sign.
    LPARAM local = MAKELPARAM(static_cast<WORD>(p.X - target->left_), static_cast<WORD>(p.Y - target->top_));
    m.Result = target->Perform(m.Msg, m.WParam, local);
    return true;
}

// Considers graphic children alone, as windowed ones get their own messages. The later of two
// overlapping children wins, and a disabled child is passed over, so what lies beneath it is found
// instead.
TControl* TWinControl::ControlAtPos(TPoint pos, bool allowDisabled) const {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* c = *it;
        if (dynamic_cast<TWinControl*>(c) || !c->Visible() || (!allowDisabled && !c->Enabled())) continue;
        if (pos.X >= c->left_ && pos.X < c->left_ + c->width_ && pos.Y >= c->top_ && pos.Y < c->top_ + c->height_)
            return c;
    }
    return nullptr;
}

void TWinControl::WndProc(TMessage& message) {
    if (Enabled() && RouteToGraphicChild(message)) return;
    switch (message.Msg) {
    case WM_PAINT: PaintHandler(message); return;
    // Reports the background as erased, so that Windows does not clear it before painting, which
    // would flicker.
    case WM_ERASEBKGND: message.Result = 1; return;
    case WM_SETFOCUS:
        // The form records the new focus before OnEnter runs, so a handler can already rely on it.
        if (TCustomForm* form = GetParentForm(this)) form->FocusedControlChanged(this);
        DoEnter();
        return;
    case WM_KILLFOCUS: DoExit(); return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        if (!Enabled()) return;
        WORD key = static_cast<WORD>(message.WParam);
        // Escape cancels a drag of this control and is not passed on as a key.
        if (Dragging() && key == VK_ESCAPE) {
            EndDrag(false);
            return;
        }
        // Tab and the arrows are offered to the form's dialog handling before the control's own
        // key events.
        if (DialogKeyTaken(key) || DoKeyDown(key, KeyboardShiftState())) return;
        // A handler may have replaced the key; the default processing gets the new one.
        message.WParam = key;
        break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        if (!Enabled()) return;
        WORD key = static_cast<WORD>(message.WParam);
        if (DoKeyUp(key, KeyboardShiftState())) return;
        message.WParam = key;
        break;
    }
    case WM_CHAR: {
        if (!Enabled()) return;
        char key = static_cast<char>(message.WParam);
        if (DoKeyPress(key)) return;
        // The cast prevents sign extension: 0xE9 must go on as 233 and not as a negative number.
        message.WParam = static_cast<unsigned char>(key);
        break;
    }
    default: break;
    }
    TControl::WndProc(message);
}

// Lets the form use Tab and the arrows, for example to move the focus. The control keeps such a
// key by answering CM_WANTSPECIALKEY with non-zero or by naming it in its WM_GETDLGCODE result.
// For other keys the mask is 0 and the form is not asked.
bool TWinControl::DialogKeyTaken(WORD key) {
    LRESULT mask = key == VK_TAB ? DLGC_WANTTAB : key >= VK_LEFT && key <= VK_DOWN ? DLGC_WANTARROWS : 0;
    if (!mask || Perform(CM_WANTSPECIALKEY, key, 0) != 0 || (Perform(WM_GETDLGCODE, 0, 0) & mask) != 0) return false;
    TCustomForm* form = GetParentForm(this);
    return form && form->Perform(CM_DIALOGKEY, key, 0) != 0;
}

bool TWinControl::DoKeyDown(WORD& key, TShiftState shift) {
    TCustomForm* form = GetParentForm(this);
    // With KeyPreview the form sees the key first and may change it or take it by setting it to 0.
    // The test against this keeps the form's own call from recursing. DoKeyUp and DoKeyPress
    // follow the same pattern.
    if (form && form != this && form->KeyPreview && form->DoKeyDown(key, shift)) return true;
    KeyDown(key, shift);
    return key == 0;
}

bool TWinControl::DoKeyUp(WORD& key, TShiftState shift) {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview && form->DoKeyUp(key, shift)) return true;
    KeyUp(key, shift);
    return key == 0;
}

bool TWinControl::DoKeyPress(char& key) {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview && form->DoKeyPress(key)) return true;
    KeyPress(key);
    return key == 0;
}

void TWinControl::KeyDown(WORD& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

void TWinControl::SetFocus() {
    // Goes through the form when there is one, so that the form can keep track of its focused
    // control.
    if (TCustomForm* form = GetParentForm(this)) form->FocusControl(this);
    else ::SetFocus(Handle());
}

// One hidden or disabled ancestor is enough to rule the control out.
bool TWinControl::CanFocus() const {
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return true;
}

// GetFocus returns null when no window of this thread has the focus, so without the first test a
// control with no window would count as focused.
bool TWinControl::Focused() const { return handle_ && GetFocus() == handle_; }

// The order is not stored but is the position in the parent's tabList_; -1 means no parent.
int TWinControl::TabOrder() const {
    if (!Parent()) return -1;
    const auto& tabs = Parent()->tabList_;
    return static_cast<int>(std::find(tabs.begin(), tabs.end(), this) - tabs.begin());
}

void TWinControl::SetTabOrder(int order) {
    if (!Parent()) return;
    auto& tabs = Parent()->tabList_;
    // Relies on the parent's tabList_ holding this control, since erase needs a valid position.
    tabs.erase(std::find(tabs.begin(), tabs.end(), this));
    // Clamped after the removal: with three controls two are left, so an order of 10 becomes 2 and
    // puts this one last.
    order = std::clamp(order, 0, static_cast<int>(tabs.size()));
    tabs.insert(tabs.begin() + order, this);
}

// Lists depth first: each control is followed by its own descendants before its next sibling.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
    for (TWinControl* c : tabList_) {
        list.push_back(c);
        c->GetTabOrderList(list);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    const int count = static_cast<int>(list.size());
    int start = static_cast<int>(std::find(list.begin(), list.end(), current) - list.begin());
    // If current is null or not in the list, the search starts so that its first step lands on the
    // first entry going forward and on the last going back.
    if (start == count) start = goForward ? count - 1 : 0;
    int i = start;
    do {
        // Adding count keeps the value from going negative: backward from 0 of 4 gives (0 + 4 - 1)
        // % 4 = 3.
        i = goForward ? (i + 1) % count : (i + count - 1) % count;
        TWinControl* c = list[i];
        // The starting control is tested last, after a full round, so it is returned if it alone
        // qualifies.
        if (c->CanFocus() && (!checkTabStop || c->TabStop) && (!checkParent || c->Parent() == this)) return c;
    } while (i != start);
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
    // Moving by tab stops goes through nested controls too; without them the search stays among
    // the direct children.
    TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop);
    if (next) next->SetFocus();
}
