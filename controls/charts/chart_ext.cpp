/*
 * Adds dragging, marks and keyboard control to a chart by wrapping its mouse, key and paint
 * handlers. A press stores the starting state, moves work from that state, and the release clears
 * it. The cross and the hover outline are XOR drawings: a second identical drawing removes them,
 * so the stored cross and hover positions must match what is on the window, and painting has to
 * put them back. Loaded must have run before axis drags and the built-in pointers work.
 */
#include "chart_ext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "chart_drawing.h"
#include "chart_series_functions.h"
#include "near_press.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/input/user_input.h"

namespace {

// A right click opens nothing once the mouse went this far from the press.
constexpr int kClickTolerance = 3;
// The press Y that marks a press as no longer a click.
constexpr int kNoClick = 2147483647;
// How far the pointer is put back from the top/left and bottom/right screen edges.
constexpr int kPushNear = 5;
constexpr int kPushFar = 6;

// "%.2f " without regard to the locale.
std::string ValueText(double v) {
    char text[64];
    auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 2);
    return std::string(text, r.ptr) + " ";
}

// Every comma outside quoted text becomes replacement.
std::string ReplaceUnquotedCommas(const std::string& title, const std::string& replacement) {
    // With replacement "=1.00 ", the title a,'b,c',d becomes a=1.00 'b,c'=1.00 d. A quote is
    // closed only by the same character, and an unclosed one keeps all later commas.
    std::string out;
    char quote = 0;
    for (char c : title) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ',') {
            out += replacement;
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace

TChartExt::TChartExt(TComponent* owner) : TChart(owner) {
    AxisHint = "\xcb\xe5\xe2\xe0\xff \xea\xed\xee\xef\xea\xe0 \xec\xfb\xf8\xea\xe8 - \xef\xe5\xf0\xe5\xe4\xe2\xe8\xe6"
               "\xe5\xed\xe8\xe5. \xcf\xf0\xe0\xe2\xe0\xff \xea\xed\xee\xef\xea\xe0 - \xe8\xe7\xec\xe5\xed\xe5\xed\xe8"
               "\xe5 \xec\xe0\xf1\xf8\xf2\xe0\xe1\xe0 \xef\xee \xee\xf1\xe8.";
    Redrawer = std::make_unique<TPointerRedrawer>(this);
    ExtDrawer = std::make_unique<TChartExtProp>(this);
    // The owner also becomes the parent when it is a window control; with another owner the caller
    // has to set the parent.
    if (auto* parent = dynamic_cast<TWinControl*>(owner)) SetParent(parent);
}

TChartExt::~TChartExt() {
    // Goes first because it reads the previews held by ExtDrawer. The OnNPreview and
    // OnRefreshNsInfo handlers can therefore still be called during destruction.
    StopActiveNs(true);
    ExtDrawer.reset();
    Redrawer.reset();
    delete FreeBeforeDraw;
}

void TChartExt::SetActiveRow(int row) {
    ActiveRow = row;
    // Without a line tool only the number is stored. Otherwise tool and shape span row to row + 1,
    // so row 60 covers the band from 60 to 61.
    if (!ExtDrawer->ActiveLineTool) return;
    ExtDrawer->ActiveLineTool->StartValue = row;
    ExtDrawer->ActiveLineTool->EndValue = row + 1;
    if (TChartShape* shape = ExtDrawer->KeybInpShape()) {
        shape->SetY0(row);
        shape->SetY1(row + 1);
    }
}

void TChartExt::StopActiveNs(bool clear) {
    // Handlers are told before the list is emptied, since column and row come from its entries.
    // The refresh call follows even when there were no previews.
    if (OnNPreview)
        for (int i = 0; i < ExtDrawer->previews.GetCount(); ++i) {
            TChartExtProp::PREVIEWSTR* p = ExtDrawer->previews[i];
            OnNPreview(this, 0, p->GetCol(), p->GetRow(), true);
        }
    if (clear) ExtDrawer->previews.DeleteAll();
    if (OnRefreshNsInfo) OnRefreshNsInfo(this);
}

void TChartExt::CalcPRow() {
    const int r = ExtDrawer->PRow();
    // A row covers r to r + 1, so the maximum itself is outside: on an axis from 0 to 128, row 127
    // shows and row 128 does not. Left = -1 is the mark the pointer callbacks test.
    if (LeftAxis()->Minimum() <= r && r < LeftAxis()->Maximum())
        rowPtr_ = {ChartRect().Left, LeftAxis()->CalcPosValue(r), ChartRect().Right, LeftAxis()->CalcPosValue(r + 1)};
    else
        rowPtr_.Left = -1;
}

void TChartExt::CalcPCol() {
    const int c = ExtDrawer->PCol();
    if (TopAxis()->Minimum() <= c && c < TopAxis()->Maximum())
        colPtr_ = {TopAxis()->CalcPosValue(c), ChartRect().Top, TopAxis()->CalcPosValue(c + 1), ChartRect().Bottom};
    else
        colPtr_.Left = -1;
}

void TChartExt::Loaded() {
    TChart::Loaded();
    // The handler set so far is kept and called from hClickAxis. This must run once only: a second
    // run would keep the lambda below as the old handler, and hClickAxis would then call itself
    // endlessly.
    keptClickAxis_ = OnClickAxis;
    OnClickAxis = [this](TObject* s, TChartAxis* a, TMouseButton b, TShiftState sh, int x, int y) {
        hClickAxis(s, a, b, sh, x, y);
    };
    // The row and column pointers and the keyboard input cursor have no place until the note
    // grid gives them one.
    auto rowPointer = [this](TObject*, int, int* x, int* y, int w, int h, int*, int*) {
        // The middle of Top and Bottom is used, so it does not matter which of the two is larger
        // on the axis.
        if (rowPtr_.Left == -1) return false;
        *x = ChartRect().Left - (w >> 1);
        *y = (rowPtr_.Top + rowPtr_.Bottom) / 2;
        (void)h;
        return true;
    };
    auto columnPointer = [this](TObject*, int, int* x, int* y, int w, int h, int*, int*) {
        if (colPtr_.Left == -1) return false;
        *x = (colPtr_.Left + colPtr_.Right) / 2;
        *y = ChartRect().Top - (h >> 1);
        (void)w;
        return true;
    };
    auto fastCursor = [this](TObject*, int id, int* x, int* y, int, int, int*, int*) {
        return FastCursorPosition(id, x, y);
    };
    // Unlike the other callbacks this one also sets the size, taken from the shape's two corners,
    // so the cursor scales with the axes.
    auto inputCursor = [this](TObject*, int, int* x, int* y, int, int, int* w, int* h) {
        TChartShape* s = ExtDrawer->KeybInpShape();
        if (!s) return false;
        *x = s->CalcXPosValue(s->X0());
        *y = s->CalcYPosValue(s->Y0());
        *w = s->CalcXPosValue(s->X1()) - *x;
        *h = s->CalcYPosValue(s->Y1()) - *y;
        return true;
    };
    // The ids 0 to 4 are relied on elsewhere: FastCursorPosition and ShowFastCursor address the
    // two cross signs as 2 and 3.
    Redrawer->CreatePointer(PointerImageVert, 0, rowPointer, nullptr);
    Redrawer->CreatePointer(PointerImageHorz, 1, columnPointer, nullptr);
    Redrawer->CreatePointer(FastCursorImageVert, 2, fastCursor, nullptr);
    Redrawer->CreatePointer(FastCursorImageHorz, 3, fastCursor, nullptr);
    Redrawer->CreatePointer(InputKeybCursorImage, 4, inputCursor, nullptr);
    Redrawer->BuiltInCount = kBuiltInPointers;
}

bool TChartExt::FastCursorPosition(int id, int* x, int* y) {
    // Returning false while there is no cross leaves the signs without a place, which EraseCross
    // uses when it hides them.
    if (!CrossShown()) return false;
    if (id == 2) {
        *x = ChartRect().Left;
        *y = crossY_;
    } else if (id == 3) {
        *x = crossX_;
        *y = ChartRect().Top;
    }
    return true;
}

void TChartExt::ShowFastCursor(bool show) {
    // Before Loaded has made the five pointers there is nothing to show or hide.
    if (!NeedFastCursor || Redrawer->GetCount() < kBuiltInPointers) return;
    // Built-in pointers are addressed by negative numbers here: with a BuiltInCount of 5, ids 2
    // and 3 become -3 and -2.
    for (int id : {2, 3}) {
        if (show)
            Redrawer->ShowPointer(id - Redrawer->BuiltInCount);
        else
            Redrawer->HidePointer(id - Redrawer->BuiltInCount);
    }
}

void TChartExt::hClickAxis(TObject* Sender, TChartAxis* Axis, TMouseButton Button, TShiftState Shift, int X, int Y) {
    dragAxis_ = Axis;
    originX_ = X;
    originY_ = Y;
    // The range at the press is kept so that MouseMove computes from it each time and rounding
    // errors do not add up. dragValue_ is used only when a horizontal axis is zoomed, so X is
    // enough for it.
    dragMin_ = Axis->Minimum();
    dragMax_ = Axis->Maximum();
    dragValue_ = Axis->CalcPosPoint(X);
    if (keptClickAxis_) keptClickAxis_(Sender, Axis, Button, Shift, X, Y);
}

void TChartExt::Paint() {
    if (PaintLock != 0) return;
    // The floating-point control word stays as the host thread has it.
    painting_ = true;
    TChart::Paint();
    painting_ = false;
    // The library's painting covers the XOR marks, so they are drawn again afterwards. Without
    // this the next erase would draw a mark instead of removing one.
    DrawInvertedMiscObjects();
}

void TChartExt::DoOnBeforeDrawChart() {
    // The chart takes over the object put here, and the destructor frees what is left. Clearing
    // the pointer prevents a second delete.
    delete FreeBeforeDraw;
    FreeBeforeDraw = nullptr;
    TChart::DoOnBeforeDrawChart();
}

void TChartExt::DoOnAfterDraw() {
    TChart::DoOnAfterDraw();
    // The row and column rectangles are worked out from the axis scaling just drawn, and before
    // the pointers are placed, because their callbacks read them.
    CalcPRow();
    CalcPCol();
    Redrawer->Reset();
    Redrawer->DrawByCurrentCoords(*GetInternalCanvas());
}

void TChartExt::DrawInvertedMiscObjects(HRGN clip) {
    if (!HandleAllocated()) return;
    // Position, colour and pen style must be the same for drawing and erasing; EraseCross relies
    // on this very call.
    if (CrossShown() && NeedFastLineCursor) DrawSmallCross(this, crossX_, crossY_, clBlack, psSolid, clip);
    if (HoverShown()) {
        ExtDrawer->HoverCol = -1;
        TRect* rect = nullptr;
        int count = 0;
        ExtDrawer->hGetDrawRects(this, 0, hoverX_, hoverY_, rect, count, false);
        if (count > 0) DrawFocRect(this, *rect, 1, clBlack, psSolid);
    }
}

void TChartExt::EraseHover(TShiftState shift, bool stopPreview) {
    if (!HoverShown()) return;
    // The rectangle is asked for at the stored hover position, not at the current mouse position,
    // so that the second outline falls exactly on the first.
    TRect* rect = nullptr;
    int count = 0;
    ExtDrawer->hGetDrawRects(this, shift, hoverX_, hoverY_, rect, count, true);
    if (count > 0) {
        DrawFocRect(this, *rect, 1, clBlack, psSolid);
        // Shift alone is the preview gesture, as in MouseMove. On mouse leave stopPreview is
        // false, and StopNsOnLeave decides there whether the previews end.
        if (stopPreview && ExtDrawer->AllowNs() && (shift & ssShift) && !(shift & (ssCtrl | ssAlt))) {
            ExtDrawer->KeptShift = shift;
            ExtDrawer->DelActiveN(ExtDrawer->HoverCol, ExtDrawer->HoverRow, true);
        }
    }
    ExtDrawer->HoverCol = -1;
    hoverX_ = hoverY_ = -1;
}

void TChartExt::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    press_ = {button, shift, x, y};
    // Zooming is suppressed before the base class sees the press, so that moving a point does not
    // also start a zoom rectangle.
    if (ActiveSeries && (shift & ssLeft) && (shift & ssShift)) {
        moving_ = true;
        Zoom.Suppressed = true;
    }
    // Ctrl with the left button places ClickLineLeft, with the right button ClickLineRight. While
    // points may be added this is skipped, because Ctrl with the left button then adds a point.
    for (auto [b, line] : {std::pair{mbLeft, ClickLineLeft}, std::pair{mbRight, ClickLineRight}}) {
        if (button != b || !(shift & ssCtrl) || AllowAddPointsToSeries || !line) continue;
        line->Value = BottomAxis()->CalcPosPoint(x);
        line->Active = true;
        if (line->OnEndDragLine) line->OnEndDragLine(line);
    }
    if (ActiveSeries && AllowAddPointsToSeries && (shift & ssCtrl) && button == mbLeft) {
        Zoom.Suppressed = true;
        moving_ = true;
        ActiveSeries->AddXY(ActiveSeries->XScreenToValue(x), ActiveSeries->YScreenToValue(y), "", clTeeColor);
    }
    TChart::MouseDown(button, shift, x, y);
    // A new press starts with no point chosen. OnMovePoint gets the index by reference, so a
    // handler can keep hold of the same point through the whole drag.
    prevActSerIndex1_ = -1;
}

