/*
 * Draws an arrow between two end points in a window cut to its shape, lets the mouse drag either
 * end and fades an end's colour in after it is placed. A changed end or width runs through
 * PlaceArrow, which builds the outline, rotates it and moves the window around it; the region is
 * then stale until UpdateTransparency rebuilds it. End points and outlines are kept relative to
 * the control without kMargin, which region, hit test and most drawing add, while placing and the
 * checker use parent coordinates. DoTick advances the fade and the activity bar and redraws just
 * those parts.
 */
#include "transparent_arrow.h"

#include <algorithm>
#include <cmath>

#include "controls/forms/form_utilities_vcl.h"
#include "controls/forms/mouse_button_messages.h"
#include "controls/forms/shift_set.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/graphics/image.h"
#include "platform/vcl/forms/menus.h"
#include "platform/win/windows/window_messages.h"
#include "platform/win/windows/window_region.h"
#include "platform/win/windows/window_surface.h"

namespace {

constexpr TColor kLime = 0x00FF00;
constexpr TColor kYellow = 0x00FFFF;
constexpr int kFadeStep = 12;
constexpr int kCellSize = 8;         // a cell of PointImages
constexpr int kFocusedCellX = 16;    // the cell of the end under the pointer
constexpr double kActivityDecay = 0.2;

bool Within(int value, int low, int high) { return value >= low && value <= high; }

// The next colour of a fade: each of red, green and blue lowered by the step while it stays
// above 0; the top byte is kept.
TColor Darker(TColor colour) {
    auto c = static_cast<uint32_t>(colour);
    for (int shift = 0; shift < 24; shift += 8) {
        const int byte = static_cast<int>((c >> shift) & 0xFF);
        // A byte that would reach 0 or less stays as it is: 30 goes to 18, then 6, and remains 6.
        // From 255, fifteen steps end at 75.
        if (byte - kFadeStep > 0) c = (c & ~(0xFFu << shift)) | (static_cast<uint32_t>(byte - kFadeStep) << shift);
    }
    return static_cast<TColor>(c);
}

void SetUpPen(TPen& pen, TColor colour) {
    pen.Color = colour;
    pen.Width = 1;
    pen.Style = psSolid;
    pen.Mode = pmCopy;
}

void SetUpBrush(TBrush& brush, TColor colour) {
    brush.Color = colour;
    brush.Style = bsSolid;
}

}  // namespace

TTransparentArrow::TTransparentArrow(TComponent* AOwner) : TCustomPanel(AOwner) {
    ControlStyle |= csOpaque;
    // The brushes need their colours before StyleChanged, which builds the fade tables from them.
    CreateDefaultColors();
    StyleChanged();
}

TTransparentArrow::~TTransparentArrow() { DeleteRgnObject(); }

void TTransparentArrow::CreateDefaultColors() {
    SetUpPen(pen_, clBlack);
    SetUpPen(pen1_, clBlack);
    SetUpPen(pen2_, clBlack);
    SetUpPen(penFocus_, clWhite);
    SetUpPen(penActivity_, kYellow);
    SetUpPen(penPassivity_, clBlack);
    SetUpBrush(brush_, clSilver);
    SetUpBrush(brush1_, kLime);
    SetUpBrush(brush2_, clRed);
}

void TTransparentArrow::Loaded() {
    TCustomPanel::Loaded();
    AutoSize = false;
    SetColor(clNone);
    StyleChanged();
}

void TTransparentArrow::SetParent(TWinControl* parent) {
    TCustomPanel::SetParent(parent);
    // A new window has no region yet.
    regionValid_ = false;
    // Loaded also runs here, so an arrow created in code gets the same size, colour and fade setup
    // as one read from a form.
    if (parent) Loaded();
}

