// A worker writes and reads the grid's sheet under the book's lock while the UI thread edits
// cells in place and copies, pastes and cuts through the clipboard keys and the menu's
// commands (these over an open edit). Run under
// ThreadSanitizer by tests/stress/run_tsan.sh.
#include "cells/controls/vgrid.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/vcl/forms/forms.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/input/clipboard.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/windows/windows_model.h"
#include "storage/packed/objequ_holder.h"

namespace {

TEST(GridThreads, AWorkerAndTheUiThreadEditingAndUsingTheClipboard) {
    UseTestFont(true);
    ResetClipboardForTests();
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
        book.LockW(true);
        sheet.ConfigureFrom(holder, false);
        sheet.ChangeColsWidth(20, 0, 9);
        sheet.ChangeRowsHeight(10, 0, 39);
        book.LockW(false);
    }
    const HWND top = form.Handle();
    headless_input::Click(top, 21 + 10, 11 + 5);
    Application->ProcessMessages();

    std::atomic<bool> stop{false};
    std::atomic<int> writes{0};
    std::thread worker([&] {
        for (int i = 0; !stop; ++i) {
            book.LockW(true);
            sheet.SetValue(5 + i % 4, 1 + i % 39, qx(std::to_string(i).c_str()));
            book.LockW(false);
            book.LockR(true);
            for (int r = 1; r < 8; ++r) sheet.StoredText(1, r);
            book.LockR(false);
            ++writes;
        }
    });
    auto press = [&](int key, const std::string& text = {}) {
        headless_input::Press(top, key, text);
        Application->ProcessMessages();
    };
    auto withKey = [&](int modifier, int key) {
        headless_input::KeyDown(top, modifier);
        press(key);
        headless_input::KeyUp(top, modifier);
        Application->ProcessMessages();
    };
    for (int round = 0; round < 20; ++round) {
        press('A' + round % 26, std::string(1, static_cast<char>('a' + round % 26)));
        press(VK_RETURN);
        withKey(VK_CONTROL, VK_INSERT);
        press(VK_DOWN);
        withKey(VK_SHIFT, VK_INSERT);
        if (round % 3 == 0) withKey(VK_SHIFT, VK_DELETE);
        grid->Repaint();
        Application->ProcessMessages();
    }
    // The menu's cell commands over an edit still open: each stores the edit first, under the
    // book's lock while the worker writes.
    const int commands[] = {TVGrid::cmdCopy, TVGrid::cmdPaste, TVGrid::cmdCut, TVGrid::cmdClear};
    press(VK_DOWN);
    for (int round = 0; round < 12; ++round) {
        press('Q', "q");
        grid->RunCommand(commands[round % 4]);
        Application->ProcessMessages();
        book.LockR(true);
        EXPECT_EQ(sheet.inplaceEdit, nullptr) << round;
        book.LockR(false);
    }
    stop = true;
    worker.join();
    EXPECT_GT(writes.load(), 0);
    book.LockR(true);
    EXPECT_EQ(sheet.inplaceEdit, nullptr);
    // Each round types into the cursor cell, then pastes it one row down.
    EXPECT_EQ(std::string(sheet.StoredText(1, 1).c_str()), "a");
    EXPECT_EQ(std::string(sheet.StoredText(1, 20).c_str()), "t");
    EXPECT_EQ(std::string(sheet.StoredText(1, 21).c_str()), "t");
    book.LockR(false);
    HeadlessBackend::Instance().Reset();
    ResetClipboardForTests();
    UseTestFont(false);
}

}  // namespace
