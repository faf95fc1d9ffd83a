// TKnob's pictures: strip geometry, the slider's track, the back buffer and its redraws.
#include <algorithm>
#include <cmath>

#include "knob.h"
#include "platform/vcl/graphics/image.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/windows/window_surface.h"

namespace {

// Draws the control in three layers of work: track buffers hold the slider's background, the back
// buffer holds the composed picture, and the window receives copies of it. A change of look clears
// prepared_ or backValid_ and waits for Paint, where DrawAll runs ApplyNewImages if needed,
// composes the picture and copies it out. A value change takes the shorter path through
// DrawKnobAtNewPos, which repairs just the moved area of a back buffer that is still valid. An
// area whose Left is INT_MAX counts as not placed, and the drawing steps skip it.
constexpr TColor kAutomatedFrame = 0x00FF00;  // lime

// Truncates toward zero into the int range; not a number gives 0.
int Trunc(double v) {
    if (!(v == v)) return 0;
    // The clamp comes before the cast because converting an out-of-range double to int is
    // undefined.
    return static_cast<int>(std::clamp(std::trunc(v), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// Saturates instead of wrapping: 40000 gives 32767, so a far-off thumb stays on its own side.
int16_t Trunc16(double v) { return static_cast<int16_t>(std::clamp(Trunc(v), INT16_MIN, INT16_MAX)); }

bool Placed(const TRect& r) { return r.Left != INT_MAX; }

HDC DcOf(TBitmap& bitmap) { return bitmap.Canvas()->Handle(); }

// Uses the same coordinates in source and target, so both bitmaps must have the control's size,
// which ApplyNewImages sets. Empty or reversed rectangles are skipped; they occur when the thumb
// sits at or before the start of the control.
void Copy(TBitmap& target, const TRect& r, TBitmap& source) {
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    BitBlt(DcOf(target), r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, DcOf(source), r.Left, r.Top, SRCCOPY);
}

}  // namespace

// Keeps the prepared buffers and geometry; the next DrawAll only composes the picture again.
void TKnob::InvalidateBackBuffer() {
    backValid_ = false;
    Invalidate();
}

// Stronger than InvalidateBackBuffer: the next DrawAll runs ApplyNewImages, which also clears
// backValid_.
void TKnob::Unprepare() {
    prepared_ = false;
    Invalidate();
}

void TKnob::SetPen(const TPen& pen) {
    pen_.Assign(&pen);
    StyleChanged();
    InvalidateBackBuffer();
}

void TKnob::SetBrush(const TBrush& brush) {
    brush_.Assign(&brush);
    StyleChanged();
    InvalidateBackBuffer();
}

void TKnob::ValueChange(TKnobParamID id) {
    // Chosen before the redraw because DrawKnobAtNewPos may only invalidate, and DrawAll then uses
    // frameIndex_ as it stands when the control is already prepared.
    if (id == kpiKnobVal) CalcKnobIndex(knobVal_.GetValue());
    if (id != kpiNone) DrawKnobAtNewPos(true);
}

void TKnob::RedrawParam(TKnobParamID id) {
    if (id != kpiNone) DrawKnobAtNewPos(true);
}

void TKnob::UpdateParamHotTrackVisualization(TKnobParamID id) {
    if (id != kpiKnobVal) return;
    TImage* strip = nullptr;
    switch (knobVal_.State()) {
    case kpsNormal: strip = knobImages_; break;
    case kpsHotTracked: strip = knobVal_.AllowHilightHotTrack() ? knobImagesHotTracked_ : nullptr; break;
    case kpsPressed: strip = knobImagesPressed_; break;
    }
    // A state without a picture, or hot tracking that is not allowed, leaves the current strip
    // showing.
    if (!strip) return;
    currentStrip_ = strip;
    DrawKnobAtNewPos(true);
}

void TKnob::SetStrip(TImage*& slot, TImage* image) {
    if (slot == image) return;
    // The shown strip never outlives its picture: the next preparation picks KnobImages.
    if (currentStrip_ == slot) currentStrip_ = nullptr;
    // Has to follow the test above, which compares currentStrip_ with the old picture still in
    // slot.
    SetImage(slot, image);
    metricsValid_ = false;
    if (image) Unprepare();
}

void TKnob::SetMuteUpdrawImage(TImage* image) {
    if (muteUpdrawImage_ == image) return;
    SetImage(muteUpdrawImage_, image);
    InvalidateBackBuffer();
}

void TKnob::SetDisableUpdrawImage(TImage* image) {
    if (disableUpdrawImage_ == image) return;
    SetImage(disableUpdrawImage_, image);
    InvalidateBackBuffer();
}

void TKnob::SetTrackImage(TImage* image) {
    if (trackImage_ == image) return;
    SetImage(trackImage_, image);
    metricsValid_ = false;
    if (image) Unprepare();
    if (trackImage_ && AutoSize) AdjustSize();
}

void TKnob::SetTrackGeometry(double& field, double value) {
    if (field == value) return;
    field = value;
    // Marks the thumb as not placed; the preparation that follows computes its area from the new
    // geometry.
    knobVal_.Area.Left = INT_MAX;
    Unprepare();
}

void TKnob::SetKind(KINDTYPE value) {
    if (kind_ == value) return;
    kind_ = value;
    CreateBkMergedWithTrackImage(kind_ == knbtpeSlider);
    AdjustSize();
    InvalidateBackBuffer();
}

void TKnob::CreateBkMergedWithTrackImage(bool slider) {
    if (!slider) {
        track1_.reset();
        track2_.reset();
        return;
    }
    if (!track1_) track1_ = std::make_unique<TBitmap>();
    // track2_ is not freed when DualTrackImage is turned off, so the drawing code tests the flag
    // as well as the pointer.
    if (dualTrackImage_ && !track2_) track2_ = std::make_unique<TBitmap>();
}

// The geometry comes from KnobImages alone. DrawFrame cuts the pressed and hot-tracked strips with
// the same rectangles, so those must share its layout.
bool TKnob::CalcKnobMisc() {
    TBitmap* bitmap = StripBitmap(knobImages_);
    if (!bitmap) {
        strip_ = {};
        return false;
    }
    if (metricsValid_) return true;
    strip_ = CalcStripMetrics(bitmap->Width(), bitmap->Height(), knobImagesOrientation_, forcedKnobCount_);
    metricsValid_ = true;
    return true;
}

// Splits the range into equal bins, one per frame. With 4 frames over 0..100 a bin is 25: value 60
// gives 2.4 and frame 2, or 4 - 2.4 = 1.6 and frame 1 when inverted. Value 100 gives 4, which the
// clamp brings back to the last frame, 3.
void TKnob::CalcKnobIndex(double value) {
    const int n = strip_.frameCount;
    if (n == 0) return;
    const double bin = (knobVal_.GetMax() - knobVal_.GetMin()) / n;
    if (bin == 0 || !(bin == bin)) return;
    const double bins = (value - knobVal_.GetMin()) / bin;
    frameIndex_ = std::clamp(Trunc(knobVal_.Inverted() ? n - bins : bins), 0, n - 1);
}

void TKnob::CalcKnobRect() {
    if (kind_ != knbtpeSlider) {
        knobVal_.Area = {0, 0, Width(), Height()};
        return;
    }
    // Integer halves put the odd pixel on the far side: a thumb at 50 with a 21-pixel frame covers
    // 40 up to, not including, 61.
    const int left = thumbX_ - strip_.frameWidth / 2, top = thumbY_ - strip_.frameHeight / 2;
    knobVal_.Area = {left, top, left + strip_.frameWidth, top + strip_.frameHeight};
}

// Turns the value into pixels along the track between its two margins. For a horizontal track 200
// wide from 0, margins of 0.1 and a range of 0..100, the length is 160 and k is 0.625 units per
// pixel, so value 25 lands at 20 + 40 = 60, or at 200 - 60 = 140 when inverted. Any orientation
// other than orHorizontal is handled as vertical.
void TKnob::CalcKnobPosInTrack(double value) {
    const TRect& t = trackVal_.Area;
    if (!Placed(t)) return;
    const double tw = t.Right - t.Left, th = t.Bottom - t.Top;
    const double b = trackBegOffPos_, e = trackEndOffPos_, c = trackCenterPos_;
    const double offset = value - trackVal_.GetMin(), range = trackVal_.GetMax() - trackVal_.GetMin();
    const bool inverted = trackVal_.Inverted();
    if (trackOrientation_ == orHorizontal) {
        const double length = tw - (tw * b + tw * e);
        // Margins that use up the whole track leave no length to divide by; the thumb and its area
        // then stay as they were.
        if (length == 0) return;
        const double k = range / length;
        thumbY_ = Trunc16(t.Top + th * c);
        thumbX_ = Trunc16(inverted ? t.Right - (tw * e + offset / k) : tw * b + t.Left + offset / k);
    } else {
        const double length = th - (th * b + th * e);
        if (length == 0) return;
        const double k = range / length;
        thumbX_ = Trunc16(t.Left + tw * c);
        thumbY_ = Trunc16(inverted ? t.Bottom - (th * e + offset / k) : th * b + t.Top + offset / k);
    }
    CalcKnobRect();
}

// The two parts of a dual picture lie one above the other for a horizontal track and side by side
// otherwise. A 200x40 horizontal picture has part 1 at {0, 20, 200, 40}.
TRect TKnob::TrackPartRect(int part) const {
    TBitmap* bitmap = StripBitmap(trackImage_);
    if (!bitmap) return {};
    const int p = dualTrackImage_ ? 2 : 1;
    if (trackOrientation_ == orHorizontal) {
        const int pw = bitmap->Width(), ph = bitmap->Height() / p;
        return {0, part * ph, pw, (part + 1) * ph};
    }
    const int pw = bitmap->Width() / p, ph = bitmap->Height();
    return {part * pw, 0, (part + 1) * pw, ph};
}

// Edges go negative when the picture is larger than the control, which crops it evenly on both
// sides.
TRect TKnob::CentredTrackRect() const {
    const TRect part = TrackPartRect(0);
    const int pw = part.Right - part.Left, ph = part.Bottom - part.Top;
    return {(Width() - pw) / 2, (Height() - ph) / 2, (Width() + pw) / 2, (Height() + ph) / 2};
}

// The order matters: the strip metrics feed the frame index and the thumb's rectangle, and the
// track area must be set before CalcKnobPosInTrack, which does nothing without it.
void TKnob::ApplyNewImages() {
    if (!currentStrip_) currentStrip_ = knobImages_;
    CreateBkMergedWithTrackImage(kind_ == knbtpeSlider);
    CalcKnobMisc();
    CalcKnobIndex(knobVal_.GetValue());
    const int w = std::max(Width(), 0), h = std::max(Height(), 0);
    trackVal_.Area = {0, 0, w, h};
    for (TBitmap* buffer : {back_.get(), track1_.get(), track2_.get()})
        if (buffer) buffer->SetSize(w, h);
    if (!back_) {
        back_ = std::make_unique<TBitmap>();
        back_->SetSize(w, h);
    }
    if (kind_ == knbtpeSlider) {
        const TRect centred = CentredTrackRect();
        TBitmap* buffers[2] = {track1_.get(), track2_.get()};
        for (int part = 0; part < 2; ++part) {
            if (!buffers[part]) continue;
            TCanvas& c = *buffers[part]->Canvas();
            c.Brush.Color = bkColor_;
            c.Brush.Style = bsSolid;
            // The whole buffer is filled, not just the picture's place, so copying from it can
            // erase a thumb that reaches beyond the track.
            c.FillRect({0, 0, w, h});
            if (trackImage_) DrawImagePart(*buffers[part], centred.Left, centred.Top, *trackImage_, TrackPartRect(part));
        }
        CalcKnobPosInTrack(trackVal_.GetValue());
    } else {
        CalcKnobRect();
    }
    prepared_ = true;
    backValid_ = false;
}

void TKnob::DrawFrame() {
    if (!currentStrip_ || strip_.frameCount == 0) return;
    const TRect& a = knobVal_.Area;
    DrawImagePart(*back_, a.Left, a.Top, *currentStrip_, strip_.FrameRect(frameIndex_));
}

void TKnob::Paint() {
    // A limit of 1 turns off GDI batching for this thread, so each drawing call is carried out at
    // once.
    GdiSetBatchLimit(1);
    DrawAll();
}

void TKnob::DrawAll() {
    // Comparing the sizes catches a resize that did not go through Unprepare.
    if (!prepared_ || !back_ || back_->Width() != Width() || back_->Height() != Height()) ApplyNewImages();
    if (!backValid_) {
        if (kind_ == knbtpeSlider) {
            const TRect all{0, 0, Width(), Height()};
            if (dualTrackImage_ && track2_) {
                const bool horizontal = trackOrientation_ == orHorizontal;
                // The thumb's centre divides the two track parts; the frame drawn afterwards
                // covers the seam.
                Copy(*back_, horizontal ? TRect{0, 0, thumbX_, all.Bottom} : TRect{0, 0, all.Right, thumbY_}, *track1_);
                Copy(*back_, horizontal ? TRect{thumbX_, 0, all.Right, all.Bottom} : TRect{0, thumbY_, all.Right, all.Bottom},
                     *track2_);
            } else if (track1_) {
                Copy(*back_, all, *track1_);
            }
            if (Placed(knobVal_.Area)) DrawFrame();
        } else {
            DrawFrame();
        }
        UpdrawMisc(back_->Canvas());
        backValid_ = true;
    }
    if (HDC dc = Canvas()->Handle())
        BitBlt(dc, 0, 0, Width(), Height(), DcOf(*back_), 0, 0, SRCCOPY);
    else
        UpdrawFromBackBuffer({0, 0, Width(), Height()}, {INT_MAX, 0, 0, 0});
}

void TKnob::FillTrackSpan(const TRect& span) {
    if (trackOrientation_ == orHorizontal) {
        // Clamping keeps both copies inside the span. For a span of 40..80, a thumb at 60 splits
        // it there, while a thumb at 100 fills it all from track1_.
        const int x = std::clamp<int>(thumbX_, span.Left, span.Right);
        Copy(*back_, {span.Left, span.Top, x, span.Bottom}, *track1_);
        Copy(*back_, {x, span.Top, span.Right, span.Bottom}, *track2_);
    } else {
        const int y = std::clamp<int>(thumbY_, span.Top, span.Bottom);
        Copy(*back_, {span.Left, span.Top, span.Right, y}, *track1_);
        Copy(*back_, {span.Left, y, span.Right, span.Bottom}, *track2_);
    }
}

// Repairs the back buffer in place: restores the track where the thumb was, then draws the frame
// at its new position. Without flush the window is left untouched.
void TKnob::DrawKnobAtNewPos(bool flush) {
    // A picture not built yet is built whole by the next paint.
    if (!prepared_ || !backValid_ || !back_) {
        Invalidate();
        return;
    }
    // A knob's area is its client rectangle, placed by the preparation; a thumb moves.
    if (kind_ == knbtpeSlider) CalcKnobRect();
    // Must be copied before CalcKnobPosInTrack overwrites the area, or the old thumb could not be
    // erased.
    const TRect old = knobVal_.Area;
    if (kind_ == knbtpeSlider) CalcKnobPosInTrack(trackVal_.GetValue());
    const TRect now = knobVal_.Area;
    TRect span{INT_MAX, 0, 0, 0};
    if (Placed(old)) {
        // With two parts, the stretch between the old and new thumb changes from one part to the
        // other, so the span covers both positions and everything between them.
        if (dualTrackImage_ && track2_ && trackImage_) {
            const TRect centred = CentredTrackRect();
            if (trackOrientation_ == orHorizontal) {
                span.Left = std::min(old.Left, now.Left);
                span.Right = std::max(old.Right, now.Right);
                const bool across = old.Bottom > old.Top;
                // Widens the span when the thumb is broader than the track: a track at 10..30 with
                // a thumb at 5..35 gives 5..35.
                span.Top = across ? std::min(centred.Top, now.Top) : centred.Top;
                span.Bottom = across ? std::max(centred.Bottom, now.Bottom) : centred.Bottom;
            } else {
                span.Top = std::min(old.Top, now.Top);
                span.Bottom = std::max(old.Bottom, now.Bottom);
                const bool across = old.Right > old.Left;
                span.Left = across ? std::min(centred.Left, now.Left) : centred.Left;
                span.Right = across ? std::max(centred.Right, now.Right) : centred.Right;
            }
            FillTrackSpan(span);
        } else if (track1_) {
            // A single track picture looks the same on both sides of the thumb, so restoring the
            // old rectangle is enough.
            Copy(*back_, old, *track1_);
        }
    }
    if (Placed(now) && now.Right > now.Left && now.Bottom > now.Top) {
        CalcKnobIndex(knobVal_.GetValue());
        DrawFrame();
    }
    if (!flush) return;
    if (UpdrawMisc(nullptr)) UpdrawMisc(back_->Canvas());
    if (Placed(span))
        UpdrawFromBackBuffer(span, {INT_MAX, 0, 0, 0});
    else
        UpdrawFromBackBuffer(now, old);
}

// Reports whether the focus rectangle, a mute or disable picture, or the automation frame applies;
// it draws them only when given a canvas. The overlay pictures go to back_ directly, so the canvas
// passed must be that of back_.
bool TKnob::UpdrawMisc(TCanvas* canvas) {
    bool any = false;
    if (needFocusRect_ && Focused()) {
        any = true;
        if (canvas) {
            canvas->Pen.Color = clGray;
            canvas->Brush.Color = clGray;
            canvas->DrawFocusRect({0, 0, Width(), Height()});
        }
    }
    auto overlay = [&](TImage* image, KNOBSTATETYPE state) {
        if (!image) return;
        const TRect& k = knobVal_.Area;
        if (knobVal_.StateType() == state && Placed(k) && k.Right > k.Left && k.Bottom > k.Top) {
            any = true;
            // Centres the picture on the knob, whereas the track's overlay starts at its top left
            // corner.
            const int x = (k.Left + k.Right) / 2 - image->Width() / 2, y = (k.Top + k.Bottom - image->Height()) / 2;
            if (canvas) DrawImagePart(*back_, x, y, *image, {0, 0, image->Width(), image->Height()});
        }
        const TRect& t = trackVal_.Area;
        if (trackVal_.StateType() == state && Placed(t)) {
            any = true;
            if (canvas) DrawImagePart(*back_, t.Left, t.Top, *image, {0, 0, image->Width(), image->Height()});
        }
    };
    overlay(muteUpdrawImage_, knobMuted);
    overlay(disableUpdrawImage_, knobDisabled);
    if (knobVal_.GetAutomated() || trackVal_.GetAutomated()) {
        any = true;
        if (canvas) {
            canvas->Pen.Color = kAutomatedFrame;
            // A clear brush keeps Rectangle from filling over the picture; the solid style is put
            // back for later drawing.
            canvas->Brush.Style = bsClear;
            canvas->Rectangle(1, 1, Width() - 1, Height() - 1);
            canvas->Brush.Style = bsSolid;
        }
    }
    return any;
}

// Paints straight to the window, outside a paint message. Callers pass the new area as a and the
// old one as b, and b is copied first; an area that is not placed is skipped.
void TKnob::UpdrawFromBackBuffer(const TRect& a, const TRect& b) {
    if (!HandleAllocated() || !back_) return;
    HDC dc = GetDC(Handle());
    for (const TRect* r : {&b, &a})
        if (Placed(*r))
            BitBlt(dc, r->Left, r->Top, r->Right - r->Left, r->Bottom - r->Top, DcOf(*back_), r->Left, r->Top, SRCCOPY);
    ReleaseDC(Handle(), dc);
}

void TKnob::AdjustSize() {
    if (kind_ == knbtpeSlider) {
        if (!trackImage_) return;
        int w = trackImage_->Width(), h = trackImage_->Height();
        // Halves the side along which the two parts are laid out: a 200x40 horizontal dual picture
        // gives a 200x20 control.
        if (dualTrackImage_) (trackOrientation_ == orHorizontal ? h : w) /= 2;
        SetBounds(Left(), Top(), w, h);
    } else if (CalcKnobMisc()) {
        SetBounds(Left(), Top(), strip_.frameWidth, strip_.frameHeight);
    }
}

// A press on a check box shows the next frame, and after the last one the first again.
void TKnob::StepCheckBox() {
    // Refreshes the frame count first, since a press may follow a layout change that has not been
    // painted yet.
    CalcKnobMisc();
    const double min = knobVal_.GetMin(), max = knobVal_.GetMax();
    if (strip_.frameCount < 2) return;
    // Spreads the frames so that the first sits on the minimum and the last on the maximum. With 3
    // frames over 0..2 the step is 1: from 1 the next value is 2, and from 2 it is 3, above 2.5,
    // so it returns to 0. Fewer than two frames would make the divisor zero or negative.
    const double step = (max - min) / (strip_.frameCount - 1);
    const double next = knobVal_.GetValue() + step;
    // Half a step of slack absorbs rounding in the sum.
    knobVal_.SetValue(next > max + step / 2 ? min : next);
}
