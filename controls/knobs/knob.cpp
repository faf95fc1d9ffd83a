/*
 * Turns mouse, wheel and key messages into value changes on two value holders. A press picks the
 * holder under the pointer, or its substitute, as captured_; moves then go to Drag until
 * MouseUpMessage ends the press and resets the hint, cursor and capture. Without a captured
 * holder, moves only update the hot-tracked look and the cursor. keyboard_ outlives the press, so
 * keys keep acting on the holder pressed last. The loss of focus runs through the same release
 * path, so a drag cannot outlast it.
 */
#include "knob.h"

#include <algorithm>
#include <cmath>

#include "controls/forms/form_utilities_vcl.h"
#include "controls/forms/mouse_button_messages.h"
#include "controls/forms/shift_set.h"
#include "controls/images/reload_images_message.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/controls/hint_window.h"
#include "platform/vcl/graphics/image.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/window_messages.h"
#include "platform/win/windows/windows_model.h"

namespace {

// The widest hint window before it is stretched to the control's width.
constexpr int kHintMaxWidth = 100;
// How far from the screen's edges a hidden pointer is kept.
constexpr int kEdgeMargin = 6;

bool Held(int virtualKey) { return GetKeyState(virtualKey) < 0; }

// Half-open on both axes, so an empty rectangle contains no point and a holder with an empty area
// is not found.
bool Contains(const TRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

// Compares the whole key state, not single bits: MK_RBUTTON alone gives mbRight, while 0, as
// passed when the focus is lost, gives mbLeft.
TMouseButton ButtonOfKeys(WPARAM keys) {
    switch (keys) {
    case MK_RBUTTON: return mbRight;
    case MK_MBUTTON: return mbMiddle;
    default: return mbLeft;
    }
}

}  // namespace

TKnob::TKnob(TComponent* AOwner)
    : TCustomPanel(AOwner), knobVal_(this, kpiKnobVal), trackVal_(this, kpiTrackVal) {
    SetBounds(Left(), Top(), 32, 32);
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    VLoadCursor("UPDOWNTUNE");
    VLoadCursor("LEFTRIGHTTUNE");
}

TKnob::~TKnob() {
    // INT_MAX in hiddenAt_.X means that no pointer is hidden. ShowCursor works on a display count,
    // so a hide still pending has to be undone here or the pointer would stay hidden after the
    // control is gone.
    if (hiddenAt_.X != INT_MAX) ShowCursor(TRUE);
    delete hint_;
}

TKnobParamValueHolder* TKnob::FindParamByCoord(int x, int y) {
    if (Contains(knobVal_.Area, x, y)) return &knobVal_;
    if (Contains(trackVal_.Area, x, y)) return &trackVal_;
    return nullptr;
}

TKnobParamValueHolder* TKnob::Id2Param(TKnobParamID id) {
    switch (id) {
    case kpiKnobVal: return &knobVal_;
    case kpiTrackVal: return &trackVal_;
    default: return nullptr;
    }
}

AnsiString TKnob::CalcCurrentHint(int x, int y, bool applyToHint) {
    (void)x;
    (void)y;
    // A holder with OnDescribeValue wins wherever the press was, the track before the knob. The
    // coordinates passed in are not used; the fallback is the position of the last press.
    TKnobParamValueHolder* holder = trackVal_.OnDescribeValue  ? &trackVal_
                                    : knobVal_.OnDescribeValue ? &knobVal_
                                                               : FindParamByCoord(lastPress_.X, lastPress_.Y);
    if (!holder || !AutoHint) return AnsiString();
    if (holder->OnDescribeValue) {
        AnsiString text = holder->CurrentHint();
        // The handler gets the current hint as its starting text and may replace it; the result is
        // stored so that both branches end with the text in the holder.
        holder->OnDescribeValue(holder, text, holder->GetValue());
        holder->SetCurrentHint(text);
    } else {
        holder->CalcCurrentHint();
    }
    if (applyToHint) Hint = holder->CurrentHint();
    ShowHint = applyToHint;
    return holder->CurrentHint();
}

// Lets a drag go on past the screen's edge, where the pointer would otherwise stop moving. The
// axes are handled separately and p keeps each correction, so a pointer in a corner is moved on
// both. Drag subtracts dx and dy from its anchor: at the top row the pointer goes from 0 to 6, dy
// is -6, and the anchor becomes y + 6, so the jump does not count as motion.
void TKnob::RollBackMousePointer(int& dx, int& dy) {
    dx = dy = 0;
    POINT p{};
    if (!GetCursorPos(&p)) return;
    const POINT screen = CurrentDisplayBackend().ScreenSize();
    if (p.y == screen.y - 1) {
        p.y = screen.y - kEdgeMargin;
        dy = kEdgeMargin;
        SetCursorPos(p.x, p.y);
    }
    if (p.x == screen.x - 1) {
        p.x = screen.x - kEdgeMargin;
        dx = kEdgeMargin;
        SetCursorPos(p.x, p.y);
    }
    if (p.y == 0) {
        p.y = kEdgeMargin;
        dy = -kEdgeMargin;
        SetCursorPos(p.x, p.y);
    }
    if (p.x == 0) {
        p.x = kEdgeMargin;
        dx = -kEdgeMargin;
        SetCursorPos(p.x, p.y);
    }
}

void TKnob::DoFocus() {
    if (!Focused() && CanFocus()) SetFocus();
}

void TKnob::SetImage(TImage*& slot, TImage* image) {
    slot = image;
    if (image) image->FreeNotification(this);
}

void TKnob::Notification(TComponent* component, TOperation operation) {
    TCustomPanel::Notification(component, operation);
    if (operation == opRemove) {
        // Every picture that refers to it: one image may serve several roles.
        auto is = [component](TImage* image) { return image && static_cast<TComponent*>(image) == component; };
        if (is(knobImages_)) SetKnobImages(nullptr);
        if (is(knobImagesPressed_)) SetKnobImagesPressed(nullptr);
        if (is(knobImagesHotTracked_)) SetKnobImagesHotTracked(nullptr);
        if (is(muteUpdrawImage_)) SetMuteUpdrawImage(nullptr);
        if (is(disableUpdrawImage_)) SetDisableUpdrawImage(nullptr);
        if (is(trackImage_)) SetTrackImage(nullptr);
    }
    knobVal_.Notification(component, operation);
    trackVal_.Notification(component, operation);
}

void TKnob::WndProc(TMessage& message) {
    const UINT msg = message.Msg;
    const bool input = IsButtonDown(msg) || IsButtonUp(msg) || IsDoubleClick(msg) || msg == WM_MOUSEMOVE ||
                       msg == WM_MOUSEWHEEL || msg == WM_KEYDOWN || msg == WM_KEYUP;
    // A disabled control swallows input here, before its handlers or the base class see it.
    // WM_KILLFOCUS is not in the list, so losing the focus still ends a press.
    if (input && !Enabled()) {
        message.Result = 0;
        return;
    }
    if (IsButtonDown(msg)) return MouseDownMessage(message);
    if (IsButtonUp(msg)) return MouseUpMessage(message);
    if (IsDoubleClick(msg)) {
        // Windows sends a double-click message in place of the second press. A check box has to
        // count it as a press, or quick clicks would lose every other step.
        if (kind_ == knbtpeCheckBox) MouseDownMessage(message);
        return;
    }
    switch (msg) {
    case WM_MOUSEMOVE: return MouseMoveMessage(message);
    case WM_MOUSEWHEEL: return MouseWheelMessage(message);
    case WM_KEYDOWN: return KeyDownMessage(message);
    case WM_KEYUP: {
        WORD key = static_cast<WORD>(message.WParam);
        if (OnKeyUp) OnKeyUp(this, key, KeyboardShift());
        return;
    }
    case WM_ERASEBKGND: message.Result = 1; return;
    case WM_SIZE:
        TCustomPanel::WndProc(message);
        Unprepare();
        return;
    case WM_SETFOCUS:
        TCustomPanel::WndProc(message);
        Unprepare();
        Repaint();
        return;
    case WM_KILLFOCUS: {
        TCustomPanel::WndProc(message);
        Unprepare();
        // The release as if the left button came up where it was pressed.
        TMessage release{WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(lastPress_.X), static_cast<WORD>(lastPress_.Y)), 0};
        MouseUpMessage(release);
        return;
    }
    case WM_RELOADIMAGES:
        Unprepare();
        InvalidateBackBuffer();
        return;
    case CM_MOUSELEAVE: PutBackCursor(); return;
    default: TCustomPanel::WndProc(message);
    }
}

