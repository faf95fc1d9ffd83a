// Handle checks of the GDI layer, deletion put off while an object is selected, and the
// counters and fault switch that tests of its callers use.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win/gdi/gdi.h"
#include "platform/win/gdi/gdi_counters.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/windows/window_surface.h"

namespace {

// The static initialiser registers the class on the first call only; registering the same name
// again would fail.
HWND MakeWindow() {
    static bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "GdiHandlesTestWindow";
        return RegisterClassA(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    return CreateWindowExA(0, "GdiHandlesTestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 8, 8, nullptr, nullptr,
                           nullptr, nullptr);
}

// Deleting a selected pen succeeds at once but takes effect later. The first pen goes when another
// replaces it, the second when its context is deleted.
TEST(GdiHandles, AnObjectDeletedWhileSelectedGoesWhenReplacedOrWhenItsContextEnds) {
    HDC dc = CreateCompatibleDC(nullptr);
    // The counts are compared as differences, since they may already have been raised elsewhere.
    // Two pens are made and two deleted; the refused second DeleteObject on the first pen adds
    // nothing.
    const GdiCallCounts before = GetGdiCallCounts();
    HPEN first = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ stock = SelectObject(dc, first);
    EXPECT_TRUE(DeleteObject(first));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), first) << "still drawn with";
    LOGPEN pen{};
    EXPECT_EQ(GetObject(first, sizeof pen, &pen), static_cast<int>(sizeof pen));
    EXPECT_EQ(pen.lopnColor, RGB(255, 0, 0));
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(other, first), nullptr) << "a deleted object is not selected again";

    HPEN second = CreatePen(PS_SOLID, 1, 0);
    EXPECT_EQ(SelectObject(dc, second), first);
    EXPECT_EQ(GetObjectType(first), 0u) << "gone once deselected";
    EXPECT_EQ(GetObject(first, sizeof pen, &pen), 0);
    EXPECT_FALSE(DeleteObject(first)) << "already gone";

    // Still selected into dc, so the handle lives until DeleteDC.
    EXPECT_TRUE(DeleteObject(second));
    DeleteDC(dc);
    EXPECT_EQ(GetObjectType(second), 0u) << "gone with its context";
    const GdiCallCounts after = GetGdiCallCounts();
    EXPECT_EQ(after.objectsMade - before.objectsMade, 2);
    EXPECT_EQ(after.objectsDeleted - before.objectsDeleted, 2);
    // The refused selection left this context with its default pen, the same stock handle that dc
    // started with.
    EXPECT_EQ(GetCurrentObject(other, OBJ_PEN), stock);
    DeleteDC(other);
}

TEST(GdiHandles, AReleasedContextIsRefusedEverywhere) {
    HWND window = MakeWindow();
    const int releasesBefore = GetGdiCallCounts().releaseDC;
    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    // Read before the second, refused release, so it covers just the accepted one.
    EXPECT_EQ(GetGdiCallCounts().releaseDC - releasesBefore, 1);
    EXPECT_EQ(ReleaseDC(window, dc), 0);
    RECT r{0, 0, 4, 4};
    // From here on the handle is stale, and each call answers with its own failure value: null,
    // FALSE, CLR_INVALID or ERROR.
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), nullptr);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), nullptr);
    EXPECT_FALSE(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    EXPECT_FALSE(LineTo(dc, 3, 3));
    EXPECT_FALSE(ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, "a", 1, nullptr));
    // Zero would be a valid previous colour (black), so failure needs a value outside the colour
    // range.
    EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
    EXPECT_EQ(SelectClipRgn(dc, nullptr), ERROR);
    DestroyWindow(window);
}

TEST(GdiHandles, SelectObjectIsCountedAndFontCreationCanBeMadeToFail) {
    HDC dc = CreateCompatibleDC(nullptr);
    const int selectsBefore = GetGdiCallCounts().selectObject;
    // Stock objects count like others: the counter follows calls, not objects made.
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetGdiCallCounts().selectObject - selectsBefore, 2);

    LOGFONTA lf{};
    lf.lfHeight = -11;
    std::strcpy(lf.lfFaceName, "Tahoma");
    // The two failures are used up by the next two calls, so the third succeeds and none is left
    // over for later tests.
    FailNextFontCreations(2);
    EXPECT_EQ(CreateFontIndirectA(&lf), nullptr);
    EXPECT_EQ(CreateFontIndirectA(&lf), nullptr);
    HFONT font = CreateFontIndirectA(&lf);
    EXPECT_NE(font, nullptr);
    DeleteObject(font);
    DeleteDC(dc);
}

}  // namespace