void TTransparentArrow::Notification(TComponent* component, TOperation operation) {
    TCustomPanel::Notification(component, operation);
    if (operation != opRemove || !component) return;
    auto is = [component](const TComponent* held) { return held == component; };
    // The held pointers are cleared before the shown picture is looked at, because DoSetMuted
    // picks it again from them and would otherwise return the component being removed.
    if (is(pointImages_)) pointImages_ = nullptr;
    else if (is(centerImage_)) centerImage_ = nullptr;
    else if (is(centerImageMuted_)) centerImageMuted_ = nullptr;
    else if (is(popupMenu1_)) popupMenu1_ = nullptr;
    else if (is(popupMenu2_)) popupMenu2_ = nullptr;
    if (shownCenter_ && shownCenter_ == component) {
        DoSetMuted(muted_);
        regionValid_ = false;
        Invalidate();
    }
}

// ---- Placing ----

void TTransparentArrow::SetPos(int x1, int y1, int x2, int y2) {
    // The ends are stored relative to the control's present corner; ApplyBoundRect shifts them
    // again when the corner moves.
    start_.X = x1 - Left(), start_.Y = y1 - Top();
    end_.X = x2 - Left(), end_.Y = y2 - Top();
    CheckValids();
    PlaceArrow(x1, y1, x2, y2);
}

// Clamps both ends to the parent's area, edges included. With Left() at 40 and a parent 300 wide,
// a stored X of 280 means 320 in the parent, so it becomes 260. Without a parent there is nothing
// to clamp to.
void TTransparentArrow::CheckValids() {
    if (!Parent()) return;
    const int width = Parent()->Width(), height = Parent()->Height();
    for (TArrowPoint* p : {&start_, &end_}) {
        if (p->X + Left() < 0) p->X = -Left();
        else if (p->X + Left() > width) p->X = width - Left();
        if (p->Y + Top() < 0) p->Y = -Top();
        else if (p->Y + Top() > height) p->Y = height - Top();
    }
}

void TTransparentArrow::PlaceArrow(int x1, int y1, int x2, int y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Two ends on the same spot have no direction and would divide by zero, so the earlier
    // outline, bounds and region stay.
    if (length == 0) return;
    const double cosine = dx / length, sine = dy / length;
    origin_ = {x1, y1};
    // The outline is built lying along the x axis from 0 and then turned by the arrow's angle.
    // From (0, 0) to (30, 40) the length is 50, cosine 0.6 and sine 0.8, and the outline point
    // (49, 1) lands on (29, 40). The turned points are relative to origin_ until ApplyBoundRect
    // moves them.
    CreateArrow(static_cast<int>(length));
    auto rotate = [&](const POINT& p) {
        return POINT{static_cast<LONG>(std::trunc(p.x * cosine - p.y * sine + 0.5)),
                     static_cast<LONG>(std::trunc(p.x * sine + p.y * cosine + 0.5))};
    };
    for (int i = 0; i < kOutlinePoints; ++i) {
        rotatedWide_[i] = rotate(wide_[i]);
        rotatedOutline_[i] = rotate(outline_[i]);
    }
    ApplyBoundRect(true, true);
}

// Half the thickness of the band, since the outline runs from +w to -w. A set line width is used
// as it is; 0 means a quarter of the arrow width, at least 1, so a width of 10 gives 2 and a width
// of 3 gives 1.
int TTransparentArrow::BandHalfWidth() const {
    if (arrowLineWidth_ != 0) return arrowLineWidth_;
    const int derived = arrowWidth_ / 4;
    return derived == 0 ? 1 : derived;
}

void TTransparentArrow::CreateArrow(int length) {
    const int L = length - 1, w = BandHalfWidth(), a = arrowWidth_;
    // The points go along the positive side from start to end and come back along the negative
    // side to the first point. Both heads point towards the end: one is widest at x = 6 and
    // narrows to 14, the other is widest at L - 14 and narrows to L - 6.
    const POINT points[kOutlinePoints] = {
        {0, w},       {6, w},       {6, a},       {14, w},      {L - 14, w},  {L - 14, a},
        {L - 6, w},   {L, w},       {L, -w},      {L - 6, -w},  {L - 14, -a}, {L - 14, -w},
        {14, -w},     {6, -a},      {6, -w},      {0, -w},      {0, w},
    };
    for (int i = 0; i < kOutlinePoints; ++i) {
        outline_[i] = points[i];
        // Points 0 to 7 form the positive side and move by +1, the rest by -1. This widened copy
        // is the one used for the bounds, the region and the painted band.
        wide_[i] = {points[i].x, points[i].y + (i <= 7 ? 1 : -1)};
    }
}

