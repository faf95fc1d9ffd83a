/*
 * Sends keys, typed characters, mouse clicks and clipboard commands to the edit engine and checks
 * the text, cursor and selection they leave. Most editing rules sit in one table: a row loads its
 * text, runs its own action and is compared with the wanted result. All rows share one engine and
 * one test clipboard, so the loop sets both back before every row. Separate tests cover what does
 * not fit a table: keyboard layout switching around a copy, clipboard failures, a key hook, mask
 * positions, and clicks and scrolling in a small window.
 */
#include "edit_fixture.h"

#include <functional>

namespace {

using namespace edit_test;

// Positions are zero-based, column before line: the first pair is where the cursor starts, the
// second where it must end after the action.
struct CommandCase {
    const char* name;
    const char* text;
    int col;
    int line;
    std::function<void(EditFixture&)> act;
    const char* wantText;
    int wantCol;
    int wantLine;
};

// The using-declarations make the fixture's helpers public here, so the table's lambdas can call
// them through a plain reference, whatever their access in the fixture.
class EditCommands : public EditFixture {
public:
    using EditFixture::Char;
    using EditFixture::Ctrl;
    using EditFixture::Key;
    using EditFixture::Select;
    using EditFixture::ShiftKey;
    vEditEngine& Engine() { return engine; }
    // Uses EXPECT rather than ASSERT, so one failing row reports its name and the later rows still
    // run.
    void Run(const CommandCase& c) {
        Load(c.text, c.col, c.line);
        c.act(*this);
        EXPECT_EQ(Text(), c.wantText) << c.name;
        EXPECT_EQ(engine.xPos, c.wantCol) << c.name;
        EXPECT_EQ(engine.yPos, c.wantLine) << c.name;
    }
};

// The table's actions take the base type because CommandCase is declared before EditCommands. The
// unchecked downcast holds because Run passes itself, which is an EditCommands.
EditCommands& As(EditFixture& f) { return static_cast<EditCommands&>(f); }

TEST_F(EditCommands, KeysCharactersAndClicksEditAsTheTableSays) {
    const CommandCase cases[] = {
        {"insert at the end without growing", "ab", 2, 0,
         [](EditFixture& f) {
             // The character still goes in with growing off, but the cursor stays at column 2
             // instead of following it to 3.
             As(f).Engine().SetAllowGrowText(false);
             As(f).Char('c');
         },
         "abc", 2, 0},
        {"overwrite at the end without growing", "ab", 2, 0,
         [](EditFixture& f) {
             As(f).Engine().SetAllowGrowText(false);
             // With both settings the character is dropped: the text stays "ab" and the cursor
             // steps back from 2 to 1.
             As(f).Engine().SetIsOverwrite(true);
             As(f).Char('c');
         },
         "ab", 1, 0},
        {"overwrite inside", "ab", 0, 0, [](EditFixture& f) {
             As(f).Engine().SetIsOverwrite(true);
             As(f).Char('x');
         },
         "xb", 1, 0},
        {"DEL is not typed", "ab", 1, 0, [](EditFixture& f) { As(f).Char(127); }, "ab", 1, 0},
        {"backspace at the start", "ab", 0, 0, [](EditFixture& f) { As(f).Key(8); }, "ab", 0, 0},
        {"delete at the end", "ab\r\ncd", 2, 1, [](EditFixture& f) { As(f).Key(46); }, "ab\r\ncd", 2, 1},
        {"delete joins lines", "ab\r\ncd", 2, 0, [](EditFixture& f) { As(f).Key(46); }, "abcd", 2, 0},
        {"backspace joins lines", "ab\r\ncd", 0, 1, [](EditFixture& f) { As(f).Key(8); }, "abcd", 2, 0},
        {"no deleting: delete and backspace", "abc", 1, 0,
         [](EditFixture& f) {
             // The flag stops plain Delete and Backspace alike; the next three rows show the
             // commands that still delete under it.
             As(f).Engine().SetFlag(efAllowDeleteChars, false);
             As(f).Key(46);
             As(f).Key(8);
         },
         "abc", 1, 0},
        {"no deleting: ctrl+delete cuts the selection", "abc", 1, 0,
         [](EditFixture& f) {
             As(f).Engine().SetFlag(efAllowDeleteChars, false);
             As(f).Select(0, 0, 2, 0);
             As(f).Ctrl(46);
         },
         "c", 0, 0},
        {"no deleting: shift+delete cuts the selection", "abc", 1, 0,
         [](EditFixture& f) {
             As(f).Engine().SetFlag(efAllowDeleteChars, false);
             // The selection is given backwards, from column 2 to 1. The cut must still take "b"
             // and leave the cursor at the lower end, 1.
             As(f).Select(2, 0, 1, 0);
             As(f).ShiftKey(46);
             EXPECT_EQ(ClipboardText().value_or("-"), "b");
         },
         "ac", 1, 0},
        {"no deleting: ctrl+backspace deletes a word", "ab cd", 5, 0,
         [](EditFixture& f) {
             As(f).Engine().SetFlag(efAllowDeleteChars, false);
             As(f).Ctrl(8);
         },
         "ab ", 3, 0},
        {"ctrl+backspace leaves one blank", "ab", 2, 0, [](EditFixture& f) { As(f).Ctrl(8); }, " ", 0, 0},
        {"enter keeps the indentation", "  abcd", 4, 0, [](EditFixture& f) { As(f).Key(13); }, "  ab\r\n  cd", 2, 1},
        {"enter at the end of an indented line", "  ab  ", 6, 0, [](EditFixture& f) { As(f).Key(13); },
         "  ab\r\n  ", 2, 1},
        {"enter under preset 3", "abcd", 2, 0,
         [](EditFixture& f) {
             As(f).Engine().TuneFor(3);
             As(f).Key(13);
         },
         "abcd", 2, 0},
        {"smart home", "  ab", 3, 0,
         [](EditFixture& f) {
             // Home toggles: the first press goes from column 3 to 0, the second from 0 to the
             // first non-blank at 2.
             As(f).Key(36);
             EXPECT_EQ(As(f).Engine().xPos, 0);
             As(f).Key(36);
         },
         "  ab", 2, 0},
        {"end trims and goes after the last character", "ab  ", 0, 0, [](EditFixture& f) { As(f).Key(35); },
         "ab", 2, 0},
        {"up and down without directions", "a\r\nb", 0, 1,
         [](EditFixture& f) {
             As(f).Key(38);
             EXPECT_TRUE(As(f).Engine().keyLeavesEditor);
             As(f).Key(40);
         },
         "a\r\nb", 0, 1},
        {"right past the end pads the line", "ab", 2, 0, [](EditFixture& f) { As(f).Key(39); }, "ab ", 3, 0},
        {"ctrl+right to the next word", "ab cd", 0, 0, [](EditFixture& f) { As(f).Ctrl(39); }, "ab cd", 2, 0},
        {"ctrl+left to the previous word", "ab cd", 5, 0, [](EditFixture& f) { As(f).Ctrl(37); }, "ab cd", 3, 0},
        {"a click on another line", "ab\r\ncd", 0, 0,
         [](EditFixture& f) {
             vShiftSet left;
             left << vssLeftButton;
             As(f).Engine().MouseDown(kTextLeft + 6, kLineHeight + 3, left);
         },
         "ab\r\ncd", 1, 1},
        {"a shift-click on another line leaves the next move plain", "ab\r\ncd", 0, 1,
         [](EditFixture& f) {
             As(f).Select(0, 0, 0, 1);
             vShiftSet shiftClick;
             shiftClick << vssLeftButton << vssShift;
             As(f).Engine().MouseDown(kTextLeft + 6, 3, shiftClick);
             As(f).Key(13);
             // The click extended the selection to (1, 0); the Enter after it does not.
             EXPECT_EQ(As(f).Engine().selEnd, (vTextPoint{1, 0}));
         },
         "a\r\nb\r\ncd", 0, 1},
        {"a click on the cursor line", "ab\r\ncd", 0, 0,
         [](EditFixture& f) {
             vShiftSet left;
             left << vssLeftButton;
             As(f).Engine().MouseDown(kTextLeft + 6, 3, left);
         },
         "ab\r\ncd", 1, 0},
        {"ctrl+k h hides the selection and swallows the h", "ab", 1, 0,
         [](EditFixture& f) {
             // Read beforehand because the command toggles the flag, so the check works from
             // either starting value.
             const bool hidden = As(f).Engine().hideSelection;
             As(f).Ctrl(75);
             As(f).Key(72);
             // The character arrives separately from its key press. If the engine let it through,
             // the text would become "ahb".
             As(f).Char('h');
             EXPECT_NE(As(f).Engine().hideSelection, hidden);
         },
         "ab", 1, 0},
        {"ctrl+y on the only line", "ab", 1, 0, [](EditFixture& f) { As(f).Ctrl(89); }, "", 0, 0},
        {"ctrl+y on another line", "a\r\nb\r\nc", 0, 1, [](EditFixture& f) { As(f).Ctrl(89); }, "a\r\nc", 0, 1},
        {"copy across lines and paste", "ab\r\ncd", 0, 0,
         [](EditFixture& f) {
             As(f).Select(1, 0, 1, 1);
             As(f).Ctrl(45);
             EXPECT_EQ(ClipboardText().value_or("-"), "b\r\nc");
             ReplaceClipboardText("x\r\ny");
             // The paste goes in at the cursor and does not replace what was selected for the
             // copy: "b" and "cd" both remain, and the cursor ends after the pasted "y".
             As(f).Engine().SetCursorPos(1, 0);
             As(f).ShiftKey(45);
         },
         "ax\r\nyb\r\ncd", 1, 1},
        {"paste rows ended by LF alone", "ab", 1, 0,
         [](EditFixture& f) {
             // The tab is expanded to the next multiple of 8: "y" fills column 0, seven blanks
             // follow, "z" lands in column 8 and the cursor in 9.
             ReplaceClipboardText("x\ny\tz");
             As(f).ShiftKey(45);
         },
         "ax\r\ny       zb", 9, 1},
        {"ctrl+backspace takes a selection end inside the word to its start", "ab cdef", 7, 0,
         [](EditFixture& f) {
             // The selection ends at column 5, inside "cdef", which starts at 3. Deleting columns
             // 3 to 6 removes the text under that end, so it must move back to 3.
             As(f).Select(0, 0, 5, 0);
             As(f).Ctrl(8);
             EXPECT_EQ(As(f).Engine().selEnd, (vTextPoint{3, 0}));
         },
         "ab ", 3, 0},
        {"a shift-move after a redraw request starts at the text's start", "abc", 2, 0,
         [](EditFixture& f) {
             // The direction is passed as a set beside the key code. Right moves the cursor from 2
             // to 3, yet the selection starts at column 0, not at the cursor's old place.
             vBorderSetOf right;
             right << vbsRight;
             unsigned short key = 2;
             vShiftSet shift;
             shift << vssShift;
             As(f).Engine().KeyDown(key, shift, &right);
             EXPECT_EQ(As(f).Engine().selStart, (vTextPoint{0, 0}));
         },
         "abc", 3, 0},
        {"page down before pages are known", "a\r\nb", 0, 1,
         [](EditFixture& f) {
             // With no rows per page the move has no distance to go by; the top line must still
             // not become negative, and the cursor stays on the last line.
             As(f).Engine().pageRows = 0;
             vBorderSetOf page;
             page << static_cast<vBorderSet>(10);
             unsigned short key = 1;
             vShiftSet none;
             As(f).Engine().KeyDown(key, none, &page);
             EXPECT_GE(As(f).Engine().topLine, 0);
         },
         "a\r\nb", 0, 1},
        {"shift+arrows select", "abc", 0, 0,
         [](EditFixture& f) {
             As(f).ShiftKey(39);
             As(f).ShiftKey(39);
             EXPECT_EQ(As(f).Engine().selStart, (vTextPoint{0, 0}));
             EXPECT_EQ(As(f).Engine().selEnd, (vTextPoint{2, 0}));
             As(f).ShiftKey(46);
         },
         "c", 0, 0},
    };
    // Settings changed by one row would otherwise carry over into the next, since the engine is
    // the same object throughout.
    for (const CommandCase& c : cases) {
        ResetClipboardForTests();
        engine.SetAllowGrowText(true);
        engine.SetIsOverwrite(false);
        engine.SetFlag(efAllowDeleteChars, true);
        engine.TuneFor(1);
        engine.selStart = engine.selEnd = vTextPoint{};
        Run(c);
    }
}

TEST_F(EditCommands, AnEmptySelectionCopiesNothingAndLeavesTheLayoutAlone) {
    Load("ab");
    ReplaceClipboardText("kept");
    Select(1, 0, 1, 0);
    Ctrl(45);
    EXPECT_EQ(ClipboardText().value_or("-"), "kept");
    EXPECT_TRUE(KeyboardLayoutCalls().empty());
    Select(0, 0, 1, 0);
    Ctrl(45);
    // A copy that has something selected reads the current layout, activates another and then
    // returns to the first. The empty copy above must stop before any of this.
    EXPECT_EQ(KeyboardLayoutCalls(),
              (std::vector<std::string>{"get 00000409", "load 00000419 activate", "load 00000409 activate"}));
}

// Round 0 has the clipboard held open elsewhere, round 1 makes global memory allocation fail. A
// cut must not delete text it could not store.
TEST_F(EditCommands, AFailingClipboardKeepsTheTextAndRestoresTheLayout) {
    for (int failure = 0; failure < 2; ++failure) {
        ResetClipboardForTests();
        ResetKeyboardLayoutForTests();
        Load("abc", 0, 0);
        if (failure == 0) SetClipboardOpenElsewhere(true);
        else SetGlobalAllocFails(true);
        Select(0, 0, 2, 0);
        ShiftKey(46);
        EXPECT_EQ(Text(), "abc") << failure;
        const auto calls = KeyboardLayoutCalls();
        // Stops the test here if no call was recorded, because back() on an empty vector is
        // undefined.
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), "load 00000409 activate");
        // Ctrl+Delete deletes without the clipboard.
        Ctrl(46);
        EXPECT_EQ(Text(), "c");
    }
    // A block the clipboard has not taken over still belongs to the caller, so both failing paths
    // must leave none allocated.
    EXPECT_EQ(LiveGlobalBlockCount(), 0);
}

