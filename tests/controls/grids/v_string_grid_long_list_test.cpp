// A grid of the length users keep in their lists answers a click, a jump to the end and the
// paint after each in time bounded by what shows, not by its rows.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "controls/grids/v_string_grid.h"
#include "platform/vcl/forms/forms.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/display_backend.h"

namespace {

constexpr int kRows = 200000;
// Far above what the grid needs for the 20 rows that show (well under a millisecond), lax
// for a loaded machine under the sanitizers; summing every row for every row took seconds.
constexpr double kBoundMs = 50;

template <class Action>
double Milliseconds(Action action) {
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

TEST(VStringGridLongList, ClicksKeysAndPaintsCostWhatShows) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 500);
    auto* grid = new TVStringGrid(&form);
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
    const double click = Milliseconds([&] {
        headless_input::Click(form.Handle(), 100, 25 * 5 + 10);
        PumpWindowMessages();
    });
    EXPECT_EQ(grid->Row(), 5);
    EXPECT_LT(click, kBoundMs);

    const double toEnd = Milliseconds([&] {
        headless_input::KeyDown(form.Handle(), VK_CONTROL);
        headless_input::Press(form.Handle(), VK_END);
        headless_input::KeyUp(form.Handle(), VK_CONTROL);
        PumpWindowMessages();
    });
    EXPECT_EQ(grid->Row(), kRows - 1);
    EXPECT_EQ(grid->TopRow() + grid->VisibleRowCount() - 1, kRows - 1) << "the last row shows at the bottom";
    EXPECT_LT(toEnd, kBoundMs);

    const double clickAtEnd = Milliseconds([&] {
        headless_input::Click(form.Handle(), 100, 25 * 3 + 10);
        PumpWindowMessages();
    });
    EXPECT_EQ(grid->Row(), grid->TopRow() + 2);
    EXPECT_LT(clickAtEnd, kBoundMs);
    HeadlessBackend::Instance().Reset();
}

}  // namespace
