/*
 * Turns keys, clicks and drags into scroll codes and draws the bar they act on. User actions pass
 * through DoScroll, which lets OnScroll alter the position and then hands it to SetParams, where
 * it is clamped, stored, repainted and reported by OnChange. ThumbSpan is the one source of the
 * thumb's geometry: painting, hit testing and the way back from pixel to position rest on it. A
 * press sets either tracking_ or stepping_, and the release reads them to choose the closing
 * events.
 */
#include "scroll_bar.h"

#include <algorithm>

#include "panel.h"
#include "platform/win/input/user_input.h"

namespace {
constexpr int kMinThumb = 8;
constexpr TColor kTrack = SystemColor(0);  // COLOR_SCROLLBAR
}  // namespace

TScrollBar::TScrollBar(TComponent* AOwner) : TCustomControl(AOwner) {
    TabStop = true;
    ControlStyle |= csOpaque;
    SetBounds(0, 0, 121, 17);
}

void TScrollBar::SetKind(TScrollBarKind kind) {
    if (kind == kind_) return;
    kind_ = kind;
    SetBounds(Left(), Top(), Height(), Width());
    Invalidate();
}

// With a range of 0 to 100 and a page of 10 the answer is 91, so the last page covers 91 to 100.
int TScrollBar::MaxPosition() const { return std::max(min_, pageSize_ > 0 ? max_ - pageSize_ + 1 : max_); }

// The range and the page are stored before the clamp because MaxPosition reads them. The position
// is stored before Change, so a handler sees the new value, and setting the same position again
// from the handler fires nothing more.
void TScrollBar::SetParams(int position, int min, int max) {
    max = std::max(max, min);
    const bool rangeChanged = min != min_ || max != max_;
    min_ = min;
    max_ = max;
    pageSize_ = std::min(pageSize_, max_ - min_ + 1);
    position = std::clamp(position, min_, MaxPosition());
    const bool moved = position != position_;
    position_ = position;
    if (rangeChanged || moved) Invalidate();
    if (moved) Change();
}

void TScrollBar::SetPageSize(int pageSize) {
    pageSize_ = std::clamp(pageSize, 0, max_ - min_ + 1);
    // A larger page lowers MaxPosition, so the position is clamped again: at 100 in a range of 0
    // to 100, a page of 10 moves it to 91 and fires OnChange.
    SetParams(position_, min_, max_);
    Invalidate();
}

void TScrollBar::Change() {
    if (OnChange) OnChange(this);
}

void TScrollBar::Scroll(TScrollCode code, int& position) {
    if (OnScroll) OnScroll(this, code, position);
}

// The position goes to the handler unclamped, so a step up from 0 arrives as -1 with SmallChange
// 1; SetPosition clamps whatever the handler leaves.
void TScrollBar::DoScroll(TScrollCode code, int position) {
    Scroll(code, position);
    SetPosition(position);
}

int TScrollBar::ArrowLength() const { return std::min(Thickness(), Length() / 2); }

// A 121 by 17 bar has arrows of 17, a track of 87 and, without a page, a thumb of 17, which leaves
// 70 pixels of travel. At position 50 of 0 to 100 the thumb runs from 17 + 35 = 52 to 69. With a
// page the thumb takes the page's share of the track, but at least kMinThumb unless the track
// itself is shorter.
void TScrollBar::ThumbSpan(int& start, int& end) const {
    const int track = Length() - 2 * ArrowLength();
    const int range = max_ - min_ + 1;
    int thumb = pageSize_ > 0 ? track * pageSize_ / range : Thickness();
    thumb = std::min(std::max(thumb, kMinThumb), track);
    const int travel = track - thumb;
    const int steps = MaxPosition() - min_;
    start = ArrowLength() + (steps > 0 ? travel * (position_ - min_) / steps : 0);
    end = start + thumb;
}

// The inverse of ThumbSpan, rounded to the nearest step by adding half the travel: in the same bar
// a start of 52 gives (35 * 100 + 35) / 70 = 50. Without travel there is nothing to divide by, and
// the answer is min_.
int TScrollBar::PositionAtThumbStart(int start) const {
    int thumbStart = 0, thumbEnd = 0;
    ThumbSpan(thumbStart, thumbEnd);
    const int travel = Length() - 2 * ArrowLength() - (thumbEnd - thumbStart);
    const int steps = MaxPosition() - min_;
    if (travel <= 0) return min_;
    const int offset = std::clamp(start - ArrowLength(), 0, travel);
    return min_ + (offset * steps + travel / 2) / travel;
}

void TScrollBar::DefaultHandler(TMessage& message) {
    if (message.Msg == WM_GETDLGCODE) {
        // Without this answer a dialog's keyboard navigation would take the arrow keys before
        // KeyDown sees them.
        message.Result = DLGC_WANTARROWS;
        return;
    }
    TCustomControl::DefaultHandler(message);
}

