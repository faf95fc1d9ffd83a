// Every drawing primitive stays inside the clip region of its context.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/win/gdi/gdi.h"
#include "platform/win/gdi/gdi_fonts.h"

namespace {

constexpr int kSide = 12;
constexpr COLORREF kPaper = RGB(255, 255, 255);

// Each primitive gets a fresh white bitmap and a clip of x and y from 3 to 8. A changed pixel
// outside fails, and so does a primitive that changes nothing inside, which would otherwise pass
// unnoticed.
TEST(GdiClip, EveryPrimitiveStaysInsideTheClipRegion) {
    // Switched back on the last line. The checks in between are EXPECTs, which do not return
    // early, so that line is reached after a failure too.
    UseTestFont(true);
    struct Primitive {
        const char* name;
        std::function<void(HDC)> draw;
    };
    // Reaches past the 12 by 12 bitmap on all four sides.
    const RECT wide{-5, -5, 20, 20};
    const Primitive primitives[] = {
        {"FillRect", [&](HDC dc) { FillRect(dc, &wide, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))); }},
        {"InvertRect", [&](HDC dc) { InvertRect(dc, &wide); }},
        {"thin LineTo",
         [](HDC dc) {
             MoveToEx(dc, 0, 0, nullptr);
             LineTo(dc, kSide, kSide);
         }},
        {"wide LineTo",
         [](HDC dc) {
             // Three pixels wide around y = 6, the band takes rows 5 to 7, all within the clip, so
             // it is the left and right edges that must cut it.
             HPEN pen = CreatePen(PS_SOLID, 3, 0);
             HGDIOBJ old = SelectObject(dc, pen);
             MoveToEx(dc, 0, 6, nullptr);
             LineTo(dc, kSide, 6);
             SelectObject(dc, old);
             DeleteObject(pen);
         }},
        {"dotted LineTo",
         [](HDC dc) {
             // Dots run three on, three off from x = 0, so the run at 6 to 8 falls inside the
             // clip.
             HPEN pen = CreatePen(PS_DOT, 1, 0);
             HGDIOBJ old = SelectObject(dc, pen);
             MoveToEx(dc, 0, 5, nullptr);
             LineTo(dc, kSide, 5);
             SelectObject(dc, old);
             DeleteObject(pen);
         }},
        {"opaque ExtTextOutA",
         [&](HDC dc) {
             // The red background alone changes pixels, whatever the glyphs cover.
             SetBkColor(dc, RGB(255, 0, 0));
             ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &wide, "WWWW", 4, nullptr);
         }},
    };
    for (const Primitive& primitive : primitives) {
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, kSide, kSide);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT all{0, 0, kSide, kSide};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        LOGFONTA lf{};
        lf.lfHeight = -8;
        HFONT font = CreateFontIndirectA(&lf);
        HGDIOBJ oldFont = SelectObject(dc, font);
        HRGN clip = CreateRectRgn(3, 3, 9, 9);
        SelectClipRgn(dc, clip);
        // The context keeps its own copy of the region, so the handle can go before drawing.
        DeleteObject(clip);

        primitive.draw(dc);
        int inside = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const bool in = x >= 3 && x < 9 && y >= 3 && y < 9;
                const bool changed = GetPixel(dc, x, y) != kPaper;
                if (!in) {
                    EXPECT_FALSE(changed) << primitive.name << " at " << x << "," << y;
                }
                inside += in && changed;
            }
        EXPECT_GT(inside, 0) << primitive.name << " drew nothing";
        SelectObject(dc, oldFont);
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    UseTestFont(false);
}

}  // namespace