// Fits the window around the arrow in three steps: everything goes to parent coordinates, the
// enclosing rectangle is taken, and everything is made relative to its corner. With the flags
// false, the matching points are left in the coordinates they have.
void TTransparentArrow::ApplyBoundRect(bool arrow, bool points) {
    if (arrow)
        for (int i = 0; i < kOutlinePoints; ++i) {
            for (POINT* p : {&rotatedWide_[i], &rotatedOutline_[i]}) p->x += origin_.x, p->y += origin_.y;
        }
    // Left() and Top() still give the old corner here, which the stored ends refer to. SetBounds
    // has to come after this, or the ends would shift by the distance the window moved.
    if (points)
        for (TArrowPoint* p : {&start_, &end_}) p->X += Left(), p->Y += Top();
    int minX = arrow ? rotatedWide_[0].x : start_.X, minY = arrow ? rotatedWide_[0].y : start_.Y;
    int maxX = minX, maxY = minY;
    auto take = [&](int x, int y) {
        minX = std::min(minX, x), minY = std::min(minY, y);
        maxX = std::max(maxX, x), maxY = std::max(maxY, y);
    };
    if (arrow)
        for (const POINT& p : rotatedWide_) take(p.x, p.y);
    for (const TArrowPoint* p : {&start_, &end_}) {
        take(p->X - p->R, p->Y - p->R);
        take(p->X + p->R, p->Y + p->R);
    }
    if (CenterShown()) {
        take(centerRect_.Left + Left(), centerRect_.Top + Top());
        take(centerRect_.Right + Left(), centerRect_.Bottom + Top());
    }
    if (arrow)
        for (int i = 0; i < kOutlinePoints; ++i) {
            // An outline point at x = 120 with a new left edge of 100 is stored as 20; kMargin is
            // added only when it is used, which is why the window is made that much larger.
            for (POINT* p : {&rotatedWide_[i], &rotatedOutline_[i]}) p->x -= minX, p->y -= minY;
        }
    if (points)
        for (TArrowPoint* p : {&start_, &end_}) p->X -= minX, p->Y -= minY;
    // MoveWindow keeps the z-order, and a move copies no bits.
    SetBounds(minX, minY, maxX - minX + kMargin, maxY - minY + kMargin);
    regionValid_ = false;
}

void TTransparentArrow::RefreshAndRedraw() {
    // Adding the corner back gives the parent coordinates PlaceArrow expects. The ends are not
    // clamped on this path.
    PlaceArrow(start_.X + Left(), start_.Y + Top(), end_.X + Left(), end_.Y + Top());
    DrawNow([this] { Paint(); });
}

// ---- Region ----

void TTransparentArrow::DeleteRgnObject() {
    if (endsRegion_) DeleteObject(endsRegion_);
    if (bandRegion_) DeleteObject(bandRegion_);
    endsRegion_ = bandRegion_ = nullptr;
}

