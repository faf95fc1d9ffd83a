/*
 * Drives the text edit control as a user would and checks the text, the caret and the pixels that
 * result. The fixture puts one TVEdit on a form; keys and clicks go to the form's window, and the
 * message queue is emptied after them so that their effects are complete before anything is
 * checked. Tests reach the engine behind the control to load text, set the caret and read the
 * result. A fixed test font makes character and line sizes known, which the click positions and
 * expected columns rely on.
 */
#include "cells/controls/vedit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/forms/forms.h"
#include "platform/win/input/clipboard.h"
#include "platform/win/windows/caret.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/window_messages.h"
#include "platform/win/windows/window_surface.h"
#include "platform/win/windows/windows_model.h"
#include "support/golden_picture.h"

namespace {

class VEditTest : public ::testing::Test {
protected:
    // The form's handle is taken after the control has its parent, and all input is sent to that
    // handle. The form owns the control, so a test that deletes the control itself must clear the
    // pointer.
    void SetUp() override {
        UseTestFont(true);
        form.SetBounds(0, 0, 200, 100);
        edit = new TVEdit(&form);
        edit->SetBounds(0, 0, 160, 80);
        edit->SetParent(&form);
        top = form.Handle();
    }
    void TearDown() override {
        HeadlessBackend::Instance().Reset();
        UseTestFont(false);
    }
    void Pump() { Application->ProcessMessages(); }
    // The text is what the key types; keys that only move or edit leave it empty.
    void Press(int key, const std::string& text = {}) {
        headless_input::Press(top, key, text);
        Pump();
    }

