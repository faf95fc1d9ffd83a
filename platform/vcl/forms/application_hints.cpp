// The application's hints: one control at a time, a timer on the UI clock for each pause, and
// one hint window made while the hint shows.
#include <algorithm>

#include "forms.h"
#include "platform/vcl/controls/hint_window.h"

namespace {

// How far below the pointer the hint's top lies: under a standard arrow pointer.
constexpr int kBelowPointer = 20;

struct HintState {
    TControl* control = nullptr;   // the control whose hint is pending or shown
    TPoint pointer;                // where the pointer last moved on it, screen coordinates
    UINT_PTR timer = 0;
    THintWindow* window = nullptr;
};
HintState hint;

// Whether a control shows its hint: its own ShowHint, or its parent's while ParentShowHint.
bool ShowsHint(const TControl* control) {
    for (; control; control = control->Parent()) {
        if (control->ShowHint) return true;
        if (!control->ParentShowHint) return false;
    }
    return false;
}

// The control whose hint the pointer on control asks for: the nearest with a hint of its own.
TControl* HintControlOf(TControl* control) {
    while (control && control->Hint.IsEmpty()) control = control->Parent();
    return control && ShowsHint(control) ? control : nullptr;
}

void StopTimer() {
    if (hint.timer) KillTimer(nullptr, hint.timer);
    hint.timer = 0;
}

void HideWindow() {
    delete hint.window;
    hint.window = nullptr;
}

void StartTimer(unsigned milliseconds, TIMERPROC procedure) {
    StopTimer();
    hint.timer = SetTimer(nullptr, 0, std::max(milliseconds, 1u), procedure);
}

void HidePauseOver(HWND, UINT, UINT_PTR, DWORD) {
    // The hint goes; the control keeps it from showing again until the pointer leaves.
    StopTimer();
    HideWindow();
}

void HintPauseOver(HWND, UINT, UINT_PTR, DWORD) {
    StopTimer();
    if (!hint.control || !hint.control->Showing()) return;
    if (!hint.window) hint.window = new THintWindow(nullptr);
    const AnsiString& text = hint.control->Hint;
    TRect rect = hint.window->CalcHintRect(Screen->Width(), text, nullptr);
    const int width = rect.Right, height = rect.Bottom;
    const int left = std::clamp(hint.pointer.X, 0, std::max(Screen->Width() - width, 0));
    int top = hint.pointer.Y + kBelowPointer;
    if (top + height > Screen->Height()) top = std::max(hint.pointer.Y - height, 0);   // above it then
    hint.window->ActivateHint({left, top, left + width, top + height}, text);
    StartTimer(Application->HintHidePause, &HidePauseOver);
}

}  // namespace

void TApplication::HintMouseMessage(TControl* control, TMessage& message) {
    const TPoint screen = control->ClientToScreen({GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
    TControl* under = ShowHint ? HintControlOf(FindControlAt(control, screen)) : nullptr;
    if (under == hint.control) {
        if (!hint.window) hint.pointer = screen;
        return;
    }
    CancelHint();
    hint.control = under;
    hint.pointer = screen;
    if (under) StartTimer(HintPause, &HintPauseOver);
}

void TApplication::CancelHint() {
    StopTimer();
    HideWindow();
    hint.control = nullptr;
}

THintWindow* TApplication::ShownHint() const { return hint.window; }

void TApplication::ControlDestroyed(TControl* control) {
    if (control == hint.control) CancelHint();
}
