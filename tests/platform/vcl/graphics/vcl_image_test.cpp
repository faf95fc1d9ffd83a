/*
 * Checks icons, image lists, the image control and the hint window, mostly by drawing them on a
 * bitmap or a window and reading pixels back. Pixels from a TCanvas are TColor, 0x00BBGGRR, while
 * those from a window surface are 0x00RRGGBB, so blue is 0xFF0000 in the one and 0x0000FF in the
 * other. The window tests pump messages before they read the surface, so that pending painting is
 * done.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/controls/hint_window.h"
#include "platform/vcl/graphics/icon.h"
#include "platform/vcl/graphics/image.h"
#include "platform/vcl/graphics/image_list.h"
#include "platform/win/windows/window_surface.h"
#include "support/icon_file.h"

namespace {

constexpr uint32_t kRed = 0xFF0000;    // surface pixels: 0x00RRGGBB
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;

// A 2 x 2 icon: red, green / blue, and one pixel left out by the mask.
TIcon MakeIcon() {
    TIcon icon;
    const auto bytes = testing_support::MakeIconFile(2, 2, {kRed, kGreen, kBlue, 0}, {0, 0, 0, 1});
    icon.LoadFromBytes(bytes.data(), bytes.size());
    return icon;
}

TEST(VclIcon, ReadsColoursAndMaskAndRefusesBadFilesKeepingItsPicture) {
    TIcon icon = MakeIcon();
    ASSERT_EQ(icon.Width(), 2);
    ASSERT_EQ(icon.Height(), 2);
    EXPECT_EQ(icon.PixelAt(0, 0), clRed);
    EXPECT_EQ(icon.PixelAt(1, 0), static_cast<TColor>(0x00FF00));
    EXPECT_EQ(icon.PixelAt(0, 1), static_cast<TColor>(0xFF0000));
    EXPECT_FALSE(icon.TransparentAt(0, 1));
    EXPECT_TRUE(icon.TransparentAt(1, 1));

    const auto good = testing_support::MakeIconFile(2, 2, {kRed, kGreen, kBlue, 0}, {0, 0, 0, 1});
    // No bytes at all, then a header that announces one picture but has no entry for it.
    std::vector<std::vector<uint8_t>> bad = {{}, {0, 0, 1, 0, 1, 0}};
    bad.emplace_back(good.begin(), good.begin() + 30);  // cut inside the picture
    auto farOffset = good;
    farOffset[18] = 0xFF;  // the picture's offset points past the end
    bad.push_back(farOffset);
    auto huge = good;
    // This is the second byte of the 32-bit width: 2 becomes 0x7F02 = 32514.
    huge[22 + 5] = 0x7F;  // width far beyond an icon's
    bad.push_back(huge);
    for (const auto& bytes : bad) {
        EXPECT_THROW(icon.LoadFromBytes(bytes.data(), bytes.size()), EInvalidGraphic);
        EXPECT_EQ(icon.Width(), 2);
        EXPECT_EQ(icon.PixelAt(1, 0), static_cast<TColor>(0x00FF00));
    }
}

TEST(VclImageList, AddLeavesOutWhiteMaskPixelsAndDrawsDisabledEmbossed) {
    TImageList list(nullptr);
    list.SetSize(2, 2);
    TBitmap picture;
    picture.SetSize(2, 2);
    picture.Canvas()->SetPixel(0, 0, clRed);
    picture.Canvas()->SetPixel(1, 1, clBlack);
    // The picture serves as its own mask: red and black are kept, white is left out.
    EXPECT_EQ(list.Add(&picture, &picture), 0);
    EXPECT_EQ(list.Add(nullptr, nullptr), -1);
    TIcon icon = MakeIcon();
    EXPECT_EQ(list.AddIcon(&icon), 1);
    EXPECT_EQ(list.Count(), 2);

    TBitmap target;
    target.SetSize(4, 4);
    target.Canvas()->Brush.Color = clSilver;
    target.Canvas()->FillRect({0, 0, 4, 4});
    list.Draw(target.Canvas(), 0, 0, 0);
    list.Draw(target.Canvas(), 0, 0, 7);  // no such picture: nothing
    EXPECT_EQ(target.Canvas()->Pixel(0, 0), clRed);
    EXPECT_EQ(target.Canvas()->Pixel(1, 0), clSilver);  // white in the mask: left out
    EXPECT_EQ(target.Canvas()->Pixel(1, 1), clBlack);

    // Drawn at (2, 2), the icon's blue (0, 1) lands on (2, 3) and its masked (1, 1) on (3, 3).
    list.Draw(target.Canvas(), 2, 2, 1);
    EXPECT_EQ(target.Canvas()->Pixel(2, 3), static_cast<TColor>(0xFF0000));  // blue
    EXPECT_EQ(target.Canvas()->Pixel(3, 3), clSilver);

    target.Canvas()->FillRect({0, 0, 4, 4});
    // A disabled picture is a highlight copy moved by (1, 1) with a shadow copy over it. (2, 1) is
    // the highlight of icon pixel (1, 0); (2, 2) would be that of the masked (1, 1) and stays
    // silver.
    list.Draw(target.Canvas(), 0, 0, 1, false);
    const TColor shadow = static_cast<TColor>(GetSysColor(COLOR_BTNSHADOW));
    const TColor highlight = static_cast<TColor>(GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(target.Canvas()->Pixel(0, 0), shadow);
    EXPECT_EQ(target.Canvas()->Pixel(2, 2), clSilver);  // the highlight copy leaves out (1, 1) too
    EXPECT_EQ(target.Canvas()->Pixel(2, 1), highlight);
}

TEST(VclImage, PaintsItsPictureLeavingOutTheTransparentColour) {
    TWinControl form(nullptr);
    form.SetBounds(0, 0, 10, 10);
    // As usual in the VCL, the owner passed in frees the control, so the test does not.
    auto* image = new TImage(&form);
    image->SetParent(&form);
    image->SetBounds(2, 2, 3, 3);
    EXPECT_EQ(image->ClassName().str(), "TImage");
    TBitmap* bitmap = image->Picture()->Bitmap();
    bitmap->SetSize(2, 2);  // white, the bottom-left colour
    // The image sits at (2, 2), so this shows at window (3, 2), while the white (0, 0) is left out
    // at (2, 2).
    bitmap->Canvas()->SetPixel(1, 0, clRed);
    image->SetTransparent(true);

    HWND window = form.Handle();
    HDC dc = GetDC(window);
    RECT all{0, 0, 10, 10};
    // A colour found nowhere in the picture, painted straight into the window, shows which pixels
    // the control left out.
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(dc, &all, green);
    DeleteObject(green);
    ReleaseDC(window, dc);
    image->Invalidate();
    PumpWindowMessages();

    WindowPixels p{};
    ASSERT_TRUE(GetWindowSurfacePixels(window, &p));
    // The stride is in bytes and a pixel takes four.
    auto at = [&](int x, int y) { return p.data[y * p.strideBytes / 4 + x]; };
    EXPECT_EQ(at(3, 2), kRed);
    EXPECT_EQ(at(2, 2), kGreen);
}

TEST(VclHintWindow, SizesToItsTextAndShowsAtTheRectangle) {
    THintWindow hint(nullptr);
    EXPECT_FALSE(hint.Visible());
    const TRect wide = hint.CalcHintRect(1000, "a rather long hint text", nullptr);
    const TRect capped = hint.CalcHintRect(100, "a rather long hint text", nullptr);
    EXPECT_GT(wide.Right, 106);
    // The limit of 100 applies to the text, and 6 pixels are added to it; with a limit of 1000 the
    // same text is wider.
    EXPECT_EQ(capped.Right, 106);
    EXPECT_GT(capped.Bottom, 2);

    hint.SetColor(clWhite);
    hint.ActivateHint({40, 50, 90, 70}, "12");
    EXPECT_TRUE(hint.Visible());
    EXPECT_EQ(hint.Caption().str(), "12");
    EXPECT_EQ(hint.Left(), 40);
    EXPECT_EQ(hint.Width(), 50);
    PumpWindowMessages();
    WindowPixels p{};
    ASSERT_TRUE(GetWindowSurfacePixels(hint.Handle(), &p));
    auto at = [&](int x, int y) { return p.data[y * p.strideBytes / 4 + x]; };
    EXPECT_EQ(at(0, 0), 0u);                 // the frame
    // One pixel in from the right and the top, so just inside the frame and clear of the short
    // text.
    EXPECT_EQ(at(p.width - 2, 1), 0xFFFFFFu);  // the background colour
}

}  // namespace