// Builds three regions in window coordinates: the ends with the centre picture, the band without
// them, and the union that becomes the window's shape. The first two are kept, and Paint clips to
// the band.
void TTransparentArrow::UpdateTransparency(bool redraw) {
    DeleteRgnObject();
    endsRegion_ = CreateRectRgn(0, 0, 0, 0);
    for (const TArrowPoint* p : {&start_, &end_}) {
        HRGN square = CreateRectRgn(p->X - p->R + kMargin, p->Y - p->R + kMargin, p->X + p->R + kMargin,
                                    p->Y + p->R + kMargin);
        CombineRgn(endsRegion_, endsRegion_, square, RGN_OR);
        DeleteObject(square);
    }
    if (CenterShown()) {
        const int r = start_.R;
        // The centre lies midway between the ends, shifted by r. With r = 4 and X at 10 and 50 it
        // is (10 + 8 + 50 - 1) / 2 = 33, so a picture 16 wide spans 25 to 41.
        const int cx = (start_.X + 2 * r + end_.X - 1) / 2, cy = (start_.Y + 2 * r + end_.Y - 1) / 2;
        const int w = shownCenter_->Picture()->Width(), h = shownCenter_->Picture()->Height();
        centerRect_ = {cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h};
        HRGN centre = CreateRectRgn(centerRect_.Left, centerRect_.Top, centerRect_.Right, centerRect_.Bottom);
        CombineRgn(endsRegion_, endsRegion_, centre, RGN_OR);
        DeleteObject(centre);
    }
    POINT band[kOutlinePoints];
    for (int i = 0; i < kOutlinePoints; ++i) band[i] = {rotatedWide_[i].x + kMargin, rotatedWide_[i].y + kMargin};
    bandRegion_ = CreatePolygonRgn(band, kOutlinePoints, WINDING);
    // An outline that yields no polygon region gets an empty one, so the combinations below still
    // have a valid handle and the ends remain visible.
    if (!bandRegion_) bandRegion_ = CreateRectRgn(0, 0, 0, 0);
    HRGN window = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(window, endsRegion_, bandRegion_, RGN_OR);
    // Cutting the ends and the centre out of the band keeps the band's fill and inner line from
    // painting over them.
    CombineRgn(bandRegion_, bandRegion_, endsRegion_, RGN_DIFF);
    if (HandleAllocated()) {
        // After a successful SetWindowRgn the system owns the region, so it must not be deleted or
        // used here. Without a window it is still ours and is deleted, and regionValid_ stays
        // false so that a later call tries again.
        SetWindowRgn(Handle(), window, redraw);
        regionValid_ = true;
    } else {
        DeleteObject(window);
    }
}

// ---- Drawing ----

template <typename F>
void TTransparentArrow::DrawNow(F draw) {
    TCanvas& canvas = *Canvas();
    if (canvas.Handle()) return draw();
    if (!HandleAllocated() || !Showing()) return;
    // The window's DC follows its region, so the region is brought up to date first.
    if (!regionValid_) UpdateTransparency(true);
    HWND window = Handle();
    HDC dc = GetDC(window);
    canvas.SetHandle(dc);
    // A destructor gives the DC back even if draw throws, and the canvas lets go of it first so
    // that it holds no released handle.
    struct Release {
        TCanvas& canvas;
        HWND window;
        HDC dc;
        ~Release() {
            canvas.SetHandle(nullptr);
            ReleaseDC(window, dc);
        }
    } release{canvas, window, dc};
    draw();
}

void TTransparentArrow::Paint() {
    // A batch limit of 1 makes each GDI call take effect at once instead of being queued.
    GdiSetBatchLimit(1);
    if (!regionValid_) UpdateTransparency(true);
    TCanvas& c = *Canvas();
    c.Brush.Assign(&brush_);
    c.Pen.Assign(&pen_);
    // The polygon is filled without an edge; the pen turns solid again for the inner line, with
    // the width chosen on the next line.
    c.Pen.Style = psClear;
    c.Pen.Width = hot_ ? internalLineFocusedWidth_ : internalLineWidth_;
    // SelectClipRgn works with a copy, so bandRegion_ stays ours. The clip is removed before the
    // centre and the ends are drawn, as they lie outside the band region.
    SelectClipRgn(c.Handle(), bandRegion_);
    POINT band[kOutlinePoints];
    for (int i = 0; i < kOutlinePoints; ++i) band[i] = {rotatedWide_[i].x + kMargin, rotatedWide_[i].y + kMargin};
    c.Polygon(band, kOutlinePoints);
    c.Pen.Style = psSolid;
    c.MoveTo(start_.X + start_.R - 1, start_.Y + start_.R - 1);
    c.LineTo(end_.X + end_.R - 1, end_.Y + end_.R - 1);
    SelectClipRgn(c.Handle(), nullptr);
    PaintCenterPoint();
    PaintStartPoint();
    PaintEndPoint();
}

TRect TTransparentArrow::FillPRect(int index) const {
    // Both ends share the same cells: x from 0 to 8 at rest and from 16 to 24 under the pointer.
    const int x = index == focusedPoint_ ? kFocusedCellX : 0;
    return {x, 0, x + kCellSize, kCellSize};
}

