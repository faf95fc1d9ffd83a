// The grid control's window messages and scroll-bar actions. Each one that reaches the
// sheet runs inside the book's write level, framed by BeforeChanges and CheckChanges.
#include "vgrid.h"

#include "controls/forms/shift_set.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/windows/window_messages.h"
#include "platform/win/windows/windows_model.h"

namespace {

// The cast to int16_t keeps the sign of a coordinate left of or above the window: a low word of
// 0xFFFB comes out as -5, where the bare mask would give 65531.
int SignedLowWord(LPARAM value) { return static_cast<int16_t>(value & 0xFFFF); }
int SignedHighWord(LPARAM value) { return static_cast<int16_t>((value >> 16) & 0xFFFF); }

// Backspace, Tab, Alt, the four arrows and Delete. Route answers CM_WANTSPECIALKEY with this, so
// that these keys come to the grid instead of serving the form's own keyboard handling.
bool IsGridSpecialKey(WPARAM key) { return key == 8 || key == 9 || key == 18 || (key >= 37 && key <= 40) || key == 46; }

void UiSleep(DWORD milliseconds) { CurrentDisplayBackend().Sleep(milliseconds); }

}  // namespace

void TVGrid::WndProc(TMessage& message) {
    // What Route takes never reaches the panel's own handling; a case added there has to do the
    // whole job for its message.
    if (!Route(message)) TCustomPanel::WndProc(message);
}

bool TVGrid::Route(TMessage& message) {
    switch (message.Msg) {
        case WM_SIZE: WMSize(message); return true;
        case WM_SETFOCUS: WMFocus(true); return true;
        case WM_KILLFOCUS:
            // While the control is being destroyed the loss of focus is swallowed: WMFocus would
            // still store a tab's edit and call into the sheet.
            if (!(ComponentState() & csDestroying)) WMFocus(false);
            return true;
        // A nonzero result tells Windows the background is done, so nothing is filled in before
        // the grid paints.
        case WM_ERASEBKGND: message.Result = 1; return true;
        case WM_KEYDOWN: WMKeyDown(message); return true;
        case WM_KEYUP: WMKeyUp(message); return true;
        case WM_CHAR: WMChar(message); return true;
        case WM_TIMER: WMTimer(); return true;
        case WM_MOUSEMOVE: WMMouseMove(message); return true;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: WMMouseDown(message); return true;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: WMMouseUp(message); return true;
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK: WMMouseDblClick(message); return true;
        case WM_MOUSEWHEEL: WMMouseWheel(message); return true;
        case CM_MOUSELEAVE: WMMouseLeave(message); return true;
        case CM_WANTSPECIALKEY: message.Result = IsGridSpecialKey(message.WParam) ? 1 : 0; return true;
        default: return false;
    }
}

void TVGrid::WMSize(TMessage& message) {
    if (!FBook) return;
    WriteLevel level(*FBook);
    // A size is never negative, so the mask undoes the sign extension: a width of 40000 is read as
    // -25536 and masked back to 40000.
    FBook->SizeChanged(SignedLowWord(message.LParam) & 0xFFFF, SignedHighWord(message.LParam) & 0xFFFF);
    SynchronizeScrollBars(true);
    if (OnResize) OnResize(this);
}

void TVGrid::WMFocus(bool focus) {
    if (!FBook) return;
    // A click outside a lister ends a tab's edit there.
    if (!focus) StoreTabEdit();
    WriteLevel level(*FBook);
    if (vCellEngine* sheet = GetActiveSheet()) sheet->SetFocus(focus);
}

