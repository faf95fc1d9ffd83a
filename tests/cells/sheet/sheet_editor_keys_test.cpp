// Keys given to a sheet while its in-place editor is open, with the switches that let the
// editor's selection stand for rows (keyLatch) or keep Shift moves for the sheet
// (selectWithCtrlShift); and the auto-sized last column following the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cells/text_editor/edit_engine.h"
#include "sheet_surface.h"

namespace {

using Rect = vRect<int>;

// Names the window and counts the editor's own keys (event 6).
class KeyLog : public vWindowNamer {
public:
    bool SendCommandArg(int event, void* sender) override {
        if (event == kEventEditorKey) ++editorKeys;
        return vWindowNamer::SendCommandArg(event, sender);
    }
    int editorKeys = 0;
};

// 10 columns of 20 pixels and 30 rows of 10, one fixed column and row; an editor open on
// (2, 3) holding "hello world" (its right neighbour "abc def"), the selection that cell.
class EditorKeys : public ::testing::Test {
protected:
    void SetUp() override {
        s.Sizes(20, 10);
        log.window = s.namer.window;
        sheet.SetInformedObject(&log);
        sheet.CheckFirstCell(true);
        s.Paint();
        sheet.SetValue(2, 3, "hello world");
        sheet.SetValue(3, 3, "abc def");
        sheet.xPos = 2;
        sheet.yPos = 3;
        sheet.dragStart = TPoint{2, 3};
        sheet.selections.Resize(0);
        sheet.selections.Add(Rect(2, 3, 2, 3));
    }
    void TearDown() override {
        sheet.DeleteInplaceEdit();
        sheet.SetInformedObject(&s.namer);
    }
    vEditEngine* Open() {
        Key(113);  // F2
        return dynamic_cast<vEditEngine*>(sheet.inplaceEdit);
    }
    void Key(unsigned short key, bool shift = false, bool ctrl = false) {
        vShiftSet keys;
        if (shift) keys << vssShift;
        if (ctrl) keys << vssCtrl;
        sheet.KeyDown(key, keys, nullptr);
        sheet.FreeUpdateMatrix();
    }

    SheetSurface s{200, 100, "colCount=10;rowCount=30;fixXCount=1;fixYCount=1;xPos=1;yPos=1;"};
    vCellEngine& sheet = s.sheet;
    KeyLog log;
};

TEST_F(EditorKeys, WithKeyLatchASelectingKeyLeavesTheEditorForTheRows) {
    // Without the latch Shift+Left selects text and stays in the editor.
    vEditEngine* editor = Open();
    ASSERT_NE(editor, nullptr);
    Key(37, true);
    EXPECT_EQ(log.editorKeys, 1);
    EXPECT_EQ(sheet.selections.count, 1);
    EXPECT_EQ(sheet.selections[0], Rect(2, 3, 2, 3));
    Key(27);

    // With it the selection becomes the edited row and the key goes on to the sheet.
    sheet.keyLatch = true;
    sheet.editLatch = true;
    editor = Open();
    ASSERT_NE(editor, nullptr);
    log.editorKeys = 0;
    Key(37, true);
    EXPECT_EQ(log.editorKeys, 0);
    EXPECT_EQ(sheet.StoredText(2, 3), qx("hello world")) << "the text stays in its cell";
    ASSERT_GE(sheet.selections.count, 1);
    EXPECT_EQ(sheet.selections[0].Normalized().top, 3);
    EXPECT_EQ(sheet.selections[0].Normalized().bottom, 3);
}

TEST_F(EditorKeys, AnEditorSelectingWithCtrlShiftLeavesShiftMovesToTheSheet) {
    sheet.editLatch = true;
    vEditEngine* editor = Open();
    ASSERT_NE(editor, nullptr);
    editor->selectWithCtrlShift = true;
    Key(39, true);  // Shift+Right: the sheet's selection grows, the editor follows the cursor.
    EXPECT_EQ(log.editorKeys, 0);
    EXPECT_EQ(sheet.xPos, 3);
    ASSERT_EQ(sheet.selections.count, 1);
    EXPECT_EQ(sheet.selections[0].Normalized(), Rect(2, 3, 3, 3));
    EXPECT_EQ(sheet.editCell.X, 3);
    EXPECT_EQ(sheet.StoredText(2, 3), qx("hello world"));

    // Ctrl+Shift+Right while the editor selects for its owner: the editor takes it and its
    // selection stands alone; the cursor stays and nothing scrolls.
    editor = dynamic_cast<vEditEngine*>(sheet.inplaceEdit);
    ASSERT_NE(editor, nullptr);
    editor->selectWithCtrlShift = true;
    editor->ownerSelecting = true;
    Key(39, true, true);
    EXPECT_EQ(log.editorKeys, 1);
    EXPECT_EQ(sheet.xPos, 3);
    EXPECT_EQ(sheet.GetLeftCol(), 1);
    EXPECT_EQ(sheet.selections.count, 0);
    EXPECT_NE(editor->selStart, editor->selEnd);
}

TEST_F(EditorKeys, AnAutoSizedLastColumnFollowsTheWindow) {
    sheet.SetAutoResizeLastColumn(true);
    sheet.SetVisualSize(400, 100);
    EXPECT_EQ(sheet.CalcColWidths(1, 9, false), 400);
    EXPECT_EQ(sheet.colWidths.Get(8), 20) << "only the last column grows";
}

}  // namespace