void TTransparentArrow::PaintPoint(int index) {
    const TArrowPoint& p = index == 0 ? start_ : end_;
    TCanvas& c = *Canvas();
    const int left = p.X - p.R + kMargin, top = p.Y - p.R + kMargin;
    if (pointImages_) {
        TBitmap* cells = pointImages_->Picture()->Bitmap();
        c.CopyMode = cmSrcCopy;
        // A cell is copied at its own size, whatever radius the end has.
        c.CopyRect({left, top, left + kCellSize, top + kCellSize}, *cells->Canvas(), FillPRect(index));
        return;
    }
    c.Brush.Assign(&PointBrush(index));
    c.Pen.Assign(index == focusedPoint_ ? &penFocus_ : index == 0 ? &pen1_ : &pen2_);
    c.Rectangle(left, top, p.X + p.R + kMargin, p.Y + p.R + kMargin);
}

void TTransparentArrow::PaintCenterPoint() {
    if (!CenterShown()) return;
    TBitmap* picture = shownCenter_->Picture()->Bitmap();
    TCanvas& c = *Canvas();
    c.CopyMode = cmSrcCopy;
    c.CopyRect(centerRect_, *picture->Canvas(), {0, 0, picture->Width(), picture->Height()});
    // The picture has just covered the bar, so a level above 0 is drawn again on top of it.
    if (activityLevel_ > 0) UpdateActivity();
}

void TTransparentArrow::UpdateActivity() {
    if (!CenterShown()) return;
    const TRect& r = centerRect_;
    TCanvas& c = *Canvas();
    const int x = ((r.Left + r.Right - penPassivity_.Width) >> 1) + 1;
    const int top = r.Top + 4, bottom = r.Bottom - 1;
    const int y = static_cast<int>(std::trunc((1.0 - activityLevel_) * (bottom - top) + top));
    if (top < y) {
        c.Pen.Assign(&penPassivity_);
        c.MoveTo(x, top);
        c.LineTo(x, y);
    }
    if (y + 1 < bottom) {
        c.Pen.Assign(&penActivity_);
        c.MoveTo(x, y + 1);
        c.LineTo(x, bottom);
    }
    if (overload_) {
        c.Pen.Assign(&penActivity_);
        c.MoveTo(x, r.Top + 1);
        // LineTo leaves out its end point, so with a pen of width 1 this is a single dot above the
        // line that marks the overload.
        c.LineTo(x, r.Top + 2);
    }
}

// ---- Colours and animation ----

void TTransparentArrow::RebuildFade(int end) {
    fade_[end][0] = PointBrush(end).Color;
    for (int i = 1; i < 16; ++i) fade_[end][i] = Darker(fade_[end][i - 1]);
}

void TTransparentArrow::StyleChanged() {
    // Colours written by the fade itself must not count as a new style, or the table would be
    // rebuilt from a darkened shade.
    if (inColourUpdate_) return;
    // Compared with the colour the fade shows now, so that a fading end keeps its table.
    for (int end = 0; end < 2; ++end)
        if (fade_[end][fadeIndex_[end]] != PointBrush(end).Color) RebuildFade(end);
    Invalidate();
}

void TTransparentArrow::SetColour(TBrush& brush, TColor colour) {
    inColourUpdate_ = true;
    brush.Color = colour;
    inColourUpdate_ = false;
}

void TTransparentArrow::PrepareTargetColors(bool start, bool end, bool animate) {
    const bool chosen[2] = {start, end};
    for (int e = 0; e < 2; ++e) {
        if (!chosen[e]) continue;
        // The chosen ends jump to their darkest shade, and each tick then brings them one entry
        // closer to the full colour, fifteen ticks in all.
        fadeIndex_[e] = 15;
        SetColour(PointBrush(e), fade_[e][15]);
    }
    if (animate) Animated = true;
}