void TKnob::MouseDownMessage(TMessage& message) {
    DoFocus();
    const int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
    const unsigned keys = static_cast<unsigned>(message.WParam);
    lastPress_ = {x, y};
    // keyboard_ keeps the holder that was really hit, while captured_ may be replaced by a
    // substitute or cleared below. A press outside both areas clears both, and the navigation keys
    // then change nothing.
    captured_ = keyboard_ = FindParamByCoord(x, y);
    grab_ = {0, 0};
    if (captured_ == &knobVal_) {
        const TRect& a = knobVal_.Area;
        // Distance from the centre of the knob's area to the pointer, which Drag takes off again
        // so that the thumb does not jump. With an area from 10 to 42 and a press at 30 it is 30 -
        // 10 - 16 = 4; if the track stands in as substitute and starts at 0, Drag asks for
        // position 30 - 0 - 4 = 26, the thumb's centre.
        grab_ = {x - a.Left - (a.Right - a.Left) / 2, y - a.Top - (a.Bottom - a.Top) / 2};
    }
    if (captured_) captured_->SetState(kpsPressed);
    // The substitute steps in only if the pressed holder does not itself accept these buttons as a
    // change. The pressed look stays on the holder that was hit.
    if (captured_ && captured_->SubstParamID != kpiNone && !captured_->IsButtonCombinationForChange(keys))
        captured_ = Id2Param(captured_->SubstParamID);
    // Tested before the change combination, so this pair toggles the flag even for a holder that
    // would take it as the start of a drag.
    if (captured_ && (keys & MK_LBUTTON) && (keys & MK_CONTROL)) {
        captured_->SetAutomated(!captured_->GetAutomated());
        return;
    }
    if (captured_ && captured_->IsButtonCombinationForChange(keys)) {
        if (NeedHindWindow) {
            // A second button may go down during a drag, so a hint window from the first press can
            // still exist.
            delete hint_;
            hint_ = new THintWindow(this);
        }
    } else {
        // MouseUpMessage clears captured_, so the holder is remembered for its menu. The release
        // runs first so that capture, hint and cursor are restored before the menu opens.
        TKnobParamValueHolder* pressed = captured_;
        if (keys & MK_RBUTTON) {
            MouseUpMessage(message);
            if (pressed && pressed->PopupMenu()) PopupAtMousePos(pressed->PopupMenu());
        }
        captured_ = nullptr;
    }
    if (!captured_) return;
    SetCapture(Handle());
    // For crNone the pointer is hidden and its screen position kept, so that the release can put
    // it back near where it was.
    if (captured_->CursorForChange == crNone) {
        POINT p{};
        GetCursorPos(&p);
        hiddenAt_ = {p.x, p.y};
        ShowCursor(FALSE);
    } else {
        Screen->SetCursor(captured_->CursorForChange);
    }
    if (kind_ == knbtpeCheckBox)
        StepCheckBox();
    else
        anchor_ = {x, y};
}

