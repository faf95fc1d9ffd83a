/*
 * Drives a sheet's in-place editor with keys, characters and mouse presses and checks which text
 * reaches the cell and which events go out. An edit starts with event 21, which can be refused;
 * Enter then sends 15 with the text and, if that is accepted, 14. The sheet has its
 * editConfigurator make and remove the editor, and editorBorrowed marks one that the default
 * configurator must not free. The fixture's sheet outlives each test body, so tests that plug in a
 * local configurator put the default back before they end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cells/text_editor/edit_engine.h"
#include "platform/win/input/clipboard.h"
#include "sheet_surface.h"
#include "support/heap_peak.h"

namespace {

using Rect = vRect<int>;

// Names the window and records the sheet's events (event 15 with its text); vetoes vetoEvent
// and answers event 15 with `rewrite` when that is set.
class EditEventLog : public vWindowNamer {
public:
    explicit EditEventLog(vCellEngine& s) : sheet(s) {}
    // The editor reports to the same object as the sheet, so events from other senders are
    // accepted unrecorded. The line is built before rewrite replaces the text, so the log shows
    // what the sheet offered and the cell what the receiver made of it. Returning false refuses
    // the event.
    bool SendCommandArg(int event, void* sender) override {
        if (event == kEventHostWindow) return vWindowNamer::SendCommandArg(event, sender);
        if (sender != &sheet) return true;
        std::string line = std::to_string(event) + ":" + std::to_string(argX) + "," + std::to_string(argY);
        if (event == kEventStoreCellText) line += " " + std::string(text.c_str());
        lines.push_back(line);
        if (event == kEventStoreCellText && !rewrite.empty()) text = rewrite.c_str();
        return event != vetoEvent;
    }
    vCellEngine& sheet;
    std::vector<std::string> lines;
    int vetoEvent = -1;
    std::string rewrite;
};

// 10 columns of 20 pixels and 30 rows of 10 pixels, one fixed column and one fixed row, in
// a window of 200 x 100: column c spans x 21c .. 21c + 20, row r spans y 11r .. 11r + 10.
class InplaceEdit : public ::testing::Test {
protected:
    void SetUp() override {
        s.Sizes(20, 10);
        log.window = s.namer.window;
        sheet.SetInformedObject(&log);
        sheet.CheckFirstCell(true);
        s.Paint();
    }
    // log is declared after s and so destroyed before the sheet. The editor, which also points to
    // log, has to go first, and then the sheet gets back the receiver that belongs to s.
    void TearDown() override {
        sheet.DeleteInplaceEdit();
        sheet.SetInformedObject(&s.namer);
    }
    // The middle of a cell in pixels: column 2 spans 42 to 62, and X(2) is 52.
    static int X(int col) { return 21 * col + 10; }
    static int Y(int row) { return 11 * row + 5; }
    void Key(unsigned short key, vShiftSet keys = vShiftSet()) {
        sheet.KeyDown(key, keys, nullptr);
        sheet.FreeUpdateMatrix();
    }
    void Type(const std::string& text) {
        for (char c : text) {
            vShiftSet none;
            // The cast keeps bytes from 128 up from turning into negative codes.
            sheet.DoChar(static_cast<unsigned char>(c), none);
            sheet.FreeUpdateMatrix();
        }
    }
    std::string At(int col, int row) {
        const qx text = sheet.StoredText(col, row);
        return text.IsEmpty() ? std::string() : std::string(text.c_str());
    }
    // Null when no editor is open and also when the open one is of another kind.
    vEditEngine* Editor() { return dynamic_cast<vEditEngine*>(sheet.inplaceEdit); }
    std::string EditorText() { return Editor() ? Editor()->GetTextString() : std::string("<none>"); }
    void At(int col, int row, const char* text) { sheet.SetValue(col, row, qx(text)); }
    // Writes cursor and selection directly, so the log holds nothing but the edit that follows.
    void Cursor(int col, int row) {
        sheet.xPos = col;
        sheet.yPos = row;
        sheet.selections.Resize(0);
        sheet.selections.Add(Rect(col, row, col, row));
    }

    SheetSurface s{200, 100, "colCount=10;rowCount=30;fixXCount=1;fixYCount=1;xPos=1;yPos=1;"};
    vCellEngine& sheet = s.sheet;
    EditEventLog log{s.sheet};
};

TEST_F(InplaceEdit, TheDefaultEditorLiesOverTheCellAsOneLineOfItsText) {
    At(3, 2, "hello");
    Cursor(3, 2);
    Key(113);  // F2
    vEditEngine* editor = Editor();
    ASSERT_NE(editor, nullptr);
    Rect cell;
    sheet.Cell2Rect(3, 2, cell);
    // The editor also covers the pixel left of the cell: for column 3, at 63 to 83, it starts at
    // 62 and is 21 wide.
    EXPECT_EQ(editor->xOffset, cell.left - 1);
    EXPECT_EQ(editor->yOffset, cell.top);
    EXPECT_EQ(editor->visualWidth, cell.right - cell.left + 1);
    EXPECT_EQ(editor->visualHeight, cell.bottom - cell.top);
    EXPECT_EQ(editor->GetTypeNumber(), 0);
    EXPECT_EQ(editor->preset, 3);
    EXPECT_FALSE(editor->Flag(efIsMultiLine));
    EXPECT_EQ(editor->GetTextString(), "hello");
    EXPECT_GE(editor->xPos, 4) << "F2 hands the editor End";
    EXPECT_NE(editor->driver, sheet.driver) << "the editor draws through a copy of the sheet's driver";
    EXPECT_EQ(editor->informed, &log);
    EXPECT_FALSE(sheet.editorBorrowed);
    EXPECT_EQ(sheet.editCell.X, 3);
    EXPECT_EQ(sheet.editCell.Y, 2);
    EXPECT_EQ(log.lines, std::vector<std::string>{"21:3,2"});
    sheet.CheckCursorTypeC(3, 2);
    EXPECT_EQ(sheet.cursorKind, kTextCursorKind);
}

TEST_F(InplaceEdit, TypingReplacesTheTextAndEnterStoresItTrimmedAtTheEnd) {
    At(2, 3, "hello");
    Cursor(2, 3);
    // The first character opens the editor and replaces "hello" instead of being added to it.
    Type("q");
    EXPECT_EQ(EditorText(), "q");
    EXPECT_EQ(At(2, 3), "hello") << "nothing is stored while editing";
    Type("ab c   ");
    Key(13);
    EXPECT_EQ(sheet.inplaceEdit, nullptr);
    EXPECT_EQ(At(2, 3), "qab c");
    // The blanks at the end are cut before event 15, so the receiver sees the text as it would be
    // stored.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"21:2,3", "15:2,3 qab c", "14:2,3"}));
    EXPECT_EQ(sheet.xPos, 2);
    EXPECT_EQ(sheet.yPos, 3) << "Enter leaves the cursor";
    EXPECT_TRUE(sheet.editorBorrowed);

    // Leading blanks stay; a receiver of event 15 decides the text.
    log.rewrite = "x";
    Type("  z");
    Key(13);
    EXPECT_EQ(At(2, 3), "x");
    EXPECT_EQ(log.lines[4], "15:2,3   z");
}

TEST_F(InplaceEdit, EscAndTheVetoesLeaveTheCell) {
    At(2, 3, "hello");
    Cursor(2, 3);
    Type("new");
    Key(27);
    EXPECT_EQ(sheet.inplaceEdit, nullptr);
    EXPECT_EQ(At(2, 3), "hello");
    EXPECT_EQ(log.lines, std::vector<std::string>{"21:2,3"}) << "Esc sends neither 15 nor 14";

    log.lines.clear();
    log.vetoEvent = kEventStoreCellText;
    Type("new");
    Key(13);
    EXPECT_EQ(At(2, 3), "hello");
    // A refused 15 ends the edit without 14, and the cell keeps its text.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"21:2,3", "15:2,3 new"}));

    log.lines.clear();
    log.vetoEvent = kEventEditStarts;
    Type("new");
    Key(113);
    EXPECT_EQ(sheet.inplaceEdit, nullptr);
    // Three characters and F2 make four attempts.
    EXPECT_EQ(log.lines, std::vector<std::string>(4, "21:2,3")) << "each character asks again";

    // Without a receiver the default configurator keeps the text out of the sheet.
    log.vetoEvent = -1;
    sheet.SetInformedObject(nullptr);
    Type("new");
    Key(13);
    EXPECT_EQ(At(2, 3), "hello");
    sheet.SetInformedObject(&log);
}

TEST_F(InplaceEdit, ADoubleClickEditsAndAPressOutsideEndsTheEditKeepingTheText) {
    At(2, 3, "abc");
    vShiftSet left;
    left << vssLeftButton;
    sheet.MouseDown(X(2), Y(3), left);
    sheet.MouseUp(X(2), Y(3), left);
    sheet.FreeUpdateMatrix();
    EXPECT_EQ(sheet.inplaceEdit, nullptr) << "a click alone opens none";
    sheet.MouseDblClick(X(2), Y(3), left);
    sheet.FreeUpdateMatrix();
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(EditorText(), "abc");
    EXPECT_TRUE(Editor()->buttonDown) << "the editor took the click";
    sheet.MouseUp(X(2), Y(3), left);
    EXPECT_FALSE(Editor()->buttonDown);
    sheet.MouseDown(X(2) + 2, Y(3), left);
    sheet.MouseUp(X(2) + 2, Y(3), left);
    ASSERT_NE(Editor(), nullptr) << "a press inside goes to the editor";
    EXPECT_EQ(log.lines.back(), "3:2,3") << "a press in the editor reports the cursor; its release nothing";
    // Z goes in wherever the press put the caret, so only its presence is checked below, not its
    // place.
    Type("Z");
    sheet.MouseDown(X(5), Y(6), left);
    sheet.MouseUp(X(5), Y(6), left);
    sheet.FreeUpdateMatrix();
    EXPECT_EQ(sheet.inplaceEdit, nullptr);
    EXPECT_NE(At(2, 3).find('Z'), std::string::npos);
    EXPECT_EQ(sheet.xPos, 5) << "the press then selects as usual";

    // Fixed cells open no editor.
    sheet.MouseDblClick(X(0), Y(3), left);
    EXPECT_EQ(sheet.inplaceEdit, nullptr);
}

TEST_F(InplaceEdit, WithTheLatchTheEditorFollowsTheCursor) {
    At(2, 3, "one");
    At(2, 4, "two");
    // With editLatch set, moving the cursor closes the old editor and opens one on the new cell;
    // Enter still ends the editing.
    sheet.editLatch = true;
    vShiftSet left;
    left << vssLeftButton;
    sheet.MouseDown(X(2), Y(3), left);
    sheet.MouseUp(X(2), Y(3), left);
    sheet.FreeUpdateMatrix();
    ASSERT_NE(Editor(), nullptr) << "a click opens an editor while latched";
    EXPECT_EQ(EditorText(), "one");
    Type("!");
    Key(40);  // Down leaves the single-line editor
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(sheet.editCell.Y, 4);
    EXPECT_EQ(EditorText(), "two");
    EXPECT_EQ(At(2, 3), "one") << "leaving by a key stores nothing";
    EXPECT_FALSE(sheet.detect.editPosPending) << "the caret place went to the new editor";
    Key(13);
    EXPECT_EQ(sheet.inplaceEdit, nullptr);
}

// The rightmost pixel column inside the cell that differs from the cell's right edge colour.
int RightmostInk(SheetSurface& s, const Rect& cell) {
    // The pixel beside the right edge in the top line is taken as background, so no ink may lie
    // there. A cell of one colour gives -1.
    const COLORREF paper = s.Pixel(cell.right - 1, cell.top + 1);
    int rightmost = -1;
    for (int y = cell.top + 1; y < cell.bottom; ++y)
        for (int x = cell.left + 1; x < cell.right; ++x)
            if (s.Pixel(x, y) != paper) rightmost = std::max(rightmost, x);
    return rightmost;
}

TEST_F(InplaceEdit, TheCellShowsTheEditorsTextInsteadOfItsOwn) {
    At(2, 3, "hellohello");
    Rect cell;
    sheet.Cell2Rect(2, 3, cell);
    s.Paint();
    EXPECT_GT(RightmostInk(s, cell), cell.left + 14) << "the stored text fills the cell";
    Cursor(2, 3);
    Type("i");
    s.Paint();
    const int ink = RightmostInk(s, cell);
    EXPECT_GT(ink, cell.left) << "the editor's text is drawn";
    EXPECT_LT(ink, cell.left + 12) << "one narrow character, not the stored text";
}

// Lends its own editors: the default configurator must not free them.
class LendingConfigurator : public vInplaceConfigurator {
public:
    vCustomInplaceEditEngine* CreateInplaceEdit(INPLACEEDITTYPE, vCellEngine*, vRect<int>&, vPoint<int>, bool,
                                                bool) override {
        return &editor;
    }
    // The editor is a member of this configurator, so removing it only clears the sheet's pointer,
    // and only if that points to this editor.
    void DeleteInplaceEdit(vCellEngine* sheet) override {
        if (sheet->inplaceEdit == &editor) sheet->inplaceEdit = nullptr;
    }
    vEditEngine editor;
};

TEST_F(InplaceEdit, ALentEditorIsOnlyLetGoByTheDefault) {
    LendingConfigurator lender;
    sheet.editConfigurator = &lender;
    Cursor(2, 3);
    Key(113);
    ASSERT_EQ(sheet.inplaceEdit, &lender.editor);
    EXPECT_TRUE(sheet.editorBorrowed);
    // The default configurator now meets an editor it did not make and has to go by
    // editorBorrowed. lender ends with this test, so the sheet must drop both pointers to it
    // before TearDown runs.
    sheet.editConfigurator = sheet.defaultConfigurator.get();
    sheet.DeleteInplaceEdit();
    EXPECT_EQ(sheet.inplaceEdit, nullptr);
    EXPECT_EQ(lender.editor.GetTypeNumber(), 0) << "still alive";
}

// Reports a wanted size per cell and counts the editors asked for while busy.
class SizingConfigurator : public vInplaceConfigurator {
public:
    // Makes no editor and only writes the wanted size: a cell in column 3 and row 2 asks for 33 by
    // 6. busy is set while a whole block is measured.
    vCustomInplaceEditEngine* CreateInplaceEdit(INPLACEEDITTYPE, vCellEngine* sheet, vRect<int>&, vPoint<int> cell,
                                                bool, bool) override {
        if (busy) ++busyCalls;
        sheet->detect.wantedWidth = 30 + cell.X;
        sheet->detect.wantedHeight = 3 * cell.Y;
        return nullptr;
    }
    int busyCalls = 0;
};

TEST_F(InplaceEdit, EditorsMadeOverABlockReportTheSizesTheyWant) {
    SizingConfigurator sizing;
    sheet.editConfigurator = &sizing;
    // Given backwards, the block covers columns 2 to 3 and rows 1 to 2, four cells. The result is
    // the largest wanted height, 3 * 2 = 6, and true lets the columns take their wanted widths.
    EXPECT_EQ(sheet.CreateRectOfEdits(Rect(3, 2, 2, 1), true), 6);
    EXPECT_EQ(sizing.busyCalls, 4);
    EXPECT_FALSE(sizing.busy);
    EXPECT_EQ(sheet.colWidths.Get(2), 32);
    EXPECT_EQ(sheet.colWidths.Get(3), 33);
    EXPECT_EQ(sheet.colWidths.Get(4), 20);
    // The left edge has to be cut to the sheet, or the loop would run over some two thousand
    // million columns. Row 1 asks for 3, which is raised to 4; with false, column 1 keeps 20
    // though 31 was wanted.
    EXPECT_EQ(sheet.CreateRectOfEdits(Rect(-2147483647, 0, 1, 1), false), 4) << "at least 4";
    EXPECT_EQ(sheet.colWidths.Get(1), 20);
    sheet.editConfigurator = sheet.defaultConfigurator.get();
}

TEST_F(InplaceEdit, AGrowingLastColumnWidensItsEditor) {
    Cursor(9, 2);
    Key(113);
    ASSERT_NE(Editor(), nullptr);
    sheet.autoResizeLastColumn = true;
    sheet.ResizeLastColumn();
    EXPECT_GT(sheet.colWidths.Get(9), 20);
    // The open editor is resized with its column and keeps the one pixel more it had when opened.
    EXPECT_EQ(Editor()->visualWidth, sheet.colWidths.Get(9) + 1);
}

// 20 MB of one line pasted into a cell's editor (Shift+Insert), the sheet painted over it, the
// edit ended with Enter and the sheet painted again: the cell holds the text, and the heap
// held meanwhile stays a small multiple of it.
TEST_F(InplaceEdit, ALargePasteIntoACellIsStoredWhole) {
    const size_t length = 20u << 20;
    std::string text;
    // Each piece carries its own number, so a block lost, doubled or out of place changes the
    // text.
    for (int i = 0; text.size() < length; ++i) text += "row " + std::to_string(i) + " of a long pasted text; ";
    // Enter trims blanks at the end and the cut could fall on one, so the text is closed with a
    // full stop.
    text.resize(length - 1);
    text += '.';
    ResetClipboardForTests();
    ASSERT_TRUE(ReplaceClipboardText(text));
    Cursor(3, 2);
    Key(113);  // F2
    ASSERT_NE(Editor(), nullptr);
    // Building the text and filling the clipboard come before the measured part, which holds just
    // the paste, the storing and two paints.
    const int64_t heap = heap_peak::During([&] {
        vShiftSet shift;
        shift << vssShift;
        Key(45, shift);  // Insert
        s.Paint();
        Key(13);
        s.Paint();
    });
    EXPECT_EQ(Editor(), nullptr) << "Enter ends the edit";
    const std::string stored = At(3, 2);
    EXPECT_EQ(stored.size(), text.size());
    // Compared as a bool, because EXPECT_EQ would print both 20 MB strings on a failure.
    EXPECT_TRUE(stored == text) << "the cell holds other bytes than were pasted";
    EXPECT_LE(heap, 8 * static_cast<int64_t>(length));
    ResetClipboardForTests();
}

}  // namespace