void TTransparentArrow::DoColorTargeting() {
    for (int& index : fadeIndex_)
        if (index > 0) --index;
    // The flag falls on the step that reaches entry 0, yet the loop below still runs this time and
    // sets the full colour.
    if (fadeIndex_[0] == 0 && fadeIndex_[1] == 0) Animated = false;
    for (int e = 0; e < 2; ++e)
        if (PointBrush(e).Color != fade_[e][fadeIndex_[e]]) SetColour(PointBrush(e), fade_[e][fadeIndex_[e]]);
}

void TTransparentArrow::DoTick() {
    if (Animated) {
        // An end is drawn again whenever its colour moved, its last step to the full colour too.
        const bool fading[2] = {fadeIndex_[0] != 0, fadeIndex_[1] != 0};
        DoColorTargeting();
        if (fading[0]) DrawNow([this] { PaintStartPoint(); });
        if (fading[1]) DrawNow([this] { PaintEndPoint(); });
    }
    if (activityLevel_ > 0) {
        // Each step is stored as a 32-bit float, so five steps from 1.0 leave a tiny rest.
        activityLevel_ = static_cast<float>(activityLevel_ - kActivityDecay);
        // The rest left after five steps makes a sixth go below zero, which is cut to 0. That step
        // is drawn too, so the passive line covers the last of the active one.
        if (activityLevel_ < 0) activityLevel_ = 0;
        DrawNow([this] { UpdateActivity(); });
    }
}

// ---- Properties ----

void TTransparentArrow::SetCoordinate(int& coordinate, int value) {
    if (coordinate == value) return;
    coordinate = value;
    RefreshAndRedraw();
}

void TTransparentArrow::SetX1(int value) { SetCoordinate(start_.X, value - Left()); }
void TTransparentArrow::SetY1(int value) { SetCoordinate(start_.Y, value - Top()); }
void TTransparentArrow::SetX2(int value) { SetCoordinate(end_.X, value - Left()); }
void TTransparentArrow::SetY2(int value) { SetCoordinate(end_.Y, value - Top()); }

void TTransparentArrow::SetArrowWidth(int value) {
    if (value == arrowWidth_) return;
    arrowWidth_ = value;
    RefreshAndRedraw();
}

void TTransparentArrow::SetArrowLineWidth(int value) {
    // Negative widths become 0, the value that makes BandHalfWidth derive the width from
    // arrowWidth_.
    value = std::max(value, 0);
    if (value == arrowLineWidth_) return;
    arrowLineWidth_ = value;
    RefreshAndRedraw();
}

void TTransparentArrow::SetInternalLineWidth(int value) {
    value = std::max(value, 0);
    if (value == internalLineWidth_) return;
    internalLineWidth_ = value;
    // The inner line is no part of the outline or the region, so a repaint is enough.
    Invalidate();
}

void TTransparentArrow::SetInternalLineFocusedWidth(int value) {
    value = std::max(value, 0);
    if (value == internalLineFocusedWidth_) return;
    internalLineFocusedWidth_ = value;
    Invalidate();
}

void TTransparentArrow::SetFocusedPoint(int index) {
    if (index == focusedPoint_) return;
    const int previous = focusedPoint_;
    // The index is -1 while the previous end is drawn, so that it is painted in its resting look;
    // the new index is set before the other end is drawn. -1 stands for no end, 0 for the start
    // and 1 for the end.
    focusedPoint_ = -1;
    if (previous == 0 || previous == 1) DrawNow([&] { PaintPoint(previous); });
    focusedPoint_ = index;
    if (index == 0 || index == 1) DrawNow([&] { PaintPoint(index); });
}

void TTransparentArrow::SetHotFocused(bool value) {
    if (value == hot_) return;
    hot_ = value;
    // The handler runs with hot_ already changed.
    if (OnSetFocus) OnSetFocus(this, value);
    Invalidate();
}

// Has no early return for an unchanged value, because the picture setters and Notification call it
// with the present flag just to pick the shown picture again.
void TTransparentArrow::DoSetMuted(bool value) {
    muted_ = value;
    shownCenter_ = muted_ ? centerImageMuted_ : centerImage_;
}

void TTransparentArrow::SetNeedCenter(bool value) {
    if (value == needCenter_) return;
    needCenter_ = value;
    // The centre picture is part of the window's shape, so showing or hiding it needs a new region
    // as well as a repaint.
    regionValid_ = false;
    Invalidate();
}