void TChartExt::MouseMove(TShiftState shift, int x, int y) {
    // Once too far from the press, it stays disqualified as a click even when the mouse comes back
    // before the release.
    if ((shift & (ssLeft | ssRight)) && !NearPress(x, y, press_.x, press_.y, kClickTolerance)) press_.y = kNoClick;
    TChart::MouseMove(shift, x, y);
    if (moving_) {
        bool processed = false;
        if (OnMovePoint) OnMovePoint(this, ActiveSeries, x, y, processed, prevActSerIndex1_);
        if (processed) {
            if (OnActiveSeriesChanged) OnActiveSeriesChanged(this);
            CancelMouse = true;
        }
    }
    // Both are allowed unless the handler says otherwise, and it is asked only during an axis
    // drag.
    bool allowAdvScroll = true, allowAdvZoom = true;
    if (dragAxis_ && OnAllowManipulateAxis) OnAllowManipulateAxis(this, dragAxis_, allowAdvScroll, allowAdvZoom);
    bool overAxis = false;
    if (!CancelMouse) {
        const TChartClickedPart part = CalcClickedPart(x, y);
        if (part.Part == cpAxis && (allowAdvScroll || allowAdvZoom)) {
            overAxis = true;
            Cursor = part.AAxis->Horizontal ? crSizeWE : crSizeNS;
            Hint = AxisHint;
        } else if (part.Part == cpChartRect || part.Part == cpSeries) {
            Cursor = OriginalCursor;
            Hint = ChartHint;
        }
    }
    // Also ends a drag whose button release never reached the chart.
    if (!(shift & (ssLeft | ssRight))) dragAxis_ = nullptr;
    if (dragAxis_) {
        PushBackFromScreenEdges();
        double range = dragMax_ - dragMin_;
        // On an inverted axis the direction is turned round for scrolling only.
        if (dragAxis_->Inverted && !(shift & ssRight)) range = -range;
        const bool zoom = (shift & ssRight) != 0;
        double lo = 0, hi = 0;
        bool changed = false;
        if (!dragAxis_->Horizontal) {
            const int size = ChartHeight();
            if (size != 0) {
                // Pixels become axis units, and d == delta means scrolling. Example: range 0 to
                // 100, height 200, mouse 20 pixels up gives delta 10. Scrolling yields -10 to 90;
                // zooming has d = -10 and yields 10 to 90, so both ends move inwards.
                const double delta = (originY_ - y) * range / size, d = zoom ? -delta : delta;
                if ((allowAdvScroll && d == delta) || (allowAdvZoom && d != delta)) {
                    lo = dragMin_ - d;
                    hi = dragMax_ - delta;
                    changed = true;
                }
            }
        } else {
            const int size = ChartWidth();
            if (size != 0) {
                const double delta = (originX_ - x) * range / size, d = zoom ? -delta : delta;
                if ((allowAdvScroll && d == delta) || (allowAdvZoom && d != delta)) {
                    lo = dragMin_ + d;
                    hi = dragMax_ + delta;
                    if (zoom) {
                        // Shifts the zoomed range so that the value under the press stays under
                        // it. Example: range 0 to 100 on 200 pixels, pressed 50 pixels in at value
                        // 25, dragged 20 pixels right. The range 10 to 90 has k = 0.4, so shiftBy
                        // = 25 - 20 - 10 = -5 and the result is 5 to 85, where pixel 50 is again
                        // 25.
                        const double k = (hi - lo) / size;
                        const double shiftBy = dragValue_ - (originX_ - ChartRect().Left) * k - lo;
                        lo += shiftBy;
                        hi += shiftBy;
                    }
                    changed = true;
                }
            }
        }
        if (changed) {
            bool allow = true;
            // A refusal leaves the axis as it is. The next move starts again from the range at the
            // press, so nothing is lost.
            if (OnAllowScroll) OnAllowScroll(dragAxis_, lo, hi, allow);
            if (allow) {
                dragAxis_->SetMinMax(lo, hi);
                Invalidate();
            }
        }
    }
    const TRect r = ChartRect();
    // The position is corrected by the 3D offset of the series before it is compared with the
    // plot. The right and bottom edges count as outside.
    const int ix = x - SeriesWidth3D(), iy = y + SeriesHeight3D();
    const bool inside = ix >= r.Left && ix < r.Right && iy >= r.Top && iy < r.Bottom;
    if (ExtDrawer->NeedSelectionShape && !(shift & ssLeft) && HandleAllocated()) {
        // The old outline has to go before hoverX_ and hoverY_ change, as they are the only record
        // of where it was drawn. They are set again only if a new outline is drawn.
        EraseHover(shift, true);
        if (inside) {
            TRect* rect = nullptr;
            int count = 0;
            ExtDrawer->hGetDrawRects(this, shift, x, y, rect, count, false);
            if (count > 0) {
                DrawFocRect(this, *rect, 1, clBlack, psSolid);
                if (ExtDrawer->AllowNs() && (shift & ssShift) && !(shift & (ssCtrl | ssAlt))) {
                    ExtDrawer->KeptShift = shift;
                    ExtDrawer->AddActiveN(ExtDrawer->HoverCol, ExtDrawer->HoverRow, nullptr, true);
                }
                hoverX_ = x;
                hoverY_ = y;
            }
        }
    }
    if (OnCursorInfo && inside && !overAxis) OnCursorInfo(this, CursorInfo(x));
    if (!(shift & ssLeft)) {
        // The old cross is removed while its position is still stored. With the left button held,
        // the cross stays where it was.
        EraseCross();
        if (inside) {
            crossX_ = x;
            crossY_ = y;
            DrawInvertedMiscObjects();
            ShowFastCursor(true);
        }
    }
    Unload();
}