// Claims one chosen code and records every event it is asked about, in order, whether or not it
// claims it.
class HandlingHook : public vEditKeyHook {
public:
    void OnKey(unsigned short& code, vShiftSet&, bool& handled, bool keyUp, bool isChar) override {
        // Written on each call, so a code that does not match is explicitly passed on to the
        // engine. Key codes and characters are compared alike; isChar tells them apart in the
        // record.
        handled = code == handledCode;
        asked.push_back({code, keyUp, isChar});
    }
    unsigned short handledCode = 0;
    struct Asked {
        unsigned short code;
        bool keyUp;
        bool isChar;
    };
    std::vector<Asked> asked;
};

TEST_F(EditCommands, AHookTakesTheKeysItHandles) {
    Load("ab", 1, 0);
    HandlingHook hook;
    engine.keyHook = &hook;
    hook.handledCode = 46;
    Key(46);
    hook.handledCode = 'x';
    Char('x');
    EXPECT_EQ(Text(), "ab");
    Char('y');
    EXPECT_EQ(Text(), "ayb");
    unsigned short up = 46;
    vShiftSet none;
    engine.KeyUp(up, none, nullptr);
    // The four events are Delete down, 'x', 'y' and Delete up. Handled ones count too, and the
    // assertion guards the indexing below.
    ASSERT_EQ(hook.asked.size(), 4u);
    EXPECT_TRUE(hook.asked[1].isChar);
    EXPECT_TRUE(hook.asked[3].keyUp);
    // The hook is a local while the engine belongs to the fixture and outlives it, so the pointer
    // must be cleared before the hook is destroyed.
    engine.keyHook = nullptr;
}

