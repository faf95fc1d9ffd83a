/*
 * Moves small pictures over a chart by saving and giving back the pixels under them in the chart's
 * internal canvas. Each pointer remembers its current and its previous rectangle, and the window
 * is then updated from these two alone. Where pointers overlap, the redrawer takes the others off
 * or marks them, and draws them again afterwards; the restored flag carries this between the two
 * steps. A saved background must therefore hold chart pixels only, never another pointer's
 * picture.
 */
#include "fast_pointers.h"

#include <algorithm>

#include "chart_ext.h"
#include "v_chart_tool.h"
#include "platform/win/windows/window_surface.h"

namespace {

// The size of a pointer without picture, and the largest drawn size.
constexpr int kNoPictureSize = 3;
constexpr int kMaxPointerSize = 2048;

bool Meet(const TRect& a, const TRect& b) {
    // The comparisons are strict, so rectangles that only touch do not meet: 0 to 3 and 3 to 6
    // give 3 < 3, which is false. Empty rectangles meet nothing.
    return std::max(a.Left, b.Left) < std::min(a.Right, b.Right) && std::max(a.Top, b.Top) < std::min(a.Bottom, b.Bottom);
}

}  // namespace

TOneFastPtr::TOneFastPtr(TChartExt* c, int i) : chart(c), id(i), background(std::make_unique<TBitmap>()) {}

int TOneFastPtr::W() const { return image ? image->Width() : kNoPictureSize; }
int TOneFastPtr::H() const { return image ? image->Height() : kNoPictureSize; }

// True means that the previous rectangle now holds the place just cleared, which callers use to
// find the pointers wiped along with it.
bool TOneFastPtr::RestIfPossible(TCanvas& canvas) {
    if (!Drawn()) return false;
    RestBackground(canvas);
    return true;
}

void TOneFastPtr::RestBackground(TCanvas& canvas) {
    BitBlt(canvas.Handle(), x_, y_, w_, h_, background->Canvas()->Handle(), 0, 0, SRCCOPY);
    prevX_ = x_;
    prevY_ = y_;
    prevW_ = w_;
    prevH_ = h_;
    // An x_ of -1 marks the pointer as not drawn. The old place moves to the prev fields first, as
    // the window still shows the pointer there.
    x_ = -1;
}

void TOneFastPtr::GetBackground(TCanvas& canvas, int x, int y) {
    if (background->Width() != w_ || background->Height() != h_) background->SetSize(w_, h_);
    // Other pointers here are taken off before the pixels are saved. Otherwise their picture would
    // become part of this background and reappear after they had moved away. w_ and h_ must
    // already hold the new size.
    const bool others = chart->Redrawer->RestoreBKFromFastPtrs({x, y, x + w_, y + h_}, this, canvas);
    BitBlt(background->Canvas()->Handle(), 0, 0, w_, h_, canvas.Handle(), x, y, SRCCOPY);
    if (others) chart->Redrawer->DrawTemporaryRestored(canvas);
}

void TOneFastPtr::DrawAgain(TCanvas& canvas) {
    TRect r = Current();
    // The callback takes precedence over the picture. No background is saved here, so the one
    // saved earlier must still fit this place.
    if (draw)
        draw(chart, &canvas, &r);
    else if (image)
        canvas.StretchDraw(r, *image);
    Visible = true;
}

void TOneFastPtr::DrawPointer(TCanvas* canvas, int x, int y, int w, int h) {
    if (!image || !canvas || !chart) return;
    w = std::min(w, chart->Width());
    h = std::min(h, chart->Height());
    if (x == kAskPosition && position) {
        w = W();
        h = H();
        if (!position(chart, id, &x, &y, w, h, &w, &h)) return;
    }
    // This must happen before the new place is stored, because the saved pixels go back to the old
    // x_, y_, w_ and h_.
    if (RestIfPossible(*canvas)) {
        // Pointers under the old place were wiped with it: draw them again.
        chart->Redrawer->MarkBKFromFastPtrs({prevX_, prevY_, prevX_ + prevW_, prevY_ + prevH_}, this);
        chart->Redrawer->DrawTemporaryRestored(*canvas);
    }
    x_ = x;
    y_ = y;
    w_ = w;
    h_ = h;
    if (w >= 1 && w <= kMaxPointerSize && h >= 1 && h <= kMaxPointerSize) {
        GetBackground(*canvas, x, y);
        DrawAgain(*canvas);
    }
    Visible = true;
}

void TOneFastPtr::ShowCurrentPointer() {
    if (!position) return;
    int x = 0, y = 0, w = W(), h = H();
    if (!position(chart, id, &x, &y, w, h, &w, &h)) return Hide();
    // While the chart is painting, nothing is drawn from here; a refused position has already
    // hidden the pointer by then.
    if (chart->Painting()) return;
    DrawPointer(chart->GetInternalCanvas(), x, y, w, h);
    UpdrawWindow();
}

void TOneFastPtr::Hide() {
    TCanvas& buffer = *chart->GetInternalCanvas();
    if (!RestIfPossible(buffer)) return;
    const TRect rect{prevX_, prevY_, prevX_ + W(), prevY_ + H()};
    chart->Redrawer->MarkBKFromFastPtrs(rect, this);
    chart->Redrawer->DrawTemporaryRestored(buffer);
    // The pointer no longer counts as drawn, so only its previous rectangle is copied to the
    // window.
    UpdrawWindow();
    Visible = false;
}