void TChartExt::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // press_ holds the matching press, with its Y spoiled if the mouse strayed. CancelMouse is set
    // before the base class handles the release, which also keeps the menu from opening twice for
    // it.
    if (ExtraPopupMenu && !CancelMouse && button == mbRight && !(shift & (ssShift | ssCtrl | ssAlt)) &&
        NearPress(x, y, press_.x, press_.y, kClickTolerance)) {
        ExtraPopupMenu->PopupComponent = this;
        POINT at{};
        GetCursorPos(&at);
        ExtraPopupMenu->Popup(at.x, at.y);
        CancelMouse = true;
        press_.x = press_.y = 0;
    }
    TChart::MouseUp(button, shift, x, y);
    dragAxis_ = nullptr;
    moving_ = false;
    Zoom.Suppressed = false;
}

void TChartExt::DblClick() {
    // A double click brings no position of its own, so that of the last press is passed on.
    if (OnDblClickChart) OnDblClickChart(this, press_.button, press_.shift, press_.x, press_.y);
}

void TChartExt::KeyDown(WORD& Key, TShiftState Shift) {
    // Key goes by reference, so a handler run by the base class can change it and the switch below
    // sees the new value.
    TChart::KeyDown(Key, Shift);
    // KeyUp restores the mode from ActualPanningMode when Shift is released.
    if (Shift & ssShift) AllowPanning = pmNone;
    TChartExtProp& grid = *ExtDrawer;
    TChartAxis* top = TopAxis();
    const int perc = grid.OutOfBorderReturnPerc;
    // The margin kept when the top axis follows the input column.
    const auto margin = [&] {
        // At least 2 columns: a width of 64 at 10 percent gives 6.4, cut to 6, while at 2 percent
        // 1.28 is cut to 1 and raised to 2.
        return std::max(2, static_cast<int>(std::trunc((top->Maximum() - top->Minimum()) * perc * 0.01)));
    };
    switch (Key) {
    case VK_RETURN: grid.CenterActiveOct(5); break;
    case VK_LEFT:
        grid.SetKeybInpX(grid.KeybInpX() - 1);
        if (perc != 0 && grid.KeybInpX() < top->Minimum())
            top->Scroll(top->Minimum() - grid.KeybInpX() - (perc == 1 ? 2 : margin()), false);
        break;
    case VK_UP:
        SetActiveRow(ActiveRow - 1);
        // The axis moves one row along with the active row, which so keeps its height on the
        // screen.
        if (grid.LockCursor()) LeftAxis()->Scroll(-1.0, false);
        break;
    case VK_RIGHT:
        grid.SetKeybInpX(grid.KeybInpX() + 1);
        // A perc of 0 never follows, and 1 means a fixed single step, not a percentage. Example:
        // with a maximum of 74 and column 74, the scroll is 1 for perc 1, and 6 for a margin of 6.
        if (perc != 0 && grid.KeybInpX() >= top->Maximum())
            top->Scroll(grid.KeybInpX() - top->Maximum() + (perc == 1 ? 1 : margin()), false);
        break;
    case VK_DOWN:
        SetActiveRow(ActiveRow + 1);
        if (grid.LockCursor()) LeftAxis()->Scroll(1.0, false);
        break;
    default: break;
    }
    Invalidate();
    Unload();
}

