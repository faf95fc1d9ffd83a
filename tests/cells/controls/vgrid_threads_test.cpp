// A worker edits and reads the grid's sheet under the book's lock while the UI thread gives
// the grid clicks, keys and the wheel and paints it. Run under ThreadSanitizer by
// tests/stress/run_tsan.sh.
#include "cells/controls/vgrid.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/window_messages.h"
#include "platform/win/windows/windows_model.h"
#include "storage/packed/objequ_holder.h"
#include "mouse_at.h"

namespace {

// The UI loop takes no lock of its own, so whatever keeps its clicks and paints apart from the
// worker must happen inside the grid's handlers. Only the set-up, the worker and the closing
// checks lock explicitly.
TEST(GridThreads, AWorkerUnderTheBooksLockAndTheUiThreadShareTheSheet) {
    UseTestFont(true);
    TWinControl form(nullptr);
    form.SetBounds(0, 0, 240, 140);
    auto* grid = new TVGrid(&form);
    grid->SetBounds(0, 0, 200, 100);
    grid->SetParent(&form);
    vBookEngine& book = *grid->Book();
    vCellEngine& sheet = *grid->GetActiveSheet();
    {
        OBJEQU_HOLDER holder;
        holder.AddBreaked("colCount=10;rowCount=40;fixXCount=1;fixYCount=1;xPos=1;yPos=1;");
        // The sheet is laid out under the write level before the worker exists. Columns 0 to 9
        // become 20 wide and rows 0 to 39 become 10 high, and the mouse positions below rely on
        // those sizes.
        book.LockW(true);
        sheet.ConfigureFrom(holder, false);
        sheet.ChangeColsWidth(20, 0, 9);
        sheet.ChangeRowsHeight(10, 0, 39);
        book.LockW(false);
    }
    const HWND window = grid->Handle();

    std::atomic<bool> stop{false};
    std::atomic<int> writes{0}, reads{0}, mismatches{0};
    std::thread worker([&] {
        for (int i = 0; !stop; ++i) {
            // The remainders keep the edits within columns 1 to 9 and rows 1 to 39, off the fixed
            // column 0 and row 0. For example, i = 9 gives column 1, row 10.
            const int col = 1 + i % 9, row = 1 + i % 39;
            const qx text(std::to_string(i).c_str());
            book.LockW(true);
            sheet.SetValue(col, row, text);
            // The text is read back before the write level is given up, so a difference would mean
            // that somebody else changed the cell during the hold. It is counted here and judged
            // after the join.
            if (sheet.StoredText(col, row) != text) ++mismatches;
            book.LockW(false);
            ++writes;
            book.LockR(true);
            // The texts are thrown away: the reads alone matter, as they run while the UI thread
            // may be painting the same cells.
            for (int r = 1; r < 5; ++r) sheet.StoredText(col, r);
            book.LockR(false);
            ++reads;
        }
    });

    for (int round = 0; round < 40; ++round) {
        // Cells are stepped 21 by 11 pixels. The largest press point is x = 178, y = 82, and its
        // drag ends at 199, 93, still inside the 200 by 100 grid.
        const int x = 21 * (1 + round % 8) + 10, y = 11 * (1 + round % 7) + 5;
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
        SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, At(x + 21, y + 11));
        SendMessageA(window, WM_LBUTTONUP, 0, At(x + 21, y + 11));
        SendMessageA(window, WM_KEYDOWN, round % 2 ? VK_DOWN : VK_RIGHT, 0);
        SendMessageA(window, WM_KEYUP, round % 2 ? VK_DOWN : VK_RIGHT, 0);
        // The wheel delta belongs in the high word. Going through uint16_t turns -120 into 0xFF88
        // and so into 0xFF880000, without sign bits spreading further up. Two rounds in three turn
        // the wheel down, so the view moves on overall.
        SendMessageA(window, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(round % 3 ? -120 : 120)) << 16,
                     At(x, y));
        grid->Repaint();
        Application->ProcessMessages();
    }
    // The worker uses the book and the sheet by reference, so it is stopped and joined before the
    // form goes. A std::thread destroyed while still joinable would also end the program.
    stop = true;
    worker.join();
    EXPECT_GT(writes.load(), 0);
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(mismatches.load(), 0);
    book.LockR(true);
    EXPECT_GE(sheet.xPos, 1);
    EXPECT_GE(sheet.yPos, 1);
    book.LockR(false);
    UseTestFont(false);
}

