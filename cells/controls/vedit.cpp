/*
 * Window messages enter through WndProc, and Route turns them into calls on the text engine; what
 * Route does not take goes on to the panel. Getting a parent connects the engine to the window,
 * the display driver and the control's font. Property setters change the engine and repaint where
 * the change shows. The menu, scroll bars and font hold callbacks or links to the control, so the
 * destructor and Notification must undo them.
 */
#include "vedit.h"

#include "controls/forms/shift_set.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/window_messages.h"
#include "storage/drawing/font_bridges.h"

namespace {

// The cast to 16 bits keeps the sign: a position left of or above the window arrives as, say,
// 0xFFFB and must become -5, not 65531.
int16_t LowWord(LPARAM value) { return static_cast<int16_t>(value & 0xFFFF); }
int16_t HighWord(LPARAM value) { return static_cast<int16_t>((value >> 16) & 0xFFFF); }

bool IsSpecialKey(WPARAM key) {
    return key == 8 || key == 9 || (key >= 37 && key <= 40) || key == 46;
}

// The text's own cursor moves of the vertical keys: a line up or down, a page up or down.
// The engine leaves these keys to an owner unless it is handed their directions.
vBorderSetOf LineMoveOf(unsigned short key) {
    vBorderSetOf d;
    switch (key) {
    case 33: d << static_cast<vBorderSet>(9); break;
    case 34: d << static_cast<vBorderSet>(10); break;
    case 38: d << vbsUp; break;
    case 40: d << vbsDown; break;
    default: break;
    }
    // Any other key gives an empty set, which KeyDown still receives.
    return d;
}

}  // namespace

bool TVEdit::EventInformator::SendCommandArg(int code, void*) {
    if (code == kEventHostWindow) argX = reinterpret_cast<intptr_t>(owner->Handle());
    return true;
}

TVEdit::TVEdit(TComponent* owner) : TPanel(owner), informer_(this) {
    Font()->OnChange = [this](TObject*) { FontChanged(); };
    Cursor = crIBeam;
}

TVEdit::~TVEdit() {
    if (PopupMenu) {
        // The menu is a separate component and may outlive the control; its item handlers capture
        // this, so they have to go first.
        UnbindPopup(PopupMenu);
        PopupMenu->RemoveFreeNotification(this);
    }
    // The font belongs to the base class and outlives engine_, which FontChanged writes to.
    // Without this, a late font change would reach a destroyed engine.
    Font()->OnChange = nullptr;
    engine_.SetFocus(false);
    engine_.SetDisplayDriver(nullptr);
}

void TVEdit::SetParent(TWinControl* parent) {
    TPanel::SetParent(parent);
    // Only a control with a parent can have its window created, and LoadedE asks for the handle.
    if (parent) LoadedE();
}

void TVEdit::LoadedE() {
    // The handle goes into the common set before the driver is attached, since the driver reaches
    // the window through that same set.
    engine_.canvasCommonSet.windowHandle = Handle();
    driver_.common = &engine_.canvasCommonSet;
    engine_.SetDisplayDriver(&driver_);
    engine_.SetVisualSize(Width(), Height());
    engine_.FillDemoText();
    // The canvas carries the control's font when it paints: the engine takes that font.
    AssignVFont(engine_.font, Font());
    engine_.TuneFor(engine_.preset);
}

void TVEdit::SetPopupedMenu(TPopupMenu* menu) {
    // Setting the same menu again skips the unbinding and simply binds its items anew, which picks
    // up items added since.
    if (PopupMenu && PopupMenu != menu) {
        UnbindPopup(PopupMenu);
        PopupMenu->RemoveFreeNotification(this);
    }
    PopupMenu = menu;
    if (!menu) return;
    menu->FreeNotification(this);
    TMenuItem* items = menu->Items();
    for (int i = 0; i < items->Count(); ++i) {
        TMenuItem* item = items->Items(i);
        // Only top-level items with these tags are bound; other items keep the handlers they have.
        switch (item->Tag) {
        case 100: item->OnClick = [this](TObject*) { DataCopyClick(); }; break;
        case 101: item->OnClick = [this](TObject*) { DataCutClick(); }; break;
        case 102: item->OnClick = [this](TObject*) { DataPasteClick(); }; break;
        case 103: item->OnClick = [this](TObject*) { DataMultiPasteClick(); }; break;
        case 104: item->OnClick = [this](TObject*) { DataClearClick(); }; break;
        default: break;
        }
    }
}

void TVEdit::UnbindPopup(TPopupMenu* menu) {
    TMenuItem* items = menu->Items();
    for (int i = 0; i < items->Count(); ++i) {
        TMenuItem* item = items->Items(i);
        if (item->Tag >= kFirstPopupTag && item->Tag <= kLastPopupTag) item->OnClick = nullptr;
    }
}