void TKnob::MouseMoveMessage(const TMessage& message) {
    const int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
    if (!captured_) return Hover(x, y);
    Drag(x, y);
    // Comes after Drag so that the hint shows the new value.
    if (hint_) ShowValueHint(x, y);
}

void TKnob::Hover(int x, int y) {
    TKnobParamValueHolder* holder = FindParamByCoord(x, y);
    if (!holder) {
        knobVal_.SetState(kpsNormal);
        trackVal_.SetState(kpsNormal);
        PutBackCursor();
        return;
    }
    // Saved only when no cursor is saved yet: moving straight from one holder to the other must
    // not save the first holder's cursor as the control's own.
    if (savedCursor_ == kNoSavedCursor) savedCursor_ = Cursor;
    Cursor = holder->Cursor;
    (holder == &knobVal_ ? trackVal_ : knobVal_).SetState(kpsNormal);
    holder->SetState(kpsHotTracked);
}

void TKnob::Drag(int x, int y) {
    TKnobParamValueHolder& h = *captured_;
    if (h.DirectMouseDepend) {
        // The value follows the pointer's position inside the area, so no anchor or sensibility is
        // involved.
        h.SetValue(h.PixPosInRectToValue(x - h.Area.Left - grab_.X, y - h.Area.Top - grab_.Y));
        return;
    }
    int dx = 0, dy = 0;
    RollBackMousePointer(dx, dy);
    // The sensibility is the number of pixels that spans the whole range. With 200 and a range of
    // 0 to 1, moving up 10 pixels adds 10 * 1 / 200 = 0.05.
    const double half = h.MouseSensibility() * 0.5;
    double motion = 0;
    if (h.MouseXYDependency == mdX) {
        motion = x - anchor_.X;
        // The anchor follows each move, so motion is the distance since the last message and not
        // since the press.
        anchor_.X = x - dx;
    } else {
        motion = anchor_.Y - y;
        anchor_.Y = y - dy;
    }
    // A sensibility below 1 leaves nothing to divide by: the value stays.
    if (!(half > 0)) return;
    // One message changes the value by at most half the range. The limit is cut to whole pixels: a
    // sensibility of 5 has half = 2.5, so a motion of 3 becomes 2 and adds 2/5 of the range.
    if (motion < -half) motion = std::trunc(-half);
    if (motion > half) motion = std::trunc(half);
    h.SetValue(h.GetValue() + motion * (h.GetMax() - h.GetMin()) / (2 * half));
}

