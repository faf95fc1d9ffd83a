// The two sheet-movement buttons as the user sees them on a grid: each shows its arrow.
#include "cells/controls/vgrid.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/vcl/forms/forms.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/windows/window_surface.h"
#include "platform/win/windows/windows_model.h"
#include "storage/packed/objequ_holder.h"

namespace {

// The 7 × 7 pixels from (left, top): '#' where the pixel is darker than mid-grey.
std::string Picture(HWND window, int left, int top) {
    HDC dc = GetDC(window);
    std::string s;
    for (int y = top; y < top + 7; ++y) {
        for (int x = left; x < left + 7; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            s += GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128 ? '#' : '.';
        }
        s += '\n';
    }
    ReleaseDC(window, dc);
    return s;
}

TEST(GridMovementButtons, EachButtonShowsItsArrow) {
    UseTestFont(true);
    TWinControl form(nullptr);
    form.SetBounds(0, 0, 240, 140);
    auto* grid = new TVGrid(&form);
    grid->SetBounds(0, 0, 200, 100);
    grid->SetParent(&form);
    vCellEngine& sheet = *grid->GetActiveSheet();
    OBJEQU_HOLDER holder;
    holder.AddBreaked("colCount=4;rowCount=3;");
    sheet.ConfigureFrom(holder, false);
    sheet.CreateSheetMovementButtons(1, 1);
    grid->Repaint();
    Application->ProcessMessages();
    const std::string leftArrow =
        "...#...\n..##...\n.######\n#######\n.######\n..##...\n...#...\n";
    const std::string rightArrow =
        "...#...\n...##..\n######.\n#######\n######.\n...##..\n...#...\n";
    // The arrow lies near the top left corner of its cell, inside the button's frame.
    auto shows = [&](int col, const std::string& arrow) {
        vRect<int> cell;
        sheet.Cell2Rect(col, 1, cell);
        for (int dy = 0; dy < 4; ++dy)
            for (int dx = 0; dx < 4; ++dx)
                if (Picture(grid->Handle(), cell.left + dx, cell.top + dy) == arrow) return true;
        return false;
    };
    EXPECT_TRUE(shows(1, leftArrow));
    EXPECT_TRUE(shows(2, rightArrow));
    EXPECT_FALSE(shows(2, leftArrow));
    HeadlessBackend::Instance().Reset();
    UseTestFont(false);
}

}  // namespace