void TVGrid::WMKeyDown(TMessage& message) {
    if (!FBook) return;
    WORD key = static_cast<WORD>(message.WParam);
    // Control pressed alone stops here: neither the sheet nor OnKeyDown sees it, and a lister does
    // not pass the keyboard on because of it.
    if (key == vInteractiveEngine::kKeyControl) return;
    {
        // The block ends the write level before KeyboardToListedGrid moves the focus and before
        // the pause.
        WriteLevel level(*FBook);
        if (!GetActiveSheet()) return;
        vCellEngine* sheet = GetActiveSheet();
        // While a mouse button is held the sheet gets no key, yet OnKeyDown below is still raised,
        // with the shift state the sheet last recorded.
        if (!sheet->buttonDown) {
            vShiftSet shift;
            GetKeyboardVShiftState(shift);
            BeforeChanges();
            // The sheet works on a copy, so OnKeyDown gets the key as it was typed whatever the
            // sheet does to the code.
            unsigned short code = key;
            sheet->KeyDown(code, shift, nullptr);
            CheckChanges();
        }
        if (OnKeyDown) {
            TMouseButton button = mbLeft;
            TShiftState shift;
            vShiftStateToVCL(sheet->lastShift, button, shift);
            OnKeyDown(this, key, shift);
            // The handler's answer goes back into the message only. The sheet has already acted on
            // the key, so clearing it in OnKeyDown does not undo that.
            message.WParam = key;
        }
    }
    KeyboardToListedGrid();
    UiSleep(1);
}

void TVGrid::WMKeyUp(TMessage& message) {
    if (!FBook) return;
    WriteLevel level(*FBook);
    if (!GetActiveSheet()) return;
    vCellEngine* sheet = GetActiveSheet();
    // Unlike in WMKeyDown, a held mouse button here silences the control's OnKeyUp as well as the
    // sheet.
    if (sheet->buttonDown) return;
    vShiftSet shift;
    GetKeyboardVShiftState(shift);
    BeforeChanges();
    unsigned short code = static_cast<unsigned short>(message.WParam);
    sheet->KeyUp(code, shift, nullptr);
    CheckChanges();
    if (OnKeyUp) {
        TMouseButton button = mbLeft;
        TShiftState vclShift;
        vShiftStateToVCL(sheet->lastShift, button, vclShift);
        WORD key = static_cast<WORD>(message.WParam);
        OnKeyUp(this, key, vclShift);
        message.WParam = key;
    }
}

void TVGrid::WMChar(TMessage& message) {
    if (!FBook) return;
    {
        WriteLevel level(*FBook);
        if (!GetActiveSheet()) return;
        vCellEngine* sheet = GetActiveSheet();
        if (sheet->buttonDown) return;
        // Typing on a tab strip renames nothing.
        if (FListedGrid && !sheet->inplaceEdit) return;
        vShiftSet shift;
        GetKeyboardVShiftState(shift);
        BeforeChanges();
        sheet->DoChar(static_cast<unsigned short>(message.WParam & 0xFFFF), shift);
        CheckChanges();
    }
    KeyboardToListedGrid();
    UiSleep(1);
}

void TVGrid::WMMouseWheel(TMessage& message) {
    if (!FBook) return;
    WriteLevel level(*FBook);
    if (!GetActiveSheet()) return;
    vShiftSet shift;
    GetKeyboardVShiftState(shift);
    // The high word is signed: 0x0078 is 120, one notch forward, and 0xFF88 is -120, one notch
    // back.
    const int delta = static_cast<int16_t>((message.WParam >> 16) & 0xFFFF);
    // The message carries the pointer on the screen: the sheet takes window pixels.
    POINT at{SignedLowWord(message.LParam), SignedHighWord(message.LParam)};
    ::ScreenToClient(Handle(), &at);
    bool handled = false;
    BeforeChanges();
    GetActiveSheet()->MouseWheel(shift, delta, at.x, at.y, handled);
    // The notch moved the sheet whatever the handler answered: what changed is drawn and the
    // update matrix freed, or the next input would be refused.
    CheckChanges();
    message.Result = 1;
}