// The worker edits whichever sheet is active while the UI thread clears through the grid's
// menu, switches sheets through the lister's tabs and adds and deletes sheets through the
// lister's menu: a lister takes the listed book's lock before its own.
TEST(GridThreads, AWorkerAndTheListersCommandsShareTheBook) {
    UseTestFont(true);
    TWinControl form(nullptr);
    form.SetBounds(0, 0, 240, 200);
    auto* grid = new TVGrid(&form);
    grid->SetBounds(0, 0, 200, 100);
    grid->SetParent(&form);
    auto* lister = new TVGrid(&form);
    lister->SetBounds(0, 120, 200, 20);
    lister->SetParent(&form);
    auto* menu = new TPopupMenu(&form);
    auto* listerMenu = new TPopupMenu(&form);
    for (int tag : {int{TVGrid::cmdClear}}) {
        auto* item = new TMenuItem(menu);
        item->Tag = tag;
        menu->Items()->Add(item);
    }
    // The order matters: the loop below picks these items by position, 0 to create, 1 to delete
    // and 2 to copy.
    for (int tag : {int{TVGrid::cmdCreatePage}, int{TVGrid::cmdDeletePage}, int{TVGrid::cmdCreatePageCopy}}) {
        auto* item = new TMenuItem(listerMenu);
        item->Tag = tag;
        listerMenu->Items()->Add(item);
    }
    vBookEngine& book = *grid->Book();
    book.LockW(true);
    grid->CreateSheet("second", false);
    book.LockW(false);
    grid->SetPopupedMenu(menu);
    lister->SetPopupedMenu(listerMenu);
    grid->SetSheetLister(lister);

    std::atomic<bool> stop{false};
    std::atomic<int> writes{0};
    std::thread worker([&] {
        for (int i = 0; !stop; ++i) {
            book.LockW(true);
            // The active sheet is asked for anew under each write hold, because the UI thread may
            // have switched or deleted it since the last one. A pointer kept across the unlock
            // could dangle.
            if (vCellEngine* sheet = book.GetActiveSheet()) sheet->SetValue(1 + i % 5, 1 + i % 7, "w");
            book.LockW(false);
            ++writes;
            book.LockR(true);
            // The count and the lookups share one read hold, so k stays a valid index although
            // sheets come and go between holds.
            for (int k = 0; k < book.SheetCount(); ++k) book.SheetAt(k)->StoredText(1, 1);
            book.LockR(false);
        }
    });
    const HWND tabs = lister->Handle();
    for (int round = 0; round < 30; ++round) {
        menu->Items()->Items(0)->Click();
        listerMenu->Items()->Items(round % 3)->Click();
        // The clicks fall at x = 45, 66 and 87 in turn, so different places along the lister are
        // hit as the number of sheets changes.
        const int x = 45 + 21 * (round % 3);
        SendMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, At(x, 8));
        SendMessageA(tabs, WM_LBUTTONUP, 0, At(x, 8));
        grid->Repaint();
        lister->Repaint();
        Application->ProcessMessages();
    }
    stop = true;
    worker.join();
    EXPECT_GT(writes.load(), 0);
    book.LockR(true);
    EXPECT_GE(book.SheetCount(), 1);
    EXPECT_NE(book.GetActiveSheet(), nullptr);
    book.LockR(false);
    UseTestFont(false);
}

// The worker holds bare pointers into the grid's book, which stay valid only if the grid's
// destructor waits for the write level to be released.
TEST(GridThreads, AGridGoingWaitsForTheBooksWriter) {
    TWinControl form(nullptr);
    auto* grid = new TVGrid(&form);
    grid->SetParent(&form);
    vBookEngine* book = grid->Book();
    vCellEngine* sheet = grid->GetActiveSheet();
    std::atomic<bool> holding{false}, done{false};
    std::thread worker([&] {
        book->LockW(true);
        holding = true;
        // The pause gives the UI thread time to reach the delete while the lock is held. Without
        // it the worker could finish first, and the test would pass without any waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        sheet->SetValue(1, 1, "last");  // the sheet is still there
        // Set before the unlock, so a delete that waited must find it true, while one that
        // returned early would most likely still see false. After the unlock the worker touches
        // nothing of the book.
        done = true;
        book->LockW(false);
    });
    while (!holding) std::this_thread::yield();
    delete grid;
    EXPECT_TRUE(done.load());
    worker.join();
}

}  // namespace