TEST(MaskHolder, FindsEditablePositionsBothWays) {
    vMaskHolder mask;
    mask.editableChars = "9";
    // Characters listed in editableChars mark the editable positions, here 0, 1, 3, 4 and 6. The
    // dashes at 2 and 5 are fixed and appear unchanged in the default string.
    mask.maskText = "99-99-9";
    EXPECT_EQ(mask.GetDefaultString(), "..-..-.");
    vBorderSetOf left;
    left << vbsLeft;
    vBorderSetOf right;
    right << vbsRight;
    struct Case {
        int pos;
        bool toLeft;
        bool skip;
        int want;
    };
    // A plain step passes over a dash, as from 3 left to 1; a skip leaves the whole group, as from
    // 4 left to 1 or 0 right to 3. At either end the position stays put, and -1 going right enters
    // at 0.
    const Case cases[] = {
        {4, true, false, 3}, {3, true, false, 1}, {4, true, true, 1}, {1, true, false, 0}, {0, true, false, 0},
        {1, false, false, 3}, {0, false, true, 3}, {3, false, true, 6}, {6, false, false, 6}, {-1, false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mask.FindPos(c.pos, c.toLeft ? left : right, c.skip), c.want)
            << c.pos << (c.toLeft ? " left" : " right") << (c.skip ? " skip" : "");
    // Without a direction the position is returned unchanged, even when skipping is asked for.
    EXPECT_EQ(mask.FindPos(4, vBorderSetOf(), true), 4);
}

}  // namespace

