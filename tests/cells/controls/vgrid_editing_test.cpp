// The grid control hands typing, Enter and the clipboard keys to its sheet: a cell edited in
// place and copied and pasted through the clipboard by keys alone.
#include "cells/controls/vgrid.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/vcl/forms/forms.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/input/clipboard.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/input/keyboard_layout.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/windows/windows_model.h"
#include "storage/packed/objequ_holder.h"

namespace {

// 10 columns of 20 pixels and 40 rows of 10 pixels, one fixed column and row, in a control of
// 200 x 100 on a form: column c spans x 21c .. 21c + 20, row r spans y 11r .. 11r + 10.
class VGridEditing : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestFont(true);
        ResetClipboardForTests();
        ResetKeyboardLayoutForTests();
        form.SetBounds(0, 0, 240, 140);
        grid = new TVGrid(&form);
        grid->SetBounds(0, 0, 200, 100);
        grid->SetParent(&form);
        top = form.Handle();
        OBJEQU_HOLDER holder;
        holder.AddBreaked("colCount=10;rowCount=40;fixXCount=1;fixYCount=1;xPos=1;yPos=1;");
        Sheet().ConfigureFrom(holder, false);
        Sheet().ChangeColsWidth(20, 0, 9);
        Sheet().ChangeRowsHeight(10, 0, 39);
        Sheet().CheckFirstCell(true);
        grid->Update();
        Application->ProcessMessages();
    }
    void TearDown() override {
        HeadlessBackend::Instance().Reset();
        ResetClipboardForTests();
        UseTestFont(false);
    }
    vCellEngine& Sheet() { return *grid->GetActiveSheet(); }
    std::string At(int col, int row) {
        const qx text = Sheet().StoredText(col, row);
        return text.IsEmpty() ? std::string() : std::string(text.c_str());
    }
    void Press(int key, const std::string& text = {}) {
        headless_input::Press(top, key, text);
        Application->ProcessMessages();
    }
    void WithKey(int modifier, int key) {
        headless_input::KeyDown(top, modifier);
        Press(key);
        headless_input::KeyUp(top, modifier);
        Application->ProcessMessages();
    }

    TWinControl form{nullptr};
    TVGrid* grid = nullptr;
    HWND top = nullptr;
};

TEST_F(VGridEditing, TypingEnterAndTheClipboardKeysReachTheSheet) {
    headless_input::Click(top, 21 * 2 + 10, 11 * 3 + 5);
    Application->ProcessMessages();
    ASSERT_EQ(Sheet().xPos, 2);
    ASSERT_EQ(Sheet().yPos, 3);
    Press('Q', "q");
    ASSERT_NE(Sheet().inplaceEdit, nullptr);
    Press(VK_RETURN);
    EXPECT_EQ(Sheet().inplaceEdit, nullptr);
    EXPECT_EQ(At(2, 3), "q");

    WithKey(VK_CONTROL, VK_INSERT);
    EXPECT_EQ(ClipboardText().value_or("-"), "q\r\n");
    Press(VK_DOWN);
    WithKey(VK_SHIFT, VK_INSERT);
    EXPECT_EQ(At(2, 4), "q");
    WithKey(VK_SHIFT, VK_DELETE);
    EXPECT_EQ(At(2, 4), "");
    EXPECT_EQ(ClipboardText().value_or("-"), "q\r\n");
}

}  // namespace