void TKnob::ShowValueHint(int x, int y) {
    const AnsiString text = CalcCurrentHint(x, y, false);
    // Unchanged text leaves the window as it is, which avoids needless redrawing during a drag.
    if (text == hint_->Caption()) return;
    TRect r = hint_->CalcHintRect(kHintMaxWidth, text, nullptr);
    // The hint hangs from the control's lower left corner and is made at least as wide as the
    // control: a 40 pixel text under a 120 pixel control gets 120.
    const TPoint corner = ClientToScreen({0, Height()});
    r = {r.Left + corner.X, r.Top + corner.Y, r.Right + corner.X, r.Bottom + corner.Y};
    if (r.Right - r.Left < Width()) r.Right = r.Left + Width();
    hint_->SetColor(clWhite);
    hint_->ActivateHint(r, text);
}

void TKnob::PutBackCursor() {
    if (savedCursor_ == kNoSavedCursor) return;
    Cursor = savedCursor_;
    savedCursor_ = kNoSavedCursor;
}

void TKnob::MouseUpMessage(const TMessage& message) {
    // Must come before Screen->SetCursor below, which would otherwise apply the holder's cursor
    // instead of the restored one.
    PutBackCursor();
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
    delete hint_;
    hint_ = nullptr;
    Screen->SetCursor(Cursor);
    if (AutoHint) ShowHint = true;
    if (hiddenAt_.X != INT_MAX) {
        // The pointer returns to its press position across the drag direction and stays within the
        // holder's area along it. For a vertical drag over screen rows 100 to 132, a pointer at
        // 180 reappears at 132. The inner max keeps the upper bound from falling below the lower
        // one, which std::clamp requires.
        if (captured_) {
            const TPoint topLeft = ClientToScreen({captured_->Area.Left, captured_->Area.Top});
            const TPoint bottomRight = ClientToScreen({captured_->Area.Right, captured_->Area.Bottom});
            POINT now{};
            GetCursorPos(&now);
            if (captured_->MouseXYDependency == mdY)
                SetCursorPos(hiddenAt_.X, std::clamp<int>(now.y, topLeft.Y, std::max(topLeft.Y, bottomRight.Y)));
            else if (captured_->Area.Left != 0)
                SetCursorPos(std::clamp<int>(now.x, topLeft.X, std::max(topLeft.X, bottomRight.X)), hiddenAt_.Y);
        }
        ShowCursor(TRUE);
        hiddenAt_ = {INT_MAX, 0};
    }
    // The pressed look was given to the holder that was hit, which keyboard_ still names;
    // captured_ may be its substitute.
    if (keyboard_) keyboard_->SetState(kpsNormal);
    lastPress_ = {-1, -1};
    captured_ = nullptr;
    // Raised last, so the handler finds the drag already over and the control's state reset.
    if (OnMouseUp)
        OnMouseUp(this, ButtonOfKeys(message.WParam), 0, GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
}

void TKnob::KeyDownMessage(TMessage& message) {
    WORD key = static_cast<WORD>(message.WParam);
    TKnobParamValueHolder* holder = keyboard_;
    if (holder && holder->SubstParamID != kpiNone) holder = Id2Param(holder->SubstParamID);
    const bool navigation = key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME;
    if (holder && navigation) {
        if (holder->AllowChangeByKeyboard) {
            double step = holder->GetStep();
            if (Held(VK_CONTROL)) step *= 2;
            // VK_CONTROL is down for either Ctrl key, so the right one doubles twice: a step of 1
            // becomes 2 with the left Ctrl and 4 with the right.
            if (Held(VK_RCONTROL)) step *= 2;
            const double middle = (holder->GetMax() + holder->GetMin()) * 0.5;
            double target = 0;
            switch (key) {
            case VK_PRIOR: target = holder->GetValue() + step; break;
            case VK_NEXT: target = holder->GetValue() - step; break;
            case VK_END: target = holder->Inverted() ? holder->GetMax() : holder->GetMin(); break;
            default: target = holder->Inverted() ? holder->GetMin() : holder->GetMax(); break;
            }
            // Pressing End or Home again at that end goes to the middle: in a range of 0 to 10 not
            // inverted, End at 0 sets 5, and the next End sets 0.
            if ((key == VK_END || key == VK_HOME) && holder->GetValue() == target) target = middle;
            holder->SetValue(target);
        }
        // Set even when the holder refuses keyboard changes, so these keys count as handled once a
        // holder has been pressed.
        message.Result = 1;
    }
    if (OnKeyDown) OnKeyDown(this, key, KeyboardShift());
    CurrentDisplayBackend().Sleep(1);
}

void TKnob::MouseWheelMessage(const TMessage& message) {
    POINT p{};
    TKnobParamValueHolder* holder = nullptr;
    if (GetCursorPos(&p)) {
        const TPoint at = ScreenToClient({p.x, p.y});
        holder = FindParamByCoord(at.X, at.Y);
        if (holder && holder->SubstParamID != kpiNone) holder = Id2Param(holder->SubstParamID);
    }
    // A default holder replaces the one under the pointer, and its own substitute is not looked
    // up.
    if (DefaultParamForMouseWheel != kpiNone) holder = Id2Param(DefaultParamForMouseWheel);
    if (!holder) return;
    const bool accepts = holder->WheelAccept == watAlways ||
                         (holder->WheelAccept == watHotTracked && holder->State() == kpsHotTracked);
    if (!accepts) return;
    double d = holder->GetStep() * holder->WheelSpeedMultiplier;
    if (holder->Inverted()) d = -d;
    // The high word is signed, so the cast is needed to see a backward turn as negative. Only the
    // sign counts: with a step of 1, a multiplier of 3 and a value of 50, a forward turn gives 47,
    // or 53 when inverted.
    const int delta = static_cast<SHORT>(HIWORD(message.WParam));
    holder->SetValue(delta > 0 ? holder->GetValue() - d : holder->GetValue() + d);
}

TShiftState TKnob::KeyboardShift() const {
    vShiftSet keys;
    GetKeyboardVShiftState(keys);
    TMouseButton button = mbLeft;
    TShiftState shift = 0;
    vShiftStateToVCL(keys, button, shift);
    return shift;
}