void TChartExt::KeyUp(WORD& Key, TShiftState Shift) {
    TChart::KeyUp(Key, Shift);
    if (Key == VK_SHIFT) {
        AllowPanning = ExtDrawer->ActualPanningMode();
        StopActiveNs(true);
    }
    Unload();
}

void TChartExt::Dispatch(TMessage& message) {
    // Only the leave message is handled here, and it is not passed on to TChart.
    if (message.Msg != CM_MOUSELEAVE) return TChart::Dispatch(message);
    EraseHover(MouseKeysShiftState(message.WParam), false);
    if (ExtDrawer->StopNsOnLeave) StopActiveNs(true);
    EraseCross();
    if (OnMouseLeave)
        OnMouseLeave(this, MouseKeysShiftState(message.WParam), static_cast<int>(LOWORD(message.LParam)),
                     static_cast<int>(HIWORD(message.LParam)));
}

void TChartExt::EraseCross() {
    if (!CrossShown()) return;
    // Draws the same cross again, which removes it; this must come before the position is cleared.
    DrawInvertedMiscObjects();
    // No cross from here on, so that hiding the signs does not put it back in their places.
    crossX_ = crossY_ = -1;
    ShowFastCursor(false);
}

void TChartExt::PushBackFromScreenEdges() {
    POINT p{};
    if (!GetCursorPos(&p)) return;
    const POINT screen = CurrentDisplayBackend().ScreenSize();
    auto move = [&](int x, int y) {
        // p is updated too, so that in a screen corner the second push starts from the corrected
        // position.
        p = {x, y};
        SetCursorPos(x, y);
    };
    // The origin moves with the pointer, so the drag distance stays the same: with the origin at
    // 300 and the pointer at 0 it is 300, and after the push 305 - 5 is again 300.
    if (p.y == 0) {
        move(p.x, kPushNear);
        originY_ += kPushNear;
    }
    if (p.x == 0) {
        move(kPushNear, p.y);
        originX_ += kPushNear;
    }
    if (p.y == screen.y - 1) {
        move(p.x, screen.y - kPushFar);
        originY_ -= kPushFar;
    }
    if (p.x == screen.x - 1) {
        move(screen.x - kPushFar, p.y);
        originX_ -= kPushFar;
    }
}

AnsiString TChartExt::CursorInfo(int x) {
    std::string text;
    bool first = true;
    for (TLineSeries* s : InfoSeries) {
        // Null and empty series are left out together with their tab, so the items can be fewer
        // than the series.
        if (!s || s->Count() == 0) continue;
        const std::string value = ValueText(GetYByX(s, s->XScreenToValue(x)));
        const std::string title = s->Title.c_str();
        // A title without a comma gets the value at its end: Temp at 1.5 gives "Temp=1.50 ". In a
        // title with commas the value takes the place of the unquoted ones: A,B gives "A=1.50 B".
        const std::string item = title.find(',') != std::string::npos ? ReplaceUnquotedCommas(title, "=" + value)
                                                                        : title + "=" + value;
        if (!first) text += "\t";
        text += item;
        first = false;
    }
    return AnsiString(text);
}

void TChartExt::Unload() {
    // The sleep blocks the UI thread, so a large UnloadCpuTime makes mouse moves and keys
    // sluggish.
    if (UnloadCpuTime != 0) CurrentDisplayBackend().Sleep(static_cast<DWORD>(UnloadCpuTime));
}
