/*
 * Runs a knob and a slider inside the editor host on an X server and compares what the server
 * displays with what the controls report. Input goes out through XTest on the test's own
 * connection and reaches the controls when the host's Idle runs, so the tests wait in ServeUntil
 * and do not check at once. Colours are the measuring tool: a distinct one per knob frame, and
 * red, blue and yellow for the slider's parts. Control coordinates are turned into screen
 * coordinates before they are used on the server.
 */
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "controls/knobs/knob.h"
#include "platform/vcl/graphics/image.h"
#include "platform/win/input/user_input.h"
#include "platform/x11/x11_editor_host.h"
#include "support/x11_test_display.h"

namespace {

constexpr TColor kBlue = 0xFF0000;
constexpr TColor kYellow = 0x00FFFF;
constexpr int kFrames = 10;

// A TColor (0x00BBGGRR) as a pixel of a 24-bit X visual (0xRRGGBB).
unsigned long XPixelOf(TColor c) {
    // Swaps the red and blue bytes and leaves green in place: kBlue, 0xFF0000, becomes 0x0000FF.
    const auto v = static_cast<unsigned long>(c);
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

// Green rises by 25 and red falls by 20 per frame, which keeps both within a byte up to frame 9.
// Frame 5 has green 125 and red 155, giving 0x407D9B.
TColor FrameColour(int i) { return static_cast<TColor>(0x400000 | ((i * 25) << 8) | (255 - i * 20)); }

// A rotary knob and a dual-track slider on a form that the editor host shows on a real X
// server; the test's own connection moves the pointer and presses the left button through
// XTest and reads the result back from the server's pixels.
class X11Knob : public ::testing::Test {
protected:
    void SetUp() override {
        OPEN_XTEST_DISPLAY(display_);
        form_.SetBounds(0, 0, 300, 200);

        // Ten 20 x 20 frames stacked, each its own colour.
        knob_ = new TKnob(&form_);
        knob_->SetParent(&form_);
        knob_->SetBounds(20, 20, 20, 20);
        TImage* strip = Picture(20, 20 * kFrames, FrameColour(0));
        for (int i = 1; i < kFrames; ++i) Fill(*strip->Picture()->Bitmap(), {0, 20 * i, 20, 20 * (i + 1)}, FrameColour(i));
        knob_->SetKnobImages(strip);
        knob_->NeedHindWindow = false;
        knob_->KnobVal()->ShiftStateToChange = ssLeft;
        knob_->KnobVal()->UpdateValue(50);

        // A 90 x 12 horizontal slider: red track before the thumb, blue after, a yellow thumb.
        slider_ = new TKnob(&form_);
        slider_->SetParent(&form_);
        slider_->SetBounds(100, 100, 90, 12);
        slider_->SetKind(knbtpeSlider);
        slider_->SetTrackOrientation(orHorizontal);
        slider_->SetDualTrackImage(true);
        // The picture is twice the slider's height: the upper 12 rows are the part before the
        // thumb, the lower 12 the part after it.
        TImage* track = Picture(90, 24, clRed);
        Fill(*track->Picture()->Bitmap(), {0, 12, 90, 24}, kBlue);
        slider_->SetTrackImage(track);
        slider_->SetKnobImages(Picture(10, 10, kYellow));
        // 0.07 of 90 pixels keeps 6.3 pixels free at each end, so the value range spans about 77
        // pixels.
        slider_->SetTrackBegOffPos(0.07);
        slider_->SetTrackEndOffPos(0.07);
        slider_->NeedHindWindow = false;
        slider_->TrackVal()->ShiftStateToChange = ssLeft;
        slider_->TrackVal()->MouseXYDependency = mdX;
        slider_->TrackVal()->SetMax(1);
        slider_->TrackVal()->SetStep(0.01);
        slider_->TrackVal()->UpdateValue(0.2);

        std::string error;
        host_ = X11EditorHost::Open(0, form_.Handle(), error);
        ASSERT_TRUE(host_) << error;
        host_->Idle();
    }
    // The host goes first, while the form whose window it shows still exists. The display may be
    // null, since GoogleTest runs TearDown even when SetUp stopped early.
    void TearDown() override {
        host_.reset();
        if (display_) XCloseDisplay(display_);
    }

    // The form owns the image and frees it. It gets no parent, so it acts as a source of pixels
    // and does not appear on the form.
    TImage* Picture(int width, int height, TColor colour) {
        auto* image = new TImage(&form_);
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
    POINT Screen(TKnob* control, int x, int y) {
        POINT p{x, y};
        ClientToScreen(control->Handle(), &p);
        return p;
    }
    void MoveTo(TKnob* control, int x, int y) {
        const POINT p = Screen(control, x, y);
        // Screen -1 means the one the pointer is on. The request has no reply to wait for, so
        // without the flush it could stay in Xlib's buffer while the test polls.
        XTestFakeMotionEvent(display_, -1, p.x, p.y, CurrentTime);
        XFlush(display_);
    }
    void Button(bool down) {
        XTestFakeButtonEvent(display_, 1, down ? True : False, CurrentTime);
        XFlush(display_);
    }
    // Serves the editor until done holds, for at most two seconds.
    bool ServeUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 200; ++i) {
            // Idle comes before the check, so done sees the effect of events that have just
            // arrived.
            host_->Idle();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // The screen's pixel at a point of a control.
    unsigned long ShownPixel(TKnob* control, int x, int y) {
        const POINT p = Screen(control, x, y);
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), p.x, p.y, 1, 1, AllPlanes, ZPixmap);
        // A failed read returns 0, black, which matches none of the colours the tests wait for, so
        // the polling simply goes on.
        if (!image) return 0;
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    }
    // The middle of the yellow columns on the slider's middle row, as the server shows it;
    // -1 without any.
    int ShownThumbCentre() {
        const POINT p = Screen(slider_, 0, 6);
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), p.x, p.y, 90, 1, AllPlanes, ZPixmap);
        if (!image) return -1;
        int first = -1, last = -1;
        for (int x = 0; x < 90; ++x) {
            if ((XGetPixel(image, x, 0) & 0xFFFFFF) != XPixelOf(kYellow)) continue;
            if (first < 0) first = x;
            last = x;
        }
        XDestroyImage(image);
        // The added 1 turns the last column into an exclusive end: a thumb on columns 17 to 26
        // gives (17 + 26 + 1) / 2 = 22.
        return first < 0 ? -1 : (first + last + 1) / 2;
    }

    Display* display_ = nullptr;
    TWinControl form_{nullptr};
    TKnob* knob_ = nullptr;    // owned by the form
    TKnob* slider_ = nullptr;  // owned by the form
    std::unique_ptr<X11EditorHost> host_;
};