void TVGrid::WMMouseMove(TMessage& message) {
    if (!FBook) return;
    vShiftSet shift;
    MouseKeysToVShiftState(message, shift);
    const int x = SignedLowWord(message.LParam), y = SignedHighWord(message.LParam);
    WriteLevel level(*FBook);
    if (!GetActiveSheet()) return;
    vCellEngine* sheet = GetActiveSheet();
    // Both bounds are strict, so pixel 0 already counts as outside: in a grid 200 wide, x is
    // inside from 1 to 199.
    const bool inside = 0 < x && x < Width() && 0 < y && y < Height();
    // Only a drag that has gone outside takes the path below; without a held button even a move
    // outside is an ordinary move to the sheet.
    if (inside || !sheet->buttonDown) {
        SetMouseCapture(false);
        BeforeChanges();
        sheet->MouseMove(x, y, shift);
        CheckChanges();
        return;
    }
    BeforeChanges();
    vShiftSet none;
    // The sheet answers whether the drag should go on scrolling. If so, each timer tick comes
    // through WMTimer back to this method, so the scrolling repeats while the pointer rests, until
    // the sheet answers false or the button is released.
    const bool keepScrolling = sheet->MouseLeave(x, y, none);
    CheckChanges();
    SetMouseCapture(false);
    // Setting a timer under an id already in use replaces it, so repeated ticks never pile up
    // timers.
    if (keepScrolling) SetTimer(Handle(), kAutoScrollTimer, static_cast<UINT>(sheet->autoScrollDelay), nullptr);
    else KillTimer(Handle(), kAutoScrollTimer);
}

void TVGrid::WMTimer() {
    if (!FBook) return;
    WriteLevel level(*FBook);
    if (!GetActiveSheet()) return;
    vCellEngine* sheet = GetActiveSheet();
    if (sheet->resizing) return;
    POINT at{};
    GetCursorPos(&at);
    ::ScreenToClient(Handle(), &at);
    // A move is made up from the pointer's present place, since a resting mouse sends none. Any
    // held button is reported as the left one. The point (-5, 20) packs into 0x0014FFFB, which
    // SignedLowWord and SignedHighWord take apart again.
    TMessage move{WM_MOUSEMOVE, static_cast<WPARAM>(sheet->buttonDown ? MK_LBUTTON : 0),
                  static_cast<LPARAM>((at.x & 0xFFFF) | ((at.y & 0xFFFF) << 16)), 0};
    // WMMouseMove takes the write level again while this method holds it, so the level has to
    // nest.
    WMMouseMove(move);
}

void TVGrid::WMMouseLeave(TMessage& message) {
    if (!FBook) return;
    WriteLevel level(*FBook);
    if (!GetActiveSheet()) return;
    vCellEngine* sheet = GetActiveSheet();
    // A drag leaving the window is not reported to the sheet here. The first tick after 60 ms
    // finds the pointer outside, and WMMouseMove then calls MouseLeave and sets the sheet's own
    // delay or stops the timer.
    if (sheet->buttonDown) {
        SetMouseCapture(true);
        SetTimer(Handle(), kAutoScrollTimer, 60, nullptr);
        return;
    }
    BeforeChanges();
    vShiftSet none;
    sheet->MouseLeave(SignedLowWord(message.LParam), SignedHighWord(message.LParam), none);
    CheckChanges();
}

void TVGrid::WMMouseDown(TMessage& message) {
    if (!FBook) return;
    vShiftSet shift;
    MouseKeysToVShiftState(message, shift);
    const int x = SignedLowWord(message.LParam), y = SignedHighWord(message.LParam);
    bool skipPopup = true;
    {
        WriteLevel level(*FBook);
        vCellEngine* sheet = GetActiveSheet();
        if (!sheet || !sheet->IsInPixRect(x, y)) return;
        DoFocus();
        BeforeChanges();
        sheet->MouseDown(x, y, shift);
        CheckChanges();
        // The press may have changed the active sheet, so it is fetched anew before its flag is
        // read.
        sheet = GetActiveSheet();
        skipPopup = !sheet || sheet->ownerSkipPopup;
    }
    if (!shift.Contains(vssRightButton) || !PopupMenu || skipPopup) return;
    // The sheet gets its button release before the menu opens, as the menu takes over the mouse
    // and the real release may not arrive here. The menu opens outside the write level; RunCommand
    // takes its own.
    WMMouseUp(message);
    POINT at{};
    if (!GetCursorPos(&at)) return;
    PopupMenu->PopupComponent = this;
    PopupMenu->Popup(at.x, at.y);
}