void TTransparentArrow::SetMuted(bool value) {
    if (value == muted_) return;
    DoSetMuted(value);
    regionValid_ = false;
    Invalidate();
}

void TTransparentArrow::SetCenterImage(TImage* image) {
    if (image == centerImage_) return;
    centerImage_ = image;
    // Asks the image to report its destruction, upon which Notification clears the pointer.
    if (image) image->FreeNotification(this);
    DoSetMuted(muted_);
    regionValid_ = false;
    Invalidate();
}

void TTransparentArrow::SetCenterImageMuted(TImage* image) {
    if (image == centerImageMuted_) return;
    centerImageMuted_ = image;
    if (image) image->FreeNotification(this);
    DoSetMuted(muted_);
    regionValid_ = false;
    Invalidate();
}

void TTransparentArrow::SetPointImages(TImage* image) {
    if (image == pointImages_) return;
    pointImages_ = image;
    if (image) image->FreeNotification(this);
    // Cells hide the brush colours, so setting them stops the fade, and taking them away starts
    // it.
    Animated = image == nullptr;
    Invalidate();
}

void TTransparentArrow::SetPopupMenu1(TPopupMenu* menu) {
    popupMenu1_ = menu;
    if (menu) menu->FreeNotification(this);
}

void TTransparentArrow::SetPopupMenu2(TPopupMenu* menu) {
    popupMenu2_ = menu;
    if (menu) menu->FreeNotification(this);
}

void TTransparentArrow::SetActivityLevel(float value) {
    if (value == activityLevel_) return;
    activityLevel_ = value;
    // The level is stored unclamped; above 1 it also raises the overload mark.
    if (value > 1.0f) overload_ = true;
    DrawNow([this] { UpdateActivity(); });
}

// ---- Mouse ----

void TTransparentArrow::WndProc(TMessage& message) {
    const UINT msg = message.Msg;
    message.Result = 0;
    // Button messages end here and do not reach the panel's own mouse handling. Double clicks are
    // dropped.
    if (IsButtonDown(msg)) return MouseDownMessage(message);
    if (IsButtonUp(msg)) return MouseUpMessage(message);
    if (IsDoubleClick(msg)) return;
    switch (msg) {
    case WM_MOUSEMOVE: return MouseMoveMessage(message);
    // The background is left unerased, which avoids flicker, since Paint fills the shape itself.
    case WM_ERASEBKGND: return;
    case CM_MOUSELEAVE:
        SetFocusedPoint(-1);
        SetHotFocused(false);
        return;
    case WM_PAINT:
        // The paint's DC follows the window region, so it is rebuilt before the DC is taken.
        if (!regionValid_ && HandleAllocated()) UpdateTransparency(true);
        TCustomPanel::WndProc(message);
        return;
    default: TCustomPanel::WndProc(message);
    }
}

void TTransparentArrow::MouseMoveMessage(const TMessage& message) {
    const int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
    if (dragging_) {
        const int nx = x - kMargin, ny = y - kMargin;
        // While dragging, positions outside the parent are ignored, so the end waits at the last
        // place inside it.
        if (!Parent() || !Within(nx + Left(), 0, Parent()->Width()) || !Within(ny + Top(), 0, Parent()->Height()))
            return;
        TArrowPoint& p = Point(dragIndex_);
        if (p.X == nx && p.Y == ny) return;
        p.X = nx, p.Y = ny;
        // The check has to come before RefreshAndRedraw, which moves the window and so changes
        // Left() and Top(), while nx and ny belong to the old corner.
        DoCheckThrowPoint(Left() + nx, Top() + ny);
        RefreshAndRedraw();
        return;
    }
    const bool hot = Parent() && Within(x + Left(), 0, Parent()->Width()) &&
                     Within(y + Top(), 0, Parent()->Height()) && regionValid_;
    SetHotFocused(hot);
    auto over = [&](const TArrowPoint& p) {
        return Within(x, p.X - p.R + kMargin, p.X + p.R + kMargin) &&
               Within(y, p.Y - p.R + kMargin, p.Y + p.R + kMargin);
    };
    // Where the two ends overlap, the start wins.
    SetFocusedPoint(over(start_) ? 0 : over(end_) ? 1 : -1);
}