void TScrollBar::KeyDown(WORD& key, TShiftState shift) {
    // The inherited call comes first, so a key that a handler sets to 0 matches no branch below.
    TCustomControl::KeyDown(key, shift);
    const bool back = kind_ == sbHorizontal ? key == VK_LEFT : key == VK_UP;
    const bool forward = kind_ == sbHorizontal ? key == VK_RIGHT : key == VK_DOWN;
    if (back) DoScroll(scLineUp, position_ - SmallChange);
    else if (forward) DoScroll(scLineDown, position_ + SmallChange);
    else if (key == VK_PRIOR) DoScroll(scPageUp, position_ - LargeChange);
    else if (key == VK_NEXT) DoScroll(scPageDown, position_ + LargeChange);
    else if (key == VK_HOME) DoScroll(scTop, min_);
    else if (key == VK_END) DoScroll(scBottom, MaxPosition());
    else return;
    // position_ is read again here, after the step, so the end event carries the position actually
    // reached; clearing key marks it as used.
    DoScroll(scEndScroll, position_);
    key = 0;
}

void TScrollBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || !Enabled()) return;
    const int at = kind_ == sbHorizontal ? x : y;
    int thumbStart = 0, thumbEnd = 0;
    ThumbSpan(thumbStart, thumbEnd);
    if (at >= thumbStart && at < thumbEnd) {
        tracking_ = true;
        // Keeping the distance from the thumb's start to the pointer stops the thumb from jumping
        // when the drag begins.
        grab_ = at - thumbStart;
        trackPosition_ = position_;
        return;
    }
    stepping_ = true;
    if (at < ArrowLength()) DoScroll(scLineUp, position_ - SmallChange);
    else if (at >= Length() - ArrowLength()) DoScroll(scLineDown, position_ + SmallChange);
    else if (at < thumbStart) DoScroll(scPageUp, position_ - LargeChange);
    else DoScroll(scPageDown, position_ + LargeChange);
}

void TScrollBar::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    if (!tracking_) return;
    const int position = PositionAtThumbStart((kind_ == sbHorizontal ? x : y) - grab_);
    // Several pixels can map to one position; comparing with the last tracked value sends scTrack
    // only when it differs.
    if (position == trackPosition_) return;
    trackPosition_ = position;
    DoScroll(scTrack, position);
}

void TScrollBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && tracking_) {
        // The flag is cleared before the events, so a handler that runs now finds the drag over.
        tracking_ = false;
        DoScroll(scPosition, trackPosition_);
        DoScroll(scEndScroll, position_);
    } else if (button == mbLeft && stepping_) {
        stepping_ = false;
        DoScroll(scEndScroll, position_);
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

void TScrollBar::Paint() {
    TCanvas& c = *Canvas();
    const bool horizontal = kind_ == sbHorizontal;
    auto along = [&](int from, int to) {
        return horizontal ? TRect{from, 0, to, Height()} : TRect{0, from, Width(), to};
    };
    c.Brush.Style = bsSolid;
    c.Brush.Color = kTrack;
    c.FillRect(ClientRect());
    // Takes the rectangle by value and returns what remains inside both frames, which is where the
    // arrow is centred.
    auto button = [&](TRect rect) {
        Frame3D(c, rect, SystemColor(22), SystemColor(21), 1);  // COLOR_3DLIGHT, COLOR_3DDKSHADOW
        Frame3D(c, rect, clBtnHighlight, clBtnShadow, 1);
        c.Brush.Color = clBtnFace;
        c.FillRect(rect);
        return rect;
    };
    const int arrow = ArrowLength();
    const TRect arrows[] = {button(along(0, arrow)), button(along(Length() - arrow, Length()))};
    // A small triangle on each arrow button, pointing away from the track.
    c.Pen.Color = Enabled() ? clBtnText : clBtnShadow;
    for (int side = 0; side < 2; ++side) {
        const TRect& r = arrows[side];
        const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
        for (int i = 0; i < 4; ++i) {
            // Each pass draws a line of 2 * i + 1 pixels (1, 3, 5, 7), since LineTo leaves out its
            // end point. The offset runs from -2 to 1 on the first button and from 1 to -2 on the
            // second, which mirrors the triangle.
            const int tip = side == 0 ? -2 + i : 1 - i;
            if (horizontal) {
                c.MoveTo(cx + tip, cy - i);
                c.LineTo(cx + tip, cy + i + 1);
            } else {
                c.MoveTo(cx - i, cy + tip);
                c.LineTo(cx + i + 1, cy + tip);
            }
        }
    }
    // A disabled bar, or one with nowhere to scroll, shows no thumb.
    if (!Enabled() || MaxPosition() == min_) return;
    int thumbStart = 0, thumbEnd = 0;
    ThumbSpan(thumbStart, thumbEnd);
    button(along(thumbStart, thumbEnd));
}
