/*
 * Paints a tiled background, outlines and a caption, and turns mouse input into scroll positions
 * of the parent scroll box. MouseDown records an anchor, MouseMove computes the positions from it
 * and MouseUp ends the drag. Paint reads Selections and FocusRect afresh each time, so code that
 * changes them directly must also invalidate the areas concerned. WndProc handles erasing, the
 * wheel and the leave message itself and passes other messages on, apart from a private one that
 * only repaints.
 */
#include "flex_panel.h"

#include <string>

#include "platform/vcl/controls/scroll_box.h"
#include "platform/win/system/synchronization.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/window_messages.h"

namespace {

constexpr UINT kReloadImages = WM_USER + 100;

}  // namespace

TFlexPanel::TFlexPanel(TComponent* AOwner) : TCustomPanel(AOwner) {
    if (auto* parent = dynamic_cast<TWinControl*>(AOwner)) SetParent(parent);
}

// Gives null for a parent of another kind or for none, so callers must test the result.
TScrollBox* TFlexPanel::ScrollingParent() const { return dynamic_cast<TScrollBox*>(Parent()); }

void TFlexPanel::SetWallPaper(TImage* image) {
    if (image == wallPaper_) return;
    if (wallPaper_) RemoveFreeNotification(wallPaper_);
    wallPaper_ = image;
    // This registration makes the image report its removal to Notification; without it wallPaper_
    // could point to a deleted image.
    if (wallPaper_) FreeNotification(wallPaper_);
    Invalidate();
}

void TFlexPanel::Notification(TComponent* component, TOperation operation) {
    TCustomPanel::Notification(component, operation);
    if (operation == opRemove && component == wallPaper_) {
        wallPaper_ = nullptr;
        Invalidate();
    }
}

void TFlexPanel::InvalidateRectangle(const vRect<int>& rect) {
    // Asking for Handle() would create the window, and a window not yet created has nothing to
    // repaint.
    if (!HandleAllocated()) return;
    const RECT r{rect.left, rect.top, rect.right, rect.bottom};
    InvalidateRect(Handle(), &r, TRUE);
}

void TFlexPanel::InvalidateSelections() {
    for (int32_t i = 0; i < Selections.count; ++i) InvalidateRectangle(Selections[i]);
}

void TFlexPanel::SetNewFocusRect(const vRect<int>& rect) {
    // The old rectangle has to be invalidated before it is overwritten, or its outline would stay
    // on screen.
    if (FocusRect.left != kNoFocus) InvalidateRectangle(FocusRect);
    FocusRect = rect;
    if (FocusRect.left != kNoFocus) InvalidateRectangle(FocusRect);
}

void TFlexPanel::Outline(const vRect<int>& r) {
    // Right and bottom are exclusive, so a rectangle from 10 to 20 is drawn from 10 to 19 and,
    // with a one-pixel pen, stays inside the area that InvalidateRectangle covers. The fifth point
    // closes the outline.
    const POINT points[] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1},
                            {r.left, r.top}};
    Canvas()->Polyline(points, 5);
}

void TFlexPanel::Paint() {
    TCanvas& c = *Canvas();
    TPicture* picture = wallPaper_ ? wallPaper_->Picture() : nullptr;
    const int pw = picture ? picture->Width() : 0, ph = picture ? picture->Height() : 0;
    // The picture's sizes are divisors below, so a zero size must take the other branch.
    if (pw != 0 && ph != 0 && picture->Graphic()) {
        int sx = 0, sy = 0, cw = Width(), ch = Height();
        if (TScrollBox* box = ScrollingParent()) {
            sx = box->HorzScrollBar()->Position();
            sy = box->VertScrollBar()->Position();
            cw = box->ClientWidth();
            ch = box->ClientHeight();
        }
        // Only tiles that touch the visible part are drawn: scrolled to 250 with a view 300 wide
        // and a picture 100 wide, columns 2 to 5 are used.
        for (int i = sx / pw; i <= (sx + cw) / pw; ++i)
            for (int j = sy / ph; j <= (sy + ch) / ph; ++j) c.Draw(i * pw, j * ph, *picture->Graphic());
    } else {
        TCustomPanel::Paint();
    }
    c.Brush.Style = bsClear;
    c.Pen.Assign(&selectionPen_);
    for (int32_t i = 0; i < Selections.count; ++i) Outline(Selections[i]);
    if (FocusRect.left != kNoFocus) {
        c.Pen.Assign(&focusedPen_);
        Outline(FocusRect);
    }
    if (!Caption.IsEmpty()) {
        c.Font = *Font();
        c.TextWidth("");  // selects the font and its colour
        SetBkMode(c.Handle(), TRANSPARENT);
        const UINT align = Alignment == taLeftJustify ? DT_LEFT : Alignment == taRightJustify ? DT_RIGHT : DT_CENTER;
        RECT box{0, 20, 320, 340};
        DrawTextA(c.Handle(), Caption.c_str(), Caption.Length(), &box, align | DT_EXPANDTABS | DT_VCENTER);
    }
}

void TFlexPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    LastPress = {x, y};
    TCustomPanel::MouseDown(button, shift, x, y);
    if (!(shift & ssLeft)) return;
    // The anchor is in screen coordinates because client coordinates shift as the panel scrolls
    // under the pointer.
    GetCursorPos(&DragAnchor);
    if (TScrollBox* box = ScrollingParent()) {
        AnchorScrollX = box->HorzScrollBar()->Position();
        AnchorScrollY = box->VertScrollBar()->Position();
    }
}

void TFlexPanel::MouseMove(TShiftState shift, int x, int y) {
    TCustomPanel::MouseMove(shift, x, y);
    TScrollBox* box = ScrollingParent();
    if (!(shift & ssLeft) || DragAnchor.x == -1 || !box) return;
    POINT cursor{};
    GetCursorPos(&cursor);
    // Pressed at screen x 400 with scroll position 50, a move to 370 gives 80, so the picture
    // follows the pointer. Starting from the anchor each time keeps errors from adding up.
    box->HorzScrollBar()->SetPosition(DragAnchor.x + AnchorScrollX - cursor.x);
    box->VertScrollBar()->SetPosition(DragAnchor.y + AnchorScrollY - cursor.y);
    Sleep(0);
}

void TFlexPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomPanel::MouseUp(button, shift, x, y);
    // Releasing any button ends the drag; only x serves as the mark.
    DragAnchor.x = -1;
}

void TFlexPanel::WndProc(TMessage& message) {
    switch (message.Msg) {
    // Reports the background as already erased, so nothing is filled in before Paint draws.
    case WM_ERASEBKGND: message.Result = 1; return;
    case WM_MOUSEWHEEL:
        // The wheel delta is signed: without the cast to short, -120 would be read as 65416.
        if (TScrollBox* box = ScrollingParent())
            box->VertScrollBar()->SetPosition(box->VertScrollBar()->Position() +
                                              static_cast<short>(HIWORD(message.WParam)));
        message.Result = 0;
        return;
    case kReloadImages: Invalidate(); return;
    case CM_MOUSELEAVE:
        TCustomPanel::WndProc(message);
        if (OnMouseLeave)
            OnMouseLeave(this, MouseKeysShiftState(message.WParam), GET_X_LPARAM(message.LParam),
                         GET_Y_LPARAM(message.LParam));
        return;
    default: TCustomPanel::WndProc(message);
    }
}
