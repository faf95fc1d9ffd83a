// A grid of the length users keep in their lists answers a click, a jump to the end and the
// paint after each with work bounded by what shows, not by its rows.
#include <gtest/gtest.h>

#include <string>

#include "controls/grids/v_string_grid.h"
#include "platform/vcl/forms/forms.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/display_backend.h"
#include "support/counting_grid.h"

namespace {

constexpr int kRows = 200000;

TEST(VStringGridLongList, ClicksKeysAndPaintsCostWhatShows) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 500);
    auto* grid = new CountingGrid<TVStringGrid>(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 300, 480);
    grid->SetColCount(3);
    grid->SetRowCount(kRows);
    grid->DarkenCoef = 10;
    for (int row = 1; row < kRows; row += 997) grid->SetCell(1, row, AnsiString(std::to_string(row).c_str()));
    form.Show();
    grid->SetFocus();
    PumpWindowMessages();

    // Row r of the rows that show starts at 25 * (r - TopRow + 1): one fixed row, 24 + 1 each.
    grid->Count([&] {
        headless_input::Click(form.Handle(), 100, 25 * 5 + 10);
        PumpWindowMessages();
    });
    EXPECT_EQ(grid->Row(), 5);
    EXPECT_GT(grid->placed, 0) << "the click was painted";
    EXPECT_LE(grid->placed, grid->kPlacedLimit);
    EXPECT_EQ(grid->scrolls, 0);

    grid->Count([&] {
        headless_input::KeyDown(form.Handle(), VK_CONTROL);
        headless_input::Press(form.Handle(), VK_END);
        headless_input::KeyUp(form.Handle(), VK_CONTROL);
        PumpWindowMessages();
    });
    EXPECT_EQ(grid->Row(), kRows - 1);
    EXPECT_EQ(grid->TopRow() + grid->VisibleRowCount() - 1, kRows - 1) << "the last row shows at the bottom";
    EXPECT_LE(grid->placed, grid->kPlacedLimit);
    EXPECT_EQ(grid->scrolls, 1) << "one jump, not a scroll row by row";

    grid->Count([&] {
        headless_input::Click(form.Handle(), 100, 25 * 3 + 10);
        PumpWindowMessages();
    });
    EXPECT_EQ(grid->Row(), grid->TopRow() + 2);
    EXPECT_GT(grid->placed, 0) << "the click was painted";
    EXPECT_LE(grid->placed, grid->kPlacedLimit);
    HeadlessBackend::Instance().Reset();
}

}  // namespace
