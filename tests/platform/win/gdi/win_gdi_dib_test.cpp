/*
 * Looks at DIB sections from both sides: what GDI draws is read through the raw bits, and what is
 * written to the bits is read back through GDI or copied on. Section holds a bitmap selected into
 * its own memory DC for one scope. The tests cover row padding and order, refused headers, 16-bit
 * colour widened to 32 bits, and scrolling within a clip.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/win/gdi/gdi.h"

namespace {

// A DIB section selected into a memory DC.
struct Section {
    // The sign of height passes straight into the header: positive stores rows bottom-up, negative
    // top-down.
    Section(int width, int height, int bitsPerPixel) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, static_cast<WORD>(bitsPerPixel), BI_RGB, 0, 0, 0, 0, 0};
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
    }
    ~Section() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // row counts in storage order, not from the top of the picture, and the caller supplies the
    // stride in bytes.
    uint8_t* Row(int stride, int row) const { return static_cast<uint8_t*>(bits) + stride * row; }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    // Filled in by CreateDIBSection. The memory belongs to the bitmap, so pointers taken from it
    // end with the Section.
    void* bits = nullptr;
};

TEST(GdiDib, StridesAndBottomUpRows) {
    struct Case {
        int width, height, bpp, stride;
    };
    // Rows are padded to a multiple of four bytes: 3 pixels of 2 bytes make 6, stored as 8; 5 make
    // 10, stored as 12.
    for (Case c : {Case{3, 2, 16, 8}, Case{2, 2, 16, 4}, Case{3, 2, 32, 12}, Case{5, -2, 16, 12}}) {
        Section s(c.width, c.height, c.bpp);
        ASSERT_NE(s.bits, nullptr);
        BITMAP bm{};
        ASSERT_EQ(GetObject(s.bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
        EXPECT_EQ(bm.bmWidthBytes, c.stride);
        EXPECT_EQ(bm.bmBitsPixel, c.bpp);
        EXPECT_EQ(bm.bmBits, s.bits);
        // Drawing at the top row lands in the last stored row when bottom-up, and back.
        SetPixel(s.dc, 0, 0, RGB(255, 255, 255));
        // Each case has two rows, so 1 - stored is the other one.
        int stored = c.height > 0 ? c.height - 1 : 0;
        EXPECT_EQ(s.Row(c.stride, stored)[0], 0xFF) << c.width << "x" << c.height << "@" << c.bpp;
        EXPECT_EQ(s.Row(c.stride, 1 - stored)[0], 0);
        std::memset(s.Row(c.stride, 1 - stored), 0xFF, c.bpp / 8);
        // Sixteen set bits give 31 per component, and 31 * 8 is 248, not 255.
        COLORREF white = c.bpp == 16 ? RGB(248, 248, 248) : RGB(255, 255, 255);
        EXPECT_EQ(GetPixel(s.dc, 0, 1), white) << "a write through the bits is seen by GDI";
    }
    BITMAPINFO bad{};
    bad.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // Starts out non-null, so the check below shows that the refused call cleared it.
    void* bits = &bad;
    EXPECT_EQ(CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    bad.bmiHeader.biBitCount = 32;
    // INT32_MIN has no positive counterpart in 32 bits, so no row count can be had by negating it.
    bad.bmiHeader.biHeight = INT32_MIN;
    EXPECT_EQ(CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST(GdiDib, SixteenBitValuesWidenByEightWhenCopiedToThirtyTwo) {
    Section from(2, 1, 16), to(2, 1, 32);
    auto* words = static_cast<uint16_t*>(from.bits);
    words[0] = 0x7FFF;                             // the row cache's background: white in 5-5-5
    words[1] = (3 << 10) | (17 << 5) | 30;         // red 3, green 17, blue 30
    ASSERT_TRUE(BitBlt(to.dc, 0, 0, 2, 1, from.dc, 0, 0, SRCCOPY));
    auto* pixels = static_cast<uint32_t*>(to.bits);
    EXPECT_EQ(pixels[0], 0xF8F8F8u);
    // Each five-bit value is shifted left by three: 3 gives 24, 17 gives 136, 30 gives 240. Red
    // sits in the high byte here, unlike in a COLORREF.
    EXPECT_EQ(pixels[1], (24u << 16) | (136u << 8) | 240u);
    // Drawn in 16 bits, a colour keeps the top five bits of each component.
    SetPixel(from.dc, 0, 0, RGB(0xFF, 0x0F, 0x80));
    // 0xFF, 0x0F and 0x80 shifted right by three are 31, 1 and 16; widened again, 1 reads back as
    // 8.
    EXPECT_EQ(words[0], (31 << 10) | (1 << 5) | 16);
    EXPECT_EQ(words[1], (3 << 10) | (17 << 5) | 30) << "the neighbour is untouched";
    EXPECT_EQ(GetPixel(from.dc, 0, 0), RGB(0xF8, 0x08, 0x80)) << "read back as the bits hold it";
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RECT all{0, 0, 2, 1};
    FillRect(from.dc, &all, white);
    ASSERT_TRUE(BitBlt(to.dc, 0, 0, 2, 1, from.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(pixels[1], 0xF8F8F8u);
}

TEST(GdiDib, ScrollMovesPixelsUnchangedInsideTheClip) {
    Section s(4, 4, 32);
    // Red is x * 16 + y, different for each pixel, so a value tells where it came from.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) SetPixel(s.dc, x, y, RGB(x * 16 + y, 7, 9));
    RECT scroll{0, 0, 4, 3}, clip{0, 0, 4, 3}, update{};
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    // Moving up by one fills rows 0 and 1 from rows 1 and 2. Row 2 has no source inside the
    // rectangle, so it alone is reported in region and update.
    ASSERT_TRUE(ScrollDC(s.dc, 0, -1, &scroll, &clip, region, &update));
    EXPECT_EQ(GetPixel(s.dc, 2, 0), RGB(2 * 16 + 1, 7, 9));
    EXPECT_EQ(GetPixel(s.dc, 2, 1), RGB(2 * 16 + 2, 7, 9));
    EXPECT_EQ(GetPixel(s.dc, 2, 2), RGB(2 * 16 + 2, 7, 9)) << "uncovered: left as it was";
    EXPECT_EQ(GetPixel(s.dc, 2, 3), RGB(2 * 16 + 3, 7, 9)) << "outside the clip";
    EXPECT_EQ(update.top, 2);
    EXPECT_EQ(update.bottom, 3);
    EXPECT_EQ(update.right, 4);
    EXPECT_TRUE(PtInRegion(region, 0, 2));
    EXPECT_FALSE(PtInRegion(region, 0, 1));
    DeleteObject(region);
    // Sideways in a 16-bit section: values survive the move exactly.
    Section t(3, 1, 16);
    static_cast<uint16_t*>(t.bits)[0] = 0x1234;
    // With no rectangles given the whole row scrolls, taking x = 0 to x = 2.
    ASSERT_TRUE(ScrollDC(t.dc, 2, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(static_cast<uint16_t*>(t.bits)[2], 0x1234);
}

}  // namespace