TEST_F(X11Knob, ADragTurnsTheKnobToAnotherFrameOnTheScreen) {
    ASSERT_TRUE(ServeUntil([&] { return ShownPixel(knob_, 10, 10) == XPixelOf(FrameColour(5)); }))
        << "the middle value shows the sixth frame";
    MoveTo(knob_, 10, 10);
    Button(true);
    // The knob is 20 pixels tall, so y = 60 lies 40 below its edge and drives the value to one end
    // of the range.
    MoveTo(knob_, 10, 60);
    const bool turned = ServeUntil([&] { return knob_->FrameIndex() != 5; });
    // Released before the assertion, which leaves the test on failure and would otherwise skip the
    // release and leave the server's button down.
    Button(false);
    ASSERT_TRUE(turned) << "value " << knob_->KnobVal()->GetValue();
    const int frame = knob_->FrameIndex();
    EXPECT_TRUE(frame == 0 || frame == kFrames - 1) << "a drag past the edge reaches an end: " << frame;
    EXPECT_TRUE(ServeUntil([&] { return ShownPixel(knob_, 10, 10) == XPixelOf(FrameColour(frame)); }))
        << "the screen shows frame " << frame;
}

TEST_F(X11Knob, ADragMovesTheSliderThumbOnTheScreen) {
    ASSERT_TRUE(ServeUntil([&] { return ShownThumbCentre() == slider_->ThumbCentre().X; }));
    const int before = slider_->ThumbCentre().X;
    // At value 0.2 the thumb sits near x = 22, so this presses the bare track to its right; the
    // thumb then has to travel well over 20 pixels.
    MoveTo(slider_, 40, 6);
    Button(true);
    MoveTo(slider_, 70, 6);
    const bool moved = ServeUntil([&] { return slider_->ThumbCentre().X > before + 20; });
    Button(false);
    ASSERT_TRUE(moved) << "value " << slider_->TrackVal()->GetValue();
    const int centre = slider_->ThumbCentre().X;
    EXPECT_TRUE(ServeUntil([&] { return ShownThumbCentre() == centre; })) << "shown " << ShownThumbCentre() << ", expected " << centre;
    EXPECT_EQ(ShownPixel(slider_, 2, 6), XPixelOf(clRed)) << "the first part shows before the thumb";
    EXPECT_EQ(ShownPixel(slider_, 87, 6), XPixelOf(kBlue)) << "the second part shows after it";
}

}  // namespace