    TWinControl form{nullptr};
    TVEdit* edit = nullptr;
    HWND top = nullptr;
};

TEST_F(VEditTest, ANewControlShowsTwoUncolouredDemoLines) {
    vEditEngine& engine = edit->Engine();
    EXPECT_EQ(engine.GetTextString(), "int char\r\nint char");
    // Packed holds the colouring of a line and is empty until the line is coloured; the demo lines
    // start without it, and only the edited one is checked for it later.
    EXPECT_TRUE(engine.lines.Packed(0).empty());
    EXPECT_EQ(edit->Type(), 0);
    EXPECT_EQ(engine.holders.size(), 4u);
    EXPECT_EQ(edit->Cursor, crIBeam);
    EXPECT_EQ(edit->CaretBlinkTime(), 530);
    // Typing recolours the line it changes.
    edit->SetFocus();
    Pump();
    Press(VK_END);
    Press('X', "x");
    // End goes after the last character: the x is appended.
    EXPECT_EQ(engine.GetTextString(), "int charx\r\nint char");
    EXPECT_FALSE(engine.lines.Packed(0).empty());
}

TEST_F(VEditTest, KeysReachTheEngineAndMoveTheCaretBetweenLines) {
    vEditEngine& engine = edit->Engine();
    edit->SetFocus();
    Pump();
    Press(VK_END);
    EXPECT_EQ(engine.xPos, 8);
    Press(VK_HOME);
    EXPECT_EQ(engine.xPos, 0);
    Press(VK_DOWN);
    EXPECT_EQ(engine.yPos, 1);
    Press(VK_UP);
    EXPECT_EQ(engine.yPos, 0);
    Press(VK_NEXT);
    EXPECT_EQ(engine.yPos, 1) << "a page down stops at the last line";
    Press(VK_PRIOR);
    EXPECT_EQ(engine.yPos, 0);
    Press(VK_DELETE);
    EXPECT_EQ(engine.GetTextString(), "nt char\r\nint char");
    EXPECT_NE(QueryCaret().window, nullptr);
    // The control claims Backspace, Tab, the four arrows and Delete for itself, which keeps the
    // form from using them to move the focus. Enter is not claimed.
    for (int key : {8, 9, 37, 38, 39, 40, 46})
        EXPECT_EQ(SendMessageA(edit->Handle(), CM_WANTSPECIALKEY, key, 0), 1) << key;
    EXPECT_EQ(SendMessageA(edit->Handle(), CM_WANTSPECIALKEY, 13, 0), 0);
}

// The control's text starts 4 pixels in (gutter and margin); the test font is 5 pixels a
// byte and 11 pixels a line.
TEST_F(VEditTest, EndAndClicksPutTheCaretWhereTypingGoes) {
    struct Case {
        const char* name;
        const char* text;
        std::function<void()> reach;
        const char* typed;
    };
    auto click = [this](int col, int line) {
        return [=, this] {
            headless_input::Click(top, 4 + col * 5 + 1, line * 11 + 5);
            Pump();
        };
    };
    const Case cases[] = {
        {"end appends", "20XY2", [this] { Press(VK_END); }, "20XY2Z"},
        {"end drops trailing spaces", "ab  ", [this] { Press(VK_END); }, "abZ"},
        {"end on the second line", "one\r\ntwo", [this] {
             Press(VK_DOWN);
             Press(VK_END);
         },
         "one\r\ntwoZ"},
        {"a click on the third line", "one\r\ntwo\r\nthree", click(2, 2), "one\r\ntwo\r\nthZree"},
        {"a click left of the second line", "one\r\ntwo\r\nthree",
         [this] {
             // At x 1 the click falls into the 4 pixels before the text and counts as column 0 of
             // the second line.
             headless_input::Click(top, 1, 11 + 5);
             Pump();
         },
         "one\r\nZtwo\r\nthree"},
        {"a click back on the first line", "one\r\ntwo", [click] {
             click(1, 1)();
             click(1, 0)();
         },
         "oZne\r\ntwo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vEditEngine& engine = edit->Engine();
        // One control serves all the cases, so the text and the caret are set anew before each.
        engine.LoadText(c.text, false, true, false);
        engine.SetCursorPos(0, 0);
        edit->SetFocus();
        edit->Repaint();
        Pump();
        c.reach();
        Press('Z', "Z");
        EXPECT_EQ(engine.GetTextString(), c.typed);
    }
}

// Up, Down, Page Up and Page Down keep the caret's pixel column, on plain and coloured lines
// (keywords bold), from any column, over tabs and, where lines end at their text, over shorter
// lines; the Q typed at the end shows where the caret stands. At 6 pixels a byte the middle of
// a character is a whole pixel, as far from the columns on either side of it: the fonts of 5
// and of 6 pixels both run.
TEST_F(VEditTest, VerticalMovesKeepTheCaretsColumn) {
    // A case starts at col and line, presses its keys and then types a Q. Over a shorter line the
    // wanted column is remembered: from column 6 down to ab the caret stands at 2, and the next
    // Down returns to 6. After a Left on that line the caret is at 1, and 1 becomes the column to
    // keep.
    struct Case {
        const char* name;
        const char* text;
        int col, line;
        std::vector<int> keys;
        bool endAtText;        // lines end at their text: the caret is not carried past it
        const char* wantLine;  // the caret's line after the Q
        int wantLineIndex;     // -1: a page away, however many rows the view shows
    };
    const char* lines = "abcdefgh 1\r\nabcdefgh 2\r\nabcdefgh 3\r\nabcdefgh 4";
    const char* shortBetween = "abcdefgh 1\r\nab\r\nabcdefgh 3";
    std::string pages = "abcdefgh\r\nab";
    // Sixteen lines in all with one short line at index 1, enough to move by a page in either
    // direction.
    for (int i = 0; i < 14; ++i) pages += "\r\nabcdefgh";
    const Case cases[] = {
        {"down twice from column 4", lines, 4, 0, {VK_DOWN, VK_DOWN}, false, "abcdQefgh 3", 2},
        {"up twice from column 7", lines, 7, 3, {VK_UP, VK_UP}, false, "abcdefgQh 2", 1},
        {"down from the line's end", lines, 10, 0, {VK_DOWN}, false, "abcdefgh 2Q", 1},
        {"down from column 0 of a coloured line", "int x1 = 0;\r\nint x1 = 0;", 0, 0, {VK_DOWN}, false,
         "Qint x1 = 0;", 1},
        {"down from column 1 of a coloured line", "int x1 = 0;\r\nint x1 = 0;", 1, 0, {VK_DOWN}, false,
         "iQnt x1 = 0;", 1},
        {"up from a plain line to a coloured one", "int abcd;\r\nabcdefgh 2", 6, 1, {VK_UP}, false, "int abQcd;", 0},
        {"down over tabs", "\tint a;\r\nab\tcd", 9, 0, {VK_DOWN}, false, "ab      cQd", 1},
        {"down overwriting", lines, 4, 0, {VK_INSERT, VK_DOWN}, false, "abcdQfgh 2", 1},
        {"down over a shorter line", shortBetween, 6, 0, {VK_DOWN, VK_DOWN}, true, "abcdefQgh 3", 2},
        {"up over a shorter line", shortBetween, 6, 2, {VK_UP, VK_UP}, true, "abcdefQgh 1", 0},
        {"a move along the line starts anew", shortBetween, 6, 0, {VK_DOWN, VK_LEFT, VK_DOWN}, true, "aQbcdefgh 3", 2},
        {"page down after a shorter line", pages.c_str(), 5, 0, {VK_DOWN, VK_NEXT}, true, "abcdeQfgh", -1},
        {"page up from column 3", pages.c_str(), 3, 12, {VK_PRIOR}, false, "abcQdefgh", -1},
    };
    vEditEngine& engine = edit->Engine();
    for (int height : {-11, -12}) {
        edit->Font()->Height = height;
        edit->SetTuneType(0);  // the keywords' font made again, at that height
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at font height " + std::to_string(height));
            // One case presses Insert and leaves the control overwriting, so the mode has to be
            // put back for the cases after it. In that case the Q replaces the e instead of
            // pushing it along.
            edit->SetIsOverwrite(false);
            // Continuous lines let the caret go past the text, so this is the opposite of
            // endAtText.
            edit->SetIsContinuousLine(!c.endAtText);
            engine.LoadText(c.text, false, true, false);
            engine.SetCursorPos(c.col, c.line);
            edit->SetFocus();
            edit->Repaint();
            Pump();
            for (int key : c.keys) Press(key);
            Press('Q', "Q");
            // The size of a page depends on the font height, so a page move is only required to
            // cover more than two lines; the text of the line it reaches is compared below.
            if (c.wantLineIndex >= 0) EXPECT_EQ(engine.yPos, c.wantLineIndex);
            else EXPECT_GT(std::abs(engine.yPos - c.line), 2);
            EXPECT_EQ(engine.lines.Text(engine.yPos), std::string_view(c.wantLine));
        }
    }
}

TEST_F(VEditTest, PopupItemsOfTheControlAreInertAndUnboundWhenTheMenuChangesOrGoes) {
    auto* menu = new TPopupMenu(&form);
    int clicks = 0;
    // The control takes over the items tagged 100 and 104, replacing their handlers, and leaves
    // the one tagged 7 alone. The counter therefore moves only for the third item.
    for (int tag : {100, 104, 7}) {
        auto* item = new TMenuItem(menu);
        item->Tag = tag;
        item->OnClick = [&clicks](TObject*) { ++clicks; };
        menu->Items()->Add(item);
    }
    edit->SetPopupedMenu(menu);
    menu->Items()->Items(0)->Click();
    menu->Items()->Items(1)->Click();
    EXPECT_EQ(clicks, 0);
    menu->Items()->Items(2)->Click();
    EXPECT_EQ(clicks, 1);

    PopupMenuScript script;
    // The answer is queued before the right click, so that the menu is dismissed as soon as it
    // opens.
    script.PushCancel();
    headless_input::Click(top, 20, 5, PointerButton::Right);
    Pump();
    ASSERT_EQ(script.ShownMenus().size(), 1u);
    EXPECT_EQ(script.ShownMenus()[0].menu, menu);

    // Another menu: the first one's items no longer call into the control.
    auto* other = new TPopupMenu(&form);
    edit->SetPopupedMenu(other);
    // The handler is cleared, not set back to the one the test gave the item.
    EXPECT_FALSE(menu->Items()->Items(0)->OnClick);
    EXPECT_TRUE(menu->Items()->Items(2)->OnClick);
    // Deleting the attached menu must also clear the control's pointer to it.
    delete other;
    EXPECT_EQ(edit->PopupedMenu(), nullptr);

    edit->SetPopupedMenu(menu);
    // The menu belongs to the form and outlives the control, so a handler left on its items would
    // call into a deleted object.
    delete edit;
    edit = nullptr;
    EXPECT_FALSE(menu->Items()->Items(1)->OnClick);
}

TEST_F(VEditTest, AMultiLinePasteLeavesOneCaretWhereTheTextEnds) {
    // The clipboard is shared between tests, so it is emptied before this one and again at its
    // end.
    ResetClipboardForTests();
    ReplaceClipboardText("alpha\r\nbeta\r\ngamma");
    edit->SetFocus();
    Pump();
    Press(VK_DOWN);
    Press(VK_END);
    // Shift stays down while Insert is pressed, which makes the key a paste instead of a switch to
    // overwriting.
    headless_input::KeyDown(top, VK_SHIFT);
    Press(VK_INSERT);
    headless_input::KeyUp(top, VK_SHIFT);
    Pump();
    ASSERT_EQ(edit->Engine().GetTextString(), "int char\r\nint charalpha\r\nbeta\r\ngamma");
    // What the paste left on the window is what a full paint of the control shows.
    const std::vector<uint32_t> pasted = testing_support::WindowSurfacePicture(top, 200, 100);
    edit->Repaint();
    Pump();
    const std::vector<uint32_t> painted = testing_support::WindowSurfacePicture(top, 200, 100);
    int differing = 0, firstX = -1, firstY = -1;
    // The top byte of a pixel is ignored, and only the first difference is located: index 1450 in
    // a picture 200 wide is x 50, y 7.
    for (size_t i = 0; i < painted.size(); ++i)
        if ((pasted[i] & 0xFFFFFF) != (painted[i] & 0xFFFFFF) && differing++ == 0) {
            firstX = static_cast<int>(i % 200);
            firstY = static_cast<int>(i / 200);
        }
    EXPECT_EQ(differing, 0) << "first at " << firstX << "," << firstY;
    ResetClipboardForTests();
}

TEST_F(VEditTest, PropertiesStoreAndRepaintOnlyOnChange) {
    vEditEngine& engine = edit->Engine();
    edit->SetGuiterWidth(0);
    // A width of 0 is raised to 2, while 5 is kept as given.
    EXPECT_EQ(edit->GetGuiterWidth(), 2);
    edit->SetGuiterWidth(5);
    EXPECT_EQ(engine.gutterWidth, 5);
    edit->SetFoneColor(0x00FFFF);
    EXPECT_EQ(edit->GetFoneColor(), 0x00FFFF);
    edit->Repaint();
    HDC dc = GetDC(edit->Handle());
    // The point is inside the 160 × 80 control but well below and to the right of the two short
    // lines, so it shows the background colour.
    EXPECT_EQ(GetPixel(dc, 150, 70), 0x00FFFFu);
    ReleaseDC(edit->Handle(), dc);

    // Set by hand so that the check below proves the font change clears it; the repaint then
    // measures the lines again with the larger font.
    engine.sizesValid = true;
    edit->Font()->Size = 16;
    EXPECT_FALSE(engine.sizesValid);
    EXPECT_EQ(engine.font.size, 16);
    edit->Repaint();
    EXPECT_GT(engine.lines.Height(0), 11);

    auto* bar = new TScrollBar(&form);
    edit->SetExternalHorScrollBar(bar);
    // Passing null keeps the present scroll bar; only deleting the bar makes the control forget
    // it.
    edit->SetExternalHorScrollBar(nullptr);
    EXPECT_EQ(edit->ExternalHorScrollBar(), bar);
    delete bar;
    EXPECT_EQ(edit->ExternalHorScrollBar(), nullptr);
}

}  // namespace
