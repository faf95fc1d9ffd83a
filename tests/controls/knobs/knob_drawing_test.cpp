/*
 * Checks a knob control by painting it on a headless display and reading back its pixels and
 * computed geometry. The fixture creates the control on a form, and its helpers build solid-colour
 * pictures, copy the control's pixels and force a rebuild. Tests change values or properties, or
 * send mouse messages, and expect the screen to follow. Some compare the picture after a value
 * change with a full rebuild, so partial redraws have to match complete ones. The slider tests
 * share one setup, and their expected positions depend on its numbers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "controls/knobs/knob.h"
#include "platform/vcl/graphics/image.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/windows/window_messages.h"
#include "platform/win/windows/window_surface.h"
#include "support/lparam_point.h"
#include "controls/pure_colors.h"

namespace {

constexpr TColor kFuchsia = 0xFF00FF;
constexpr UINT kReloadImages = WM_USER + 100;

using lparam_point::At;

class KnobDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 200, 200);
        knob = new TKnob(&form);
        knob->SetParent(&form);
        // Called for its side effect: a VCL control creates its window when the handle is first
        // requested.
        knob->Handle();
    }
    void TearDown() override { HeadlessBackend::Instance().Reset(); }

    // An image of the given size filled with one colour.
    TImage* Picture(int width, int height, TColor colour) {
        auto* image = new TImage(&form);
        TBitmap* bitmap = image->Picture()->Bitmap();
        bitmap->SetSize(width, height);
        Fill(*bitmap, {0, 0, width, height}, colour);
        image->SetBounds(0, 0, width, height);
        return image;
    }
    static void Fill(TBitmap& bitmap, const TRect& r, TColor colour) {
        bitmap.Canvas()->Brush.Color = colour;
        bitmap.Canvas()->FillRect(r);
    }
    // The control's pixels as shown on the screen.
    std::vector<TColor> Screen() {
        // Pixels are stored row by row, the layout ScreenAt relies on: in a control 90 wide, (1,
        // 1) is element 91.
        std::vector<TColor> pixels;
        HDC dc = GetDC(knob->Handle());
        TCanvas canvas(dc);
        for (int y = 0; y < knob->Height(); ++y)
            for (int x = 0; x < knob->Width(); ++x) pixels.push_back(canvas.Pixel(x, y));
        canvas.SetHandle(nullptr);
        ReleaseDC(knob->Handle(), dc);
        return pixels;
    }
    TColor ScreenAt(int x, int y) { return Screen()[static_cast<size_t>(y * knob->Width() + x)]; }
    // The same control rebuilt from nothing and painted whole.
    std::vector<TColor> FullRedraw() {
        SendMessageA(knob->Handle(), kReloadImages, 0, 0);
        knob->Repaint();
        return Screen();
    }

    // A 90 x 12 horizontal slider over a track of two parts (red, then blue) with a
    // 10 x 10 yellow thumb whose fuchsia corner is transparent; TrackVal runs 0..1.
    void MakeDualSlider() {
        knob->SetBounds(0, 0, 90, 12);
        knob->SetKind(knbtpeSlider);
        knob->SetTrackOrientation(orHorizontal);
        knob->SetDualTrackImage(true);
        knob->SetBkColor(clBlack);
        // A dual track stacks its two parts, so the bitmap is 24 high for a control of 12 rows.
        TImage* track = Picture(90, 24, clRed);
        Fill(*track->Picture()->Bitmap(), {0, 12, 90, 24}, kBlue);
        knob->SetTrackImage(track);
        TImage* thumb = Picture(10, 10, kYellow);
        thumb->Picture()->Bitmap()->Canvas()->SetPixel(0, 0, kFuchsia);
        thumb->Picture()->Bitmap()->TransparentColor = kFuchsia;
        thumb->SetTransparent(true);
        knob->SetKnobImages(thumb);
        // On 90 pixels an offset of 0.07 is 6.3, so the thumb centre is expected to run from 6 to
        // 83 (83.7 without its fraction).
        knob->SetTrackBegOffPos(0.07);
        knob->SetTrackEndOffPos(0.07);
        knob->TrackVal()->SetMax(1);
        knob->TrackVal()->SetStep(0.01);
        knob->Repaint();
    }

    TWinControl form{nullptr};
    TKnob* knob = nullptr;
};

TEST_F(KnobDrawingTest, StripGeometryFollowsOrientationAndForcedCount) {
    struct Case {
        int w, h;
        ORIENTATION orientation;
        int16_t forced;
        int frameW, frameH, count;
    };
    // A forced count of 0 leaves the count to the control, which then uses square frames as large
    // as the strip is across: 100 x 20 gives five, and 10 x 5 gives 5 / 10 = 0. With orAuto the
    // forced 5 has no effect, while with orVertical it makes frames 320 / 5 = 64 high.
    const Case cases[] = {
        {32, 320, orAuto, 0, 32, 32, 10},      {32, 320, orAuto, 5, 32, 32, 10},
        {320, 32, orAuto, 0, 32, 32, 10},      {32, 320, orVertical, 5, 32, 64, 5},
        {100, 20, orHorizontal, 4, 25, 20, 4}, {100, 20, orHorizontal, 0, 20, 20, 5},
        {10, 5, orVertical, 0, 10, 10, 0},  // smaller than one frame
    };
    for (const Case& c : cases) {
        knob->SetKnobImages(Picture(c.w, c.h, clRed));
        knob->SetKnobImagesOrientation(c.orientation);
        knob->SetForcedKnobCount(c.forced);
        // Succeeds even when the count comes out as 0; the missing strip tested below makes it
        // return false.
        ASSERT_TRUE(knob->CalcKnobMisc());
        EXPECT_EQ(knob->FrameWidth(), c.frameW) << c.w << "x" << c.h << " forced " << c.forced;
        EXPECT_EQ(knob->FrameHeight(), c.frameH) << c.w << "x" << c.h << " forced " << c.forced;
        EXPECT_EQ(knob->FrameCount(), c.count) << c.w << "x" << c.h << " forced " << c.forced;
    }
    knob->SetKnobImages(nullptr);
    EXPECT_FALSE(knob->CalcKnobMisc());
    EXPECT_EQ(knob->FrameCount(), 0);
}

TEST_F(KnobDrawingTest, ValueSelectsFrameAndTheFrameIsShown) {
    TImage* strip = Picture(32, 320, clBlack);
    // Gives each frame its own colour, i * 20, so one pixel tells which frame is shown.
    for (int i = 0; i < 10; ++i) Fill(*strip->Picture()->Bitmap(), {0, i * 32, 32, (i + 1) * 32}, static_cast<TColor>(i * 20));
    knob->SetKnobImages(strip);
    knob->SetBounds(0, 0, 32, 32);
    ASSERT_TRUE(knob->CalcKnobMisc());
    // Ten frames over 0 to 100 make ten units per frame, so 9.99 is still frame 0 and 10 is frame
    // 1. The value 100 would give frame 10 and is held at 9, as is 250. Inverted, 10 counts as 90
    // and lands on frame 9.
    const struct {
        double value;
        bool inverted;
        int index;
    } cases[] = {{0, false, 0}, {9.99, false, 0}, {10, false, 1}, {100, false, 9}, {250, false, 9},
                 {100, true, 0},  {0, true, 9},      {10, true, 9}};
    for (const auto& c : cases) {
        knob->KnobVal()->SetInverted(c.inverted);
        knob->CalcKnobIndex(c.value);
        EXPECT_EQ(knob->FrameIndex(), c.index) << c.value << (c.inverted ? " inverted" : "");
    }
    knob->KnobVal()->SetInverted(false);
    knob->KnobVal()->SetMax(0);  // an empty range keeps the frame
    knob->CalcKnobIndex(50);
    // The 9 is left over from the last row of the table.
    EXPECT_EQ(knob->FrameIndex(), 9);
    knob->KnobVal()->SetMax(100);

    knob->Repaint();
    // No Repaint follows, so the setter alone has to bring frame 5 to the screen.
    knob->KnobVal()->SetValue(55);
    EXPECT_EQ(ScreenAt(16, 16), static_cast<TColor>(5 * 20));
    EXPECT_EQ(Screen(), FullRedraw());
}

TEST_F(KnobDrawingTest, ThumbCentresOnAHorizontalTrack) {
    MakeDualSlider();
    knob->CalcKnobPosInTrack(0);
    EXPECT_EQ(knob->ThumbCentre().X, 6);
    EXPECT_EQ(knob->ThumbCentre().Y, 6);
    knob->CalcKnobPosInTrack(1);
    EXPECT_EQ(knob->ThumbCentre().X, 83);
    // The thumb is 10 wide around its centre: 83 - 5 = 78 and 83 + 5 = 88.
    EXPECT_EQ(knob->KnobVal()->Area.Left, 78);
    EXPECT_EQ(knob->KnobVal()->Area.Right, 88);
    knob->TrackVal()->SetInverted(true);
    knob->CalcKnobPosInTrack(1);
    EXPECT_EQ(knob->ThumbCentre().X, 6);

    // Degenerate ranges and tracks draw without faults.
    knob->TrackVal()->SetMax(0);
    knob->TrackVal()->SetValue(0.5);
    // Offsets of 0.07 and 0.93 add up to the whole track and leave the thumb no room to travel, so
    // even a value far beyond the int range must end at the start offset, 6.
    knob->SetTrackEndOffPos(0.93);
    knob->CalcKnobPosInTrack(1e300);
    knob->Repaint();
    EXPECT_EQ(knob->ThumbCentre().X, 6);
}

TEST_F(KnobDrawingTest, DualTrackShowsEachPartOnItsSideAfterEveryChange) {
    MakeDualSlider();
    // The values jump up and down and touch both ends, so the boundary between the two colours
    // moves in both directions.
    for (double value : {0.5, 0.2, 0.9, 0.0, 1.0, 0.3}) {
        knob->TrackVal()->SetValue(value);
        const int cx = knob->ThumbCentre().X;
        // Copied before FullRedraw repaints the control, so the last check of the loop sets the
        // result of SetValue against a rebuild.
        const std::vector<TColor> shown = Screen();
        // Row 0 lies above the thumb, which is 10 high around y 6 and starts at row 1, so just the
        // track's colours appear here.
        for (int x = 0; x < 90; ++x)
            ASSERT_EQ(shown[static_cast<size_t>(x)], x < cx ? clRed : kBlue) << "value " << value << " x " << x;
        const TRect& a = knob->KnobVal()->Area;
        EXPECT_EQ(ScreenAt(a.Left + 5, a.Top + 5), kYellow);
        // The thumb's transparent corner shows the track behind it.
        EXPECT_EQ(ScreenAt(a.Left, a.Top), a.Left < cx ? clRed : kBlue) << value;
        EXPECT_EQ(shown, FullRedraw()) << "value " << value;
    }
}

TEST_F(KnobDrawingTest, AutoSizeTakesHalfADualTrackOrOneFrame) {
    knob->AutoSize = true;
    knob->SetKind(knbtpeSlider);
    knob->SetDualTrackImage(true);
    knob->SetTrackOrientation(orHorizontal);
    knob->SetTrackImage(Picture(90, 24, clRed));
    EXPECT_EQ(knob->Width(), 90);
    EXPECT_EQ(knob->Height(), 12);

    knob->SetKnobImages(Picture(20, 60, clRed));
    // The strip was assigned while the control was a slider, so the change of kind has to resize
    // it to one 20 x 20 frame.
    knob->SetKind(knbtpeKnob);
    EXPECT_EQ(knob->Width(), 20);
    EXPECT_EQ(knob->Height(), 20);
}

TEST_F(KnobDrawingTest, AutomationShowsALimeFrameOnePixelInside) {
    MakeDualSlider();
    knob->TrackVal()->SetValue(0.5);
    EXPECT_NE(ScreenAt(1, 1), kLime);
    knob->TrackVal()->SetAutomated(true);
    const std::vector<TColor> shown = FullRedraw();
    // The control spans 0 to 89 by 0 to 11, so (1, 1) and (88, 10) are opposite corners of the
    // lime frame, and the outermost pixels keep the track's colours.
    EXPECT_EQ(ScreenAt(1, 1), kLime);
    EXPECT_EQ(ScreenAt(88, 10), kLime);
    EXPECT_EQ(ScreenAt(0, 0), clRed);
    EXPECT_EQ(ScreenAt(89, 11), kBlue);
    knob->TrackVal()->SetValue(0.8);  // the frame stays through an incremental redraw
    EXPECT_EQ(ScreenAt(1, 1), kLime);
    EXPECT_EQ(Screen(), FullRedraw());
}

TEST_F(KnobDrawingTest, FocusDrawsAFrameOnlyWhenAsked) {
    MakeDualSlider();
    const std::vector<TColor> unfocused = Screen();
    knob->SetFocus();
    knob->Repaint();
    EXPECT_NE(Screen(), unfocused);
    // The control is not told to give up the focus; turning this switch off is enough to remove
    // the frame.
    knob->SetNeedFocusRect(false);
    knob->Repaint();
    EXPECT_EQ(Screen(), unfocused);
}

TEST_F(KnobDrawingTest, ANewPenOrBrushRebuildsTheTrack) {
    EXPECT_EQ(knob->Brush().Color, 15778317);
    EXPECT_EQ(knob->Pen().Color, clBlack);
    MakeDualSlider();
    knob->TrackVal()->SetValue(0.5);
    TBitmap& track = *knob->TrackImage()->Picture()->Bitmap();
    Fill(track, {0, 0, 90, 24}, kLime);  // unannounced: the shown track stays
    knob->Repaint();
    ASSERT_EQ(ScreenAt(0, 0), clRed);

    TPen pen;
    pen.Width = 3;
    // The new width is not looked for on screen. The lime shows that the setter made the control
    // read the track bitmap again.
    knob->SetPen(pen);
    knob->Repaint();
    EXPECT_EQ(knob->Pen().Width, 3);
    EXPECT_EQ(ScreenAt(0, 0), kLime);

    Fill(track, {0, 0, 90, 24}, kYellow);
    TBrush brush;
    brush.Style = bsClear;
    knob->SetBrush(brush);
    knob->Repaint();
    EXPECT_EQ(knob->Brush().Style, bsClear);
    EXPECT_EQ(ScreenAt(0, 0), kYellow);
}

TEST_F(KnobDrawingTest, CheckBoxPressesStepThroughTheFramesAndBack) {
    knob->SetKind(knbtpeCheckBox);
    knob->SetBounds(0, 0, 20, 20);
    knob->SetKnobImages(Picture(20, 60, clRed));
    knob->KnobVal()->ShiftStateToChange = ssLeft;
    knob->Repaint();
    std::vector<double> values;
    // Three frames split 0 to 100 into steps of 100 / (3 - 1) = 50. After 100 the value wraps to 0
    // instead of walking back down, so four presses give 50, 100, 0, 50.
    for (int press = 0; press < 4; ++press) {
        SendMessageA(knob->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
        SendMessageA(knob->Handle(), WM_LBUTTONUP, 0, At(5, 5));
        values.push_back(knob->KnobVal()->GetValue());
    }
    EXPECT_EQ(values, (std::vector<double>{50, 100, 0, 50}));
    // Windows can report the second press of a fast pair as a double click, so this message has to
    // step like a plain press: 50 becomes 100.
    SendMessageA(knob->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, At(5, 5));
    SendMessageA(knob->Handle(), WM_LBUTTONUP, 0, At(5, 5));
    EXPECT_EQ(knob->KnobVal()->GetValue(), 100);

    knob->SetKnobImages(Picture(20, 20, clRed));  // one frame: nothing to step through
    SendMessageA(knob->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    SendMessageA(knob->Handle(), WM_LBUTTONUP, 0, At(5, 5));
    EXPECT_EQ(knob->KnobVal()->GetValue(), 100);
}

TEST_F(KnobDrawingTest, HoverShowsTheHotStripWhenAllowed) {
    knob->SetBounds(0, 0, 20, 20);
    knob->SetKnobImages(Picture(20, 20, clRed));
    knob->SetKnobImagesHotTracked(Picture(20, 20, kBlue));
    knob->Repaint();
    EXPECT_EQ(ScreenAt(10, 10), clRed);
    SendMessageA(knob->Handle(), WM_MOUSEMOVE, 0, At(5, 5));
    EXPECT_EQ(ScreenAt(10, 10), kBlue);
    // The point is outside the 20 x 20 control, and its coordinates alone end the hover; no leave
    // message is sent.
    SendMessageA(knob->Handle(), WM_MOUSEMOVE, 0, At(150, 150));
    EXPECT_EQ(ScreenAt(10, 10), clRed);
    knob->KnobVal()->SetAllowHilightHotTrack(false);
    SendMessageA(knob->Handle(), WM_MOUSEMOVE, 0, At(5, 5));
    EXPECT_EQ(ScreenAt(10, 10), clRed);
}

TEST_F(KnobDrawingTest, MuteAndDisablePicturesCoverTheirHolders) {
    knob->SetBounds(0, 0, 20, 20);
    knob->SetKnobImages(Picture(20, 20, clRed));
    knob->SetMuteUpdrawImage(Picture(4, 4, clGreen));
    knob->SetDisableUpdrawImage(Picture(3, 3, kBlue));
    knob->Repaint();
    EXPECT_EQ(ScreenAt(8, 8), clRed);
    // The 4 x 4 picture is centred on the knob: (20 - 4) / 2 = 8, so it covers 8 to 11 and pixel
    // 12 stays red.
    knob->KnobVal()->SetStateType(knobMuted);
    knob->Repaint();
    EXPECT_EQ(ScreenAt(8, 8), clGreen);
    EXPECT_EQ(ScreenAt(11, 11), clGreen);
    EXPECT_EQ(ScreenAt(12, 12), clRed);
    EXPECT_EQ(ScreenAt(0, 0), clRed);
    knob->TrackVal()->SetStateType(knobDisabled);  // at the track area's corner
    knob->Repaint();
    EXPECT_EQ(ScreenAt(0, 0), kBlue);
    EXPECT_EQ(ScreenAt(2, 2), kBlue);
    EXPECT_EQ(ScreenAt(3, 3), clRed);
}

}  // namespace