namespace {

// The window shows 5 lines of 11 pixels; line l lies at y = 11 l .. 11 l + 10.
class EditCaretLines : public edit_test::EditFixture {};

TEST_F(EditCaretLines, AClickOnAnotherLinePutsTheCaretThere) {
    Load("abc\r\ndefg\r\nhi", 0, 0);
    vShiftSet left;
    left << vssLeftButton;
    engine.MouseDown(edit_test::kTextLeft + 2 * edit_test::kCharWidth + 1, 11 + 5, left);
    EXPECT_EQ(engine.yPos, 1);
    EXPECT_EQ(engine.xPos, 2);
    engine.MouseDown(1, 22 + 5, left);
    EXPECT_EQ(engine.yPos, 2);
    EXPECT_EQ(engine.xPos, 0);
}

TEST_F(EditCaretLines, AfterALongPasteTheViewShowsTheCaret) {
    ResetClipboardForTests();
    std::string pasted;
    for (int i = 0; i < 40; ++i) pasted += "line " + std::to_string(i) + "\r\n";
    ReplaceClipboardText(pasted + "end");
    Load("x", 0, 0);
    ShiftKey(45);
    ASSERT_EQ(engine.yPos, 40);
    const int shown = engine.GetVisibleRowCount(true);
    ASSERT_GT(shown, 1);
    EXPECT_LE(engine.topLine, engine.yPos);
    EXPECT_LT(engine.yPos, engine.topLine + shown) << "top line " << engine.topLine;
}

}  // namespace