void TOneFastPtr::UpdrawWindow() {
    if (!chart->HandleAllocated()) return;
    // Through a DC that reaches only the pointer's rectangles, so that only they are shown anew.
    HRGN area = CreateRectRgn(0, 0, 0, 0);
    // A side that is not drawn gives an empty rectangle and adds nothing. A move from 10 to 40
    // yields two small areas rather than one box around both.
    for (const TRect& r : {Drawn() ? Current() : TRect{}, prevX_ != -1 ? TRect{prevX_, prevY_, prevX_ + prevW_, prevY_ + prevH_} : TRect{}}) {
        HRGN part = CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
        CombineRgn(area, area, part, RGN_OR);
        DeleteObject(part);
    }
    HWND window = chart->Handle();
    HDC dc = GetDCEx(window, area, DCX_INTERSECTRGN);
    UpdrawFromBackBuffer(chart->GetInternalCanvas()->Handle(), dc);
    ReleaseDC(window, dc);
    DeleteObject(area);
}

void TOneFastPtr::UpdrawFromBackBuffer(HDC buffer, HDC window) {
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    if (Drawn()) {
        BitBlt(window, x_, y_, w_, h_, buffer, x_, y_, SRCCOPY);
        HRGN r = CreateRectRgn(x_, y_, x_ + w_, y_ + h_);
        CombineRgn(clip, clip, r, RGN_OR);
        DeleteObject(r);
    }
    if (prevX_ != -1) {
        BitBlt(window, prevX_, prevY_, prevW_, prevH_, buffer, prevX_, prevY_, SRCCOPY);
        HRGN r = CreateRectRgn(prevX_, prevY_, prevX_ + prevW_, prevY_ + prevH_);
        CombineRgn(clip, clip, r, RGN_OR);
        DeleteObject(r);
    }
    // The XOR drawing must be repeated just where the copies wiped it. Drawn a second time over
    // pixels that still show it, it would cancel itself out, so clip holds exactly the copied
    // rectangles.
    if (chart->NeedDrawInvertedMiscObjects()) chart->DrawInvertedMiscObjects(clip);
    DeleteObject(clip);
}

int TPointerRedrawer::CreatePointer(TBitmap* image, int id, TFastPtrPositionEvent position, TFastPtrDrawEvent draw) {
    auto* p = new TOneFastPtr(chart_, id);
    p->image = image;
    p->position = std::move(position);
    p->draw = std::move(draw);
    Add(p);
    // ShowPointer and HidePointer take this index less BuiltInCount: with 5 built-in pointers, a
    // returned 6 is pointer 1 there.
    return GetCount() - 1;
}

void TPointerRedrawer::HidePointer(int i) {
    if (TOneFastPtr* p = (*this)[i + BuiltInCount]; p && p->Visible) p->Hide();
}

void TPointerRedrawer::ShowPointer(int i) {
    if (TOneFastPtr* p = (*this)[i + BuiltInCount]) p->ShowCurrentPointer();
}

void TPointerRedrawer::Reset() {
    for (int i = 0; i < GetCount(); ++i) (*this)[i]->Reset();
}

void TPointerRedrawer::DrawByCurrentCoords(TCanvas& canvas) {
    for (int i = 0; i < GetCount(); ++i)
        if ((*this)[i]->position) (*this)[i]->DrawPointer(&canvas, TOneFastPtr::kAskPosition, 0, 0, 0);
}

// Only sets flags and changes no pixels: it serves pointers whose picture was already wiped when
// except gave its background back.
bool TPointerRedrawer::MarkBKFromFastPtrs(const TRect& rect, TOneFastPtr* except) {
    bool any = false;
    for (int i = 0; i < GetCount(); ++i) {
        TOneFastPtr* p = (*this)[i];
        if (p == except || !p->Drawn()) continue;
        if (Meet({p->x_, p->y_, p->x_ + p->W(), p->y_ + p->H()}, rect)) {
            p->restored = true;
            any = true;
        }
    }
    return any;
}

bool TPointerRedrawer::RestoreBKFromFastPtrs(const TRect& rect, TOneFastPtr* except, TCanvas& canvas) {
    bool any = false;
    for (int i = 0; i < GetCount(); ++i) {
        TOneFastPtr* p = (*this)[i];
        if (p == except || !p->Drawn() || !Meet(p->Current(), rect)) continue;
        // RestBackground sets x_ to -1, but these pointers are off only for a moment. Their x_ is
        // put back so that DrawAgain finds the same place.
        const int x = p->x_;
        p->RestBackground(canvas);
        p->restored = true;
        p->x_ = x;
        any = true;
    }
    return any;
}

// Completes both MarkBKFromFastPtrs and RestoreBKFromFastPtrs. Clearing the flag keeps a pointer
// from being drawn again by the next, unrelated call.
void TPointerRedrawer::DrawTemporaryRestored(TCanvas& canvas) {
    for (int i = 0; i < GetCount(); ++i) {
        TOneFastPtr* p = (*this)[i];
        if (!p->restored) continue;
        p->DrawAgain(canvas);
        p->restored = false;
    }
}

void CreateBWColors(TChartExt* chart, bool bw) {
    // The list holds tools of several kinds; the cast passes over those that are not a
    // TVChartTool.
    for (TComponent* c : chart->ChartTools)
        if (auto* tool = dynamic_cast<TVChartTool*>(c)) tool->CreateBWColors(bw);
}
