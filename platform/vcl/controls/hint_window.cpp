/*
 * Measures, places and paints a one-line hint: the size from CalcHintRect, moved to a screen
 * position, suits ActivateHint, which stores the text that Paint draws later.
 */
#include "hint_window.h"

#include <algorithm>

#include "platform/vcl/graphics/graphics.h"
#include "platform/win/gdi/gdi.h"

namespace {

constexpr int COLOR_INFOBK = 24;
constexpr int kTextLeft = 2;
constexpr int kTextTop = 1;

}  // namespace

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
    SetVisible(false);
    // Only shown: a press on it reaches neither it nor the control it tells of.
    SetEnabled(false);
    SetColor(static_cast<TColor>(0x80000000u | COLOR_INFOBK));
}

TRect THintWindow::CalcHintRect(int maxWidth, const AnsiString& hint, void* data) {
    (void)data;
    // A memory DC measures the text without needing the window; the inner block destroys the
    // canvas before DeleteDC takes its DC away.
    HDC dc = CreateCompatibleDC(nullptr);
    int width = 0, height = 0;
    {
        TCanvas canvas(dc);
        canvas.Font.Assign(Font());
        width = canvas.TextWidth(hint);
        height = canvas.TextHeight(hint);
    }
    DeleteDC(dc);
    // A text 100 by 13 with maxWidth 80 gives {0, 0, 86, 15}; a negative maxWidth counts as 0.
    return {0, 0, std::min(width, std::max(maxWidth, 0)) + 6, height + 2};
}

void THintWindow::ActivateHint(const TRect& rect, const AnsiString& hint) {
    caption_ = hint;
    SetBounds(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
    Handle();
    Show();
    // A hint already showing at the same rectangle still needs its new text painted.
    Invalidate();
}

void THintWindow::Paint() {
    TCanvas& canvas = *Canvas();
    canvas.Brush.Color = Color();
    canvas.Brush.Style = bsSolid;
    canvas.Pen.Color = clBlack;
    canvas.Rectangle(0, 0, Width(), Height());
    canvas.Font.Assign(Font());
    canvas.Brush.Style = bsClear;
    canvas.TextRect({1, 1, Width() - 1, Height() - 1}, kTextLeft, kTextTop, caption_);
}