void TVEdit::SetExternalHorScrollBar(TScrollBar* bar) {
    if (!bar) return;
    horScrollBar_ = bar;
    bar->FreeNotification(this);
}

void TVEdit::SetExternalVertScrollBar(TScrollBar* bar) {
    if (!bar) return;
    vertScrollBar_ = bar;
    bar->FreeNotification(this);
}

void TVEdit::Notification(TComponent* component, TOperation operation) {
    TPanel::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == PopupMenu) PopupMenu = nullptr;
    else if (component == horScrollBar_) horScrollBar_ = nullptr;
    else if (component == vertScrollBar_) vertScrollBar_ = nullptr;
}

void TVEdit::FontChanged() {
    AssignVFont(engine_.font, Font());
    // The sizes measured with the old font no longer hold. The parent's font is then switched off
    // so that it does not replace the one just set.
    engine_.sizesValid = false;
    SetParentFont(false);
    Refresh();
}

void TVEdit::SetIsOverwrite(bool on) {
    // The engine's answer decides the repaint, so a call that it answers with false costs no
    // drawing.
    if (engine_.SetIsOverwrite(on)) Refresh();
}

void TVEdit::SetIsAllowGrowText(bool on) {
    if (engine_.SetAllowGrowText(on)) Refresh();
}

void TVEdit::SetGuiterWidth(int width) {
    if (width == engine_.gutterWidth) return;
    engine_.SetGuiterWidth(width);
    Refresh();
}

void TVEdit::SetFoneColor(TColor color) {
    if (static_cast<uint32_t>(color) == engine_.font.paper) return;
    engine_.font.paper = static_cast<uint32_t>(color);
    // The paper colour is part of the engine's font, so the font is reassigned after the colour
    // changes and before the repaint.
    engine_.font.ReassignLog();
    Refresh();
}

void TVEdit::WndProc(TMessage& message) {
    if (!Route(message)) TPanel::WndProc(message);
}

bool TVEdit::Route(TMessage& message) {
    vShiftSet shift;
    switch (message.Msg) {
    // The low word is the width and the high word the height: 0x00C80140 gives 320 by 200.
    case WM_SIZE: engine_.SetVisualSize(LowWord(message.LParam), HighWord(message.LParam)); return true;
    case WM_SETFOCUS: engine_.SetFocus(true); return true;
    case WM_KILLFOCUS: engine_.SetFocus(false); return true;
    case WM_KEYDOWN:
    case WM_KEYUP: {
        GetKeyboardVShiftState(shift);
        unsigned short key = static_cast<unsigned short>(message.WParam);
        if (message.Msg == WM_KEYDOWN) {
            vBorderSetOf lineMove = LineMoveOf(key);
            engine_.KeyDown(key, shift, &lineMove);
        } else {
            engine_.KeyUp(key, shift, nullptr);
        }
        // A zero key marks the message as used up.
        message.WParam = 0;
        return true;
    }
    case WM_CHAR:
        GetKeyboardVShiftState(shift);
        engine_.DoChar(static_cast<unsigned short>(message.WParam & 0xFF), shift);
        message.WParam = 0;
        return true;
    // These are swallowed on purpose: returning true keeps them from the panel's own handling.
    case WM_TIMER:
    case WM_MOUSEMOVE:
    case CM_MOUSELEAVE: return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: MouseDownMessage(message); return true;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: MouseUpMessage(message); return true;
    // A result of 1 makes VCL give the key to the control instead of using it for dialog
    // navigation. Tab (9) and the arrows (37 to 40) are claimed; Enter (13) answers 0 and stays
    // with the form.
    case CM_WANTSPECIALKEY: message.Result = IsSpecialKey(message.WParam) ? 1 : 0; return true;
    default: return false;
    }
}

void TVEdit::MouseDownMessage(TMessage& message) {
    vShiftSet shift;
    MouseKeysToVShiftState(message, shift);
    // Focus is taken before the press is passed on, so the engine has already handled WM_SETFOCUS
    // when it places the cursor.
    if (!Focused() && CanFocus()) SetFocus();
    engine_.MouseDown(LowWord(message.LParam), HighWord(message.LParam), shift);
    if (shift.Contains(vssRightButton) && PopupMenu) {
        // The menu needs screen coordinates, while the message carries window ones, so the pointer
        // position is asked for afresh.
        POINT at{};
        GetCursorPos(&at);
        PopupMenu->PopupComponent = this;
        PopupMenu->Popup(at.x, at.y);
    }
}

void TVEdit::MouseUpMessage(TMessage& message) {
    KillTimer(Handle(), 1);
    vShiftSet shift;
    MouseKeysToVShiftState(message, shift);
    // buttonDown is read before the engine handles the release, while it still describes the
    // press.
    if (engine_.buttonDown) ReleaseCapture();
    engine_.MouseUp(LowWord(message.LParam), HighWord(message.LParam), shift);
}