void TVGrid::WMMouseUp(TMessage& message) {
    // The timer stops before any early return. HandleAllocated is asked first because Handle()
    // would create a window just to stop a timer in it.
    if (HandleAllocated()) KillTimer(Handle(), kAutoScrollTimer);
    if (!FBook) return;
    vShiftSet shift;
    MouseKeysToVShiftState(message, shift);
    {
        WriteLevel level(*FBook);
        if (!GetActiveSheet()) return;
        vCellEngine* sheet = GetActiveSheet();
        if (sheet->buttonDown) SetMouseCapture(false);
        BeforeChanges();
        sheet->MouseUp(SignedLowWord(message.LParam), SignedHighWord(message.LParam), shift);
        CheckChanges();
    }
    KeyboardToListedGrid();
}

// A tab strip keeps the keyboard only while a name is edited or a button is held on it; otherwise
// it goes to the listed grid. The Focused() test keeps a strip without the focus from pulling it
// away from another control.
void TVGrid::KeyboardToListedGrid() {
    if (!FListedGrid || !FBook || !Focused() || !FListedGrid->CanFocus()) return;
    {
        WriteLevel level(*FBook);
        const vCellEngine* sheet = GetActiveSheet();
        if (sheet && (sheet->inplaceEdit || sheet->buttonDown)) return;
    }
    // SetFocus sends focus messages at once, and WMFocus runs for them in both grids, so this
    // strip's write level is released first.
    FListedGrid->SetFocus();
}

void TVGrid::WMMouseDblClick(TMessage& message) {
    if (!FBook) return;
    vShiftSet shift;
    MouseKeysToVShiftState(message, shift);
    WriteLevel level(*FBook);
    if (!GetActiveSheet()) return;
    DoFocus();
    BeforeChanges();
    GetActiveSheet()->MouseDblClick(SignedLowWord(message.LParam), SignedHighWord(message.LParam), shift);
    CheckChanges();
}

void TVGrid::ScrollBarScroll(TScrollCode code, int& position, bool vertical) {
    if (!FBook) return;
    // The bars take no keyboard: a click on them ends a tab's edit here.
    if (FSheetLister) FSheetLister->StoreTabEdit();
    WriteLevel level(*FBook);
    if (!GetActiveSheet()) return;
    vCellEngine* sheet = GetActiveSheet();
    if (sheet->inplaceEdit) {
        // With a cell edit open, the scroll action only sends Enter to the sheet, and the
        // scrolling itself is dropped.
        TMessage enter{WM_KEYDOWN, 13, 0, 0};
        WMKeyDown(enter);
        return;
    }
    DoFocus();
    vBorderSetOf direction;
    bool page = false;
    switch (code) {
        case scLineUp: direction << (vertical ? vbsUp : vbsLeft); break;
        case scLineDown: direction << (vertical ? vbsDown : vbsRight); break;
        // Direction and step are independent: a page down on the horizontal bar gives vbsRight
        // with page set, a line down gives vbsRight without it.
        case scPageUp: direction << (vertical ? vbsUp : vbsLeft); page = true; break;
        case scPageDown: direction << (vertical ? vbsDown : vbsRight); page = true; break;
        case scTrack:
            sheet->SetFirstCellBySBPosition(position, vertical);
            // Pending messages are handled during the drag of the thumb, so the sheet can be drawn
            // at each position. Their handlers may change the grid, so the sheet pointer is not
            // used after this call.
            Application->ProcessMessages();
            return;
        default: break;
    }
    sheet->DoScrollWindow(direction, page, vertical, position);
    SynchronizeScrollBars(true);
}
