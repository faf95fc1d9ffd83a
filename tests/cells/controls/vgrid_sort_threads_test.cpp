// The user clicks the sort buttons of a grid (the sheet sorts on the UI thread inside the
// book's write level) while a worker fills rows and checks them under the book's lock.
// Every row carries one tag in all its body cells, so a row torn apart by a sort, or read
// half written, shows. Run under ThreadSanitizer by tests/stress/run_tsan.sh.
#include "cells/cell_objects/cell_object_kinds.h"
#include "cells/controls/vgrid.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/vcl/forms/forms.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/windows/window_messages.h"
#include "platform/win/windows/windows_model.h"
#include "storage/packed/objequ_holder.h"
#include "mouse_at.h"

namespace {

constexpr int kRows = 40;

// True when every body cell of the row holds the text of its column 1.
bool RowWhole(vCellEngine& sheet, int row) {
    const qx tag = sheet.StoredText(1, row);
    return sheet.StoredText(2, row) == tag && sheet.StoredText(3, row) == tag;
}

TEST(GridThreads, SortButtonsClickedWhileAWorkerFillsRows) {
    UseTestFont(true);
    TWinControl form(nullptr);
    form.SetBounds(0, 0, 240, 140);
    auto* grid = new TVGrid(&form);
    grid->SetBounds(0, 0, 200, 100);
    grid->SetParent(&form);
    vBookEngine& book = *grid->Book();
    vCellEngine& sheet = *grid->GetActiveSheet();
    book.LockW(true);
    {
        OBJEQU_HOLDER holder;
        holder.AddBreaked(("colCount=4;fixXCount=1;fixYCount=1;allowHorzMoving=true;rowCount=" +
                           std::to_string(kRows) + ";")
                              .c_str());
        sheet.ConfigureFrom(holder, false);
    }
    sheet.ChangeColsWidth(20, 0, 3);
    sheet.ChangeRowsHeight(10, 0, kRows - 1);
    for (int row = 1; row < kRows; ++row) {
        const std::string tag = std::to_string((row * 7) % kRows);
        sheet.SetRowValues(row, 1, qx((tag + ";" + tag + ";" + tag).c_str()), false, ';');
    }
    sheet.CreateVSortButtons(1, 4);
    book.LockW(false);
    const HWND window = grid->Handle();

    std::atomic<bool> stop{false};
    std::atomic<int> writes{0}, torn{0};
    std::thread worker([&] {
        for (int i = 0; !stop; ++i) {
            const int row = 1 + i % (kRows - 1);
            const std::string tag = std::to_string(i % 97);
            book.LockW(true);
            sheet.SetRowValues(row, 1, qx((tag + ";" + tag + ";" + tag).c_str()), false, ';');
            book.LockW(false);
            ++writes;
            book.LockR(true);
            for (int r = 1; r < kRows; ++r)
                if (!RowWhole(sheet, r)) ++torn;
            book.LockR(false);
        }
    });

    for (int round = 0; round < 60 || writes.load() < 50; ++round) {
        const int column = 1 + round % 3;
        const int x = 20 * column + 10, y = 5;
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
        SendMessageA(window, WM_LBUTTONUP, 0, At(x, y));
        grid->Repaint();
        Application->ProcessMessages();
    }
    stop = true;
    worker.join();

    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(writes.load(), 0);
    // One more click, the worker gone: the button turned its order and the rows are in it.
    const int last = 2;
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, At(20 * last + 10, 5));
    SendMessageA(window, WM_LBUTTONUP, 0, At(20 * last + 10, 5));
    book.LockR(true);
    auto* button = dynamic_cast<vCellButtonObject*>(sheet.objects.FindByName(("btnVSort" + std::to_string(last)).c_str()));
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->sortOrder, 0);
    EXPECT_EQ(sheet.sortState, button->sortOrder);
    for (int row = 1; row < kRows; ++row) {
        EXPECT_TRUE(RowWhole(sheet, row)) << row;
        if (row > 1) {
            const int order = sheet.StoredText(last, row - 1).Compare(sheet.StoredText(last, row));
            EXPECT_NE(order, button->sortOrder == 1 ? 1 : -1) << row;
        }
    }
    book.LockR(false);
    UseTestFont(false);
}

}  // namespace
