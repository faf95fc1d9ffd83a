/*
 * Shows one strip frame by composing it in a back buffer and copying that buffer to the window at
 * each paint. Three flags grade the work that is stale: metricsValid_ covers the frame geometry,
 * prepared_ the buffer size and frame position, backValid_ the buffer's pixels. Setters clear the
 * flags their change affects, and the next DrawAll catches up through ApplyNewImages and
 * CalcKnobMisc. WndProc answers mouse and key messages itself, with Press taking the mouse capture
 * and Release dropping it.
 */
#include "v_button.h"

#include "controls/forms/form_utilities_vcl.h"
#include "controls/forms/shift_set.h"
#include "platform/vcl/graphics/image.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/window_messages.h"
#include "platform/win/windows/windows_model.h"

TVButton::TVButton(TComponent* AOwner) : TCustomPanel(AOwner) {
    SetBounds(Left(), Top(), 32, 32);
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
}

TVButton::~TVButton() = default;

// slot refers to one of the strip members, so currentStrip_ must be compared with it before it is
// overwritten. FreeNotification makes the image report its destruction to Notification, which
// empties the slot again.
void TVButton::SetStrip(TImage*& slot, TImage* image) {
    if (slot == image) return;
    // The shown strip never outlives its picture: the next preparation picks KnobImages.
    if (currentStrip_ == slot) currentStrip_ = nullptr;
    slot = image;
    if (image) image->FreeNotification(this);
    metricsValid_ = false;
    Unprepare();
}

void TVButton::SetKnobImages(TImage* image) {
    // Tested here as well as in SetStrip, so that setting the same image again does not resize the
    // control.
    if (knobImages_ == image) return;
    SetStrip(knobImages_, image);
    if (AutoSize) AdjustSize();
}

void TVButton::SetKnobImagesOrientation(ORIENTATION value) {
    if (orientation_ == value) return;
    orientation_ = value;
    metricsValid_ = false;
    Unprepare();
}

void TVButton::SetForcedKnobCount(int16_t value) {
    if (forcedKnobCount_ == value) return;
    forcedKnobCount_ = value;
    metricsValid_ = false;
    Unprepare();
}

void TVButton::SetKind(VBUTTONKIND value) {
    if (kind_ == value) return;
    kind_ = value;
    AdjustSize();
    InvalidateBackBuffer();
}

// A state without a strip of its own leaves currentStrip_ alone: going from pressed to hot-tracked
// with no hot-tracked strip keeps the pressed one chosen. The choice shows once the back buffer is
// composed again.
void TVButton::SetState(KNOBPARAMSTATE value) {
    if (state_ == value) return;
    state_ = value;
    TImage* strip = nullptr;
    switch (value) {
    case kpsNormal: strip = knobImages_; break;
    case kpsHotTracked: strip = AllowHilightHotTrack ? knobImagesHotTracked_ : nullptr; break;
    case kpsPressed: strip = knobImagesPressed_; break;
    }
    if (strip) currentStrip_ = strip;
}

void TVButton::Unprepare() {
    prepared_ = false;
    Invalidate();
}

void TVButton::InvalidateBackBuffer() {
    backValid_ = false;
    Invalidate();
}

void TVButton::SetPen(const TPen& pen) {
    pen_.Assign(&pen);
    StyleChanged();
    InvalidateBackBuffer();
}

void TVButton::SetBrush(const TBrush& brush) {
    brush_.Assign(&brush);
    StyleChanged();
    InvalidateBackBuffer();
}

// KnobImages alone defines the geometry. The pressed and hot-tracked strips are cut with the same
// frame rectangle, so their frames must lie in the same place.
bool TVButton::CalcKnobMisc() {
    TBitmap* bitmap = StripBitmap(knobImages_);
    if (!bitmap) {
        strip_ = {};
        return false;
    }
    if (metricsValid_) return true;
    strip_ = CalcStripMetrics(bitmap->Width(), bitmap->Height(), orientation_, forcedKnobCount_);
    metricsValid_ = true;
    return true;
}

void TVButton::AdjustSize() {
    if (CalcKnobMisc()) SetBounds(Left(), Top(), strip_.frameWidth, strip_.frameHeight);
}

void TVButton::DoFocus() {
    if (!Focused() && CanFocus()) SetFocus();
}