void TTransparentArrow::MouseDownMessage(const TMessage& message) {
    const int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
    // Relies on the end found by the last mouse move, not on the position of the press.
    // pressedPart_ becomes 0 for the start, 1 for the centre picture, 2 for the end and 3 for the
    // band.
    if (focusedPoint_ == -1) {
        const TRect& r = centerRect_;
        const bool inCentre = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
        pressedPart_ = CenterShown() && inCentre ? 1 : 3;
    } else {
        pressedPart_ = focusedPoint_ == 0 ? 0 : 2;
    }
    if (OnMouseDown) {
        vShiftSet keys;
        MouseKeysToVShiftState(message, keys);
        TMouseButton button = mbLeft;
        TShiftState shift = 0;
        vShiftStateToVCL(keys, button, shift);
        OnMouseDown(this, button, shift, x, y);
    }
    if (message.Msg == WM_RBUTTONDOWN) {
        // Finishes a running drag before a menu opens. An end with its own menu shows that one;
        // everything else falls back to PopupMenu.
        MouseUpMessage(message);
        TPopupMenu* menu = popupMenu1_ && focusedPoint_ == 0   ? popupMenu1_
                           : popupMenu2_ && focusedPoint_ == 1 ? popupMenu2_
                                                               : PopupMenu;
        if (menu) {
            menu->PopupComponent = this;
            PopupAtMousePos(menu);
        }
        return;
    }
    if (message.Msg == WM_LBUTTONDOWN && focusedPoint_ != -1) {
        dragging_ = true;
        // The earlier capture window is remembered so that MouseUpMessage can hand the capture
        // back.
        previousCapture_ = GetCapture();
        SetCapture(Handle());
        dragIndex_ = focusedPoint_;
    }
}

void TTransparentArrow::MouseUpMessage(const TMessage& message) {
    if (HandleAllocated() && GetCapture() == Handle()) {
        // The earlier window may have been destroyed during the drag, in which case the capture is
        // just released.
        if (previousCapture_ && IsWindow(previousCapture_)) SetCapture(previousCapture_);
        else ReleaseCapture();
    }
    previousCapture_ = nullptr;
    // Without a checker the end stays where the last move put it.
    if (checker_ && dragging_) {
        const int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
        DoPlaceEnd(x + Left() - kMargin, y + Top() - kMargin, -1);
    }
    dragging_ = false;
}

// ---- End-point checker ----

void TTransparentArrow::DoCheckThrowPoint(int x, int y) {
    if (!checker_) return;
    int nx = x, ny = y;
    // During a drag the checker's answer only picks the cursor; the position it may return in nx
    // and ny is not used.
    Screen->SetCursor(checker_->CheckEndPoint(this, x, y, nx, ny, true) ? crDrag : Cursor);
}

void TTransparentArrow::DoPlaceEnd(int x, int y, int index) {
    if (!checker_) return;
    Screen->SetCursor(Cursor);
    const int saved = dragIndex_;
    // An index of -1 means the end being dragged. Another index takes its place for this call only
    // and is undone at the end.
    if (index != -1) dragIndex_ = index;
    int nx = x, ny = y;
    const bool accepted = checker_->CheckEndPoint(this, x, y, nx, ny, false);
    if (accepted) {
        // The checker may have changed nx and ny, so an accepted end goes to the position it
        // returned. A refused end keeps its place and turns red.
        Point(dragIndex_).X = nx - Left();
        Point(dragIndex_).Y = ny - Top();
    }
    PointBrush(dragIndex_).Color = accepted ? kLime : clRed;
    // The fade table must belong to the new colour before PrepareTargetColors takes its darkest
    // entry. For lime that entry has green at 75, and the ticks climb from there to 255.
    StyleChanged();
    PrepareTargetColors(dragIndex_ == 0, dragIndex_ == 1, true);
    RefreshAndRedraw();
    dragIndex_ = saved;
}
