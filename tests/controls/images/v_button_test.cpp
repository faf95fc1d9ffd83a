/*
 * Drives a button on a headless display and checks its pixels, its size and its mouse handling.
 * The fixture puts the button on a form and keeps its window handle, which the tests use to send
 * messages and read the screen. Picture tests assign a strip, repaint and compare colours, while
 * the menu test looks at the recorded popup and the mouse capture. The display backend is one
 * shared instance, so it is reset after each test.
 */
#include <gtest/gtest.h>

#include "controls/images/v_button.h"
#include "platform/vcl/graphics/image.h"
#include "platform/vcl/forms/menus.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/windows/window_messages.h"
#include "platform/win/windows/window_surface.h"
#include "platform/win/windows/windows_model.h"
#include "support/lparam_point.h"
#include "controls/pure_colors.h"

namespace {

using lparam_point::At;

class VButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 200, 200);
        button = new TVButton(&form);
        button->SetParent(&form);
        window = button->Handle();
    }
    void TearDown() override { HeadlessBackend::Instance().Reset(); }

    // The form is passed as owner, so callers do not free the image.
    TImage* Strip(int width, int height) {
        auto* image = new TImage(&form);
        TBitmap* bitmap = image->Picture()->Bitmap();
        bitmap->SetSize(width, height);
        bitmap->Canvas()->Brush.Color = clRed;
        bitmap->Canvas()->FillRect({0, 0, width, height});
        image->SetBounds(0, 0, width, height);
        return image;
    }
    TColor ScreenAt(int x, int y) {
        HDC dc = GetDC(window);
        TCanvas canvas(dc);
        const TColor c = canvas.Pixel(x, y);
        // Detaches the DC first, because the canvas is destroyed only after ReleaseDC.
        canvas.SetHandle(nullptr);
        ReleaseDC(window, dc);
        return c;
    }
    void Send(UINT msg, WPARAM keys, int x, int y) { SendMessageA(window, msg, keys, At(x, y)); }

    TWinControl form{nullptr};
    TVButton* button = nullptr;
    HWND window = nullptr;
};

TEST_F(VButtonTest, ShowsTheFirstFrameCentred) {
    TImage* strip = Strip(64, 32);
    TBitmap& bitmap = *strip->Picture()->Bitmap();
    bitmap.Canvas()->Brush.Color = kBlue;
    bitmap.Canvas()->FillRect({32, 0, 64, 32});  // the second frame
    // The strip holds two 32 x 32 frames, so a 40 x 40 button leaves (40 - 32) / 2 = 4 pixels on
    // each side and the frame covers 4 to 35.
    button->SetBounds(0, 0, 40, 40);
    button->SetKnobImages(strip);
    button->Repaint();
    EXPECT_EQ(button->FrameArea().Left, 4);
    EXPECT_EQ(button->FrameArea().Top, 4);
    EXPECT_EQ(ScreenAt(4, 4), clRed);
    EXPECT_EQ(ScreenAt(35, 35), clRed);
    EXPECT_NE(ScreenAt(3, 3), clRed);
    EXPECT_NE(ScreenAt(36, 20), clRed);
}

TEST_F(VButtonTest, ANewPenOrBrushRebuildsThePicture) {
    EXPECT_EQ(button->Brush().Color, 15778317);
    EXPECT_EQ(button->Pen().Color, clBlack);
    TImage* strip = Strip(32, 32);
    button->SetKnobImages(strip);
    button->Repaint();
    TCanvas& canvas = *strip->Picture()->Bitmap()->Canvas();
    canvas.Brush.Color = kBlue;
    canvas.FillRect({0, 0, 32, 32});  // unannounced: the shown picture stays
    button->Repaint();
    ASSERT_EQ(ScreenAt(10, 10), clRed);

    TPen pen;
    pen.Color = clWhite;
    // The setter makes the button build its picture from the strip again, which is why the blue
    // painted earlier appears now.
    button->SetPen(pen);
    button->Repaint();
    EXPECT_EQ(button->Pen().Color, clWhite);
    EXPECT_EQ(ScreenAt(10, 10), kBlue);

    canvas.Brush.Color = clRed;
    canvas.FillRect({0, 0, 32, 32});
    TBrush brush;
    brush.Color = clGray;
    button->SetBrush(brush);
    button->Repaint();
    EXPECT_EQ(button->Brush().Color, clGray);
    EXPECT_EQ(ScreenAt(10, 10), clRed);
}

TEST_F(VButtonTest, AutoSizeTakesOneFrame) {
    // Set before the strip, so that assigning the strip does the sizing: 24 x 96 is four 24 x 24
    // frames.
    button->AutoSize = true;
    button->SetKnobImages(Strip(24, 96));
    EXPECT_EQ(button->Width(), 24);
    EXPECT_EQ(button->Height(), 24);
    button->SetKnobImages(nullptr);  // nothing to size to
    EXPECT_EQ(button->Width(), 24);
}

TEST_F(VButtonTest, RightPressShowsTheMenuAndHoldsTheMouseUntilRelease) {
    TPopupMenu menu(nullptr);
    PopupMenuScript script;
    button->PopupMenu = &menu;
    int mouseEvents = 0;
    button->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++mouseEvents; };
    button->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++mouseEvents; };
    button->OnClick = [&](TObject*) { ++mouseEvents; };
    // Keeps the pointer away from the message's (5, 5), which shows that the menu opens at the
    // pointer and not at the click coordinates.
    HeadlessBackend::Instance().WarpPointer(POINT{300, 400});
    Send(WM_RBUTTONDOWN, MK_RBUTTON, 5, 5);
    ASSERT_EQ(script.ShownMenus().size(), 1u);
    EXPECT_EQ(script.ShownMenus()[0].at.X, 300);
    EXPECT_EQ(script.ShownMenus()[0].at.Y, 400);
    EXPECT_EQ(GetCapture(), window);
    EXPECT_TRUE(button->Focused());
    // Neither a move nor a wheel notch may drop the capture; the button release does.
    Send(WM_MOUSEMOVE, MK_RBUTTON, 50, 50);
    SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(GetCapture(), window);
    Send(WM_RBUTTONUP, 0, 50, 50);
    EXPECT_EQ(GetCapture(), nullptr);

    // The left button also captures until its release, but opens no menu, so the count stays at 1.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);
    EXPECT_EQ(script.ShownMenus().size(), 1u);
    EXPECT_EQ(GetCapture(), window);
    Send(WM_LBUTTONUP, 0, 5, 5);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(mouseEvents, 0);
}

}  // namespace