void TVButton::ApplyNewImages() {
    if (!currentStrip_) currentStrip_ = knobImages_;
    CalcKnobMisc();
    if (!back_) back_ = std::make_unique<TBitmap>();
    back_->SetSize(std::max(Width(), 0), std::max(Height(), 0));
    // Each half is rounded down separately. A control 40 wide with a 32 wide frame gives 20 - 16 =
    // 4, so the frame covers 4 to 36; in a control 20 wide it starts at -6 and is clipped on both
    // sides.
    const int left = Width() / 2 - strip_.frameWidth / 2, top = Height() / 2 - strip_.frameHeight / 2;
    frameArea_ = {left, top, left + strip_.frameWidth, top + strip_.frameHeight};
    prepared_ = true;
    backValid_ = false;
}

void TVButton::Paint() {
    // A batch limit of 1 makes GDI carry out each call of this thread at once instead of queueing
    // it.
    GdiSetBatchLimit(1);
    DrawAll();
}

void TVButton::DrawAll() {
    // The size comparison catches a resize even when no setter cleared prepared_. ApplyNewImages
    // also clears backValid_, so a prepared buffer is recomposed below.
    if (!prepared_ || !back_ || back_->Width() != Width() || back_->Height() != Height()) ApplyNewImages();
    if (!backValid_) {
        if (currentStrip_ && strip_.frameCount != 0)
            DrawImagePart(*back_, frameArea_.Left, frameArea_.Top, *currentStrip_, strip_.FrameRect(0));
        backValid_ = true;
    }
    if (HDC dc = Canvas()->Handle()) BitBlt(dc, 0, 0, Width(), Height(), back_->Canvas()->Handle(), 0, 0, SRCCOPY);
}

// One image may fill several slots, so each is tested on its own; the setters also drop it as the
// current strip.
void TVButton::Notification(TComponent* component, TOperation operation) {
    TCustomPanel::Notification(component, operation);
    if (operation != opRemove) return;
    auto is = [component](TImage* image) { return image && static_cast<TComponent*>(image) == component; };
    if (is(knobImages_)) SetKnobImages(nullptr);
    if (is(knobImagesPressed_)) SetKnobImagesPressed(nullptr);
    if (is(knobImagesHotTracked_)) SetKnobImagesHotTracked(nullptr);
}

void TVButton::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_SIZE:
        TCustomPanel::WndProc(message);
        // The base class applies the new size first; the next paint then fits the buffer to it.
        prepared_ = false;
        return;
    case WM_SETFOCUS:
        TCustomPanel::WndProc(message);
        Unprepare();
        return;
    case WM_KILLFOCUS:
        TCustomPanel::WndProc(message);
        Unprepare();
        // Losing the focus ends a press, since the button may come up in another window.
        Release();
        return;
    // A nonzero result tells Windows that the background is done, which avoids a flash before the
    // buffer is copied.
    case WM_ERASEBKGND: message.Result = 1; return;
    case WM_KEYDOWN: {
        WORD key = static_cast<WORD>(message.WParam);
        if (OnKeyDown) OnKeyDown(this, key, KeyboardShift());
        CurrentDisplayBackend().Sleep(1);
        return;
    }
    case WM_KEYUP: {
        WORD key = static_cast<WORD>(message.WParam);
        if (OnKeyUp) OnKeyUp(this, key, KeyboardShift());
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: Press(message); return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: Release(); return;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
    case CM_MOUSELEAVE: return;
    default: TCustomPanel::WndProc(message);
    }
}

void TVButton::Press(const TMessage& message) {
    DoFocus();
    // Any capture this control still holds is given up before the menu opens, because the menu
    // needs the mouse for itself.
    if (message.WParam & MK_RBUTTON) {
        Release();
        PopupAtMousePos(PopupMenu);
    }
    previousCapture_ = SetCapture(Handle());
}

void TVButton::Release() {
    // Only the control's own capture is released, never one that another window has taken.
    // HandleAllocated keeps Handle() from being asked for when there is no window.
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
}

TShiftState TVButton::KeyboardShift() const {
    vShiftSet keys;
    GetKeyboardVShiftState(keys);
    TMouseButton button = mbLeft;
    TShiftState shift = 0;
    vShiftStateToVCL(keys, button, shift);
    return shift;
}
