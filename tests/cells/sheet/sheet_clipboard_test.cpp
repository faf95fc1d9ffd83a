/*
 * Checks copying, cutting and pasting between a sheet and the clipboard. A copy takes the
 * selection, writes a table with tabs between cells and a line end after each row, and keeps one
 * record per rectangle in clipRecords. An ordinary paste reads the clipboard text from the cursor
 * on, while PasteMultiSelectionText works from those records. The fixture resets the clipboard and
 * keyboard layout around each test, because both outlive the sheet, and an EventLog stands in as
 * the sheet's informed object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/input/clipboard.h"
#include "platform/win/input/keyboard_layout.h"
#include "sheet_surface.h"

namespace {

using Rect = vRect<int>;

// Names the window, records the sheet's events and vetoes vetoEvent.
class EventLog : public vWindowNamer {
public:
    // The question for the host window goes to the base class and is not logged, so the lines hold
    // only the sheet's other events. Returning false is the veto.
    bool SendCommandArg(int event, void* sender) override {
        if (event == kEventHostWindow) return vWindowNamer::SendCommandArg(event, sender);
        lines.push_back(std::to_string(event) + ":" + std::to_string(argX) + "," + std::to_string(argY));
        return event != vetoEvent;
    }
    std::vector<std::string> lines;
    int vetoEvent = -1;
};

// What one copy asks of the keyboard layout: read the current one, switch, and switch back.
const std::vector<std::string> kLayoutSwitch = {"get 00000409", "load 00000419 activate", "load 00000409 activate"};

// 20 columns and 20 rows without fixed ones; cells named by their place unless given.
class SheetClipboard : public ::testing::Test {
protected:
    void SetUp() override {
        ResetClipboardForTests();
        ResetKeyboardLayoutForTests();
        s.Sizes(20, 10);
        // The log must know the surface's window before it takes the namer's place, since the
        // sheet then asks the log for it.
        log.window = s.namer.window;
        sheet.SetInformedObject(&log);
        s.Paint();
    }
    void TearDown() override {
        // log is declared after s and so is destroyed first. Handing the sheet back to the
        // surface's namer keeps it from holding a pointer to a dead log while it is destroyed.
        sheet.SetInformedObject(&s.namer);
        ResetClipboardForTests();
        ResetKeyboardLayoutForTests();
    }
    void Put(int col, int row, const char* text) { sheet.SetValue(col, row, qx(text)); }
    std::string At(int col, int row) {
        const qx text = sheet.StoredText(col, row);
        return text.IsEmpty() ? std::string() : std::string(text.c_str());
    }
    // Replaces the earlier selection and adds the rectangles as given, with corners in either
    // order.
    void Select(std::initializer_list<Rect> rects) {
        sheet.selections.Resize(0);
        for (const Rect& r : rects) sheet.selections.Add(r);
    }
    void Key(unsigned short key, vShiftSet keys) {
        sheet.KeyDown(key, keys, nullptr);
        sheet.FreeUpdateMatrix();
    }

    SheetSurface s{300, 200, "colCount=20;rowCount=20;"};
    vCellEngine& sheet = s.sheet;
    EventLog log;
};

TEST_F(SheetClipboard, CopyPutsTheSelectionAsATextTableAndFramesIt) {
    Put(2, 3, "a");
    Put(3, 3, "b");
    Put(2, 4, "c");
    Put(3, 4, "d");
    // The corners are reversed on purpose. The text and the record start at the upper left cell
    // (2, 3), but copiedRects keeps the rectangle as it was selected.
    Select({Rect(3, 4, 2, 3)});
    ASSERT_TRUE(sheet.CopyDataToClipboard(false, false));
    EXPECT_EQ(ClipboardText().value_or("-"), "a\tb\r\nc\td\r\n");
    EXPECT_EQ(KeyboardLayoutCalls(), kLayoutSwitch);
    ASSERT_EQ(sheet.copiedRects.count, 1);
    EXPECT_EQ(sheet.copiedRects[0], Rect(3, 4, 2, 3));
    ASSERT_EQ(sheet.clipRecords.count, 1);
    EXPECT_EQ(sheet.clipRecords[0].x, 2);
    EXPECT_EQ(sheet.clipRecords[0].y, 3);
    EXPECT_EQ(At(2, 3), "a") << "a copy keeps the cells";
    EXPECT_TRUE(log.lines.empty()) << "copying sends no event";

    // A hidden last column leaves its tab; the whole sheet ignores the selection.
    sheet.colHidden.Get(3) = true;
    ASSERT_TRUE(sheet.CopyDataToClipboard(false, false));
    EXPECT_EQ(ClipboardText().value_or("-"), "a\t\r\nc\t\r\n");
    sheet.colHidden.Get(3) = false;
    // With 4 columns and 5 rows the whole sheet is short enough to spell out: three empty rows,
    // then the two filled ones with columns 0 and 1 blank.
    sheet.SetGridSize(4, 5);
    // Cleared so that a count of 0 after the copy proves that no frame was added.
    sheet.copiedRects.Resize(0);
    ASSERT_TRUE(sheet.CopyDataToClipboard(false, true));
    EXPECT_EQ(ClipboardText().value_or("-"), "\t\t\t\r\n\t\t\t\r\n\t\t\t\r\n\t\ta\tb\r\n\t\tc\td\r\n");
    EXPECT_EQ(sheet.copiedRects.count, 0) << "copying the whole sheet draws no frames";
}

TEST_F(SheetClipboard, CutEmptiesTheCellsOnlyOnceTheClipboardHoldsThem) {
    Put(1, 1, "x");
    Put(2, 2, "y");
    Select({Rect(1, 1, 1, 1), Rect(2, 2, 2, 2)});
    // The first pass fails to open the clipboard, so "held" survives. The second fails to get
    // memory once the clipboard is open and emptied, so no text is left. In both, the cells must
    // stay, as a cut may empty them only after the text is stored.
    for (int failure = 0; failure < 2; ++failure) {
        SCOPED_TRACE(failure);
        // Forgets the calls of the previous pass, so each failure is compared with one full switch
        // there and back.
        ResetKeyboardLayoutForTests();
        ReplaceClipboardText("held");
        if (failure == 0) SetClipboardOpenElsewhere(true);
        else SetGlobalAllocFails(true);
        EXPECT_FALSE(sheet.CopyDataToClipboard(true, false));
        EXPECT_EQ(At(1, 1), "x");
        EXPECT_EQ(At(2, 2), "y");
        EXPECT_EQ(sheet.copiedRects.count, 0);
        EXPECT_EQ(sheet.clipRecords.count, 0) << "the records of an earlier copy stay";
        EXPECT_EQ(KeyboardLayoutCalls(), kLayoutSwitch) << "the layout comes back on a failure too";
        SetClipboardOpenElsewhere(false);
        SetGlobalAllocFails(false);
        EXPECT_EQ(ClipboardText().value_or("-"), failure == 0 ? "held" : "-") << "an opened clipboard was emptied";
    }
    ASSERT_TRUE(sheet.CopyDataToClipboard(true, false));
    EXPECT_EQ(ClipboardText().value_or("-"), "y\r\n") << "the clipboard takes the last rectangle";
    EXPECT_EQ(At(1, 1), "");
    EXPECT_EQ(At(2, 2), "");
    EXPECT_EQ(sheet.copiedRects.count, 2);
    // The clipboard holds a single table, but the records keep both rectangles, the first with
    // "x".
    ASSERT_EQ(sheet.clipRecords.count, 2);
    EXPECT_EQ(std::string(sheet.clipRecords[0].text.c_str()), "x\r\n");
}

TEST_F(SheetClipboard, PasteLaysTheTableFromTheCursorAndSkipsHiddenRows) {
    ReplaceClipboardText("1\t2\r\n3\t4\r\n");
    sheet.xPos = 5;
    sheet.yPos = 7;
    // Stands for the frame of an earlier copy, which a paste must remove.
    sheet.copiedRects.Add(Rect(0, 0, 1, 1));
    ASSERT_TRUE(sheet.PasteDataFromClipboard());
    EXPECT_EQ(At(5, 7) + At(6, 7) + At(5, 8) + At(6, 8), "1234");
    EXPECT_EQ(sheet.copiedRects.count, 0);
    // Each cell ended by a tab or a row end is offered with event 15.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"16:5,7", "15:5,7", "15:6,7", "15:5,8", "15:6,8", "14:6,8"}));

    // Row 10 takes "1", hidden row 11 is stepped over, and "3" lands in row 12.
    sheet.rowHidden.Get(11) = true;
    sheet.yPos = 10;
    ASSERT_TRUE(sheet.PasteDataFromClipboard());
    EXPECT_EQ(At(5, 10) + "|" + At(5, 11) + "|" + At(5, 12), "1||3");
}

TEST_F(SheetClipboard, ARefusedOrEmptyPasteLeavesTheSheet) {
    ReplaceClipboardText("new");
    Put(0, 0, "old");
    sheet.xPos = sheet.yPos = 0;
    // Event 16 comes before any cell is written, so refusing it stops the whole paste.
    log.vetoEvent = kEventPasteStarts;
    EXPECT_FALSE(sheet.PasteDataFromClipboard());
    EXPECT_EQ(log.lines, std::vector<std::string>{"16:0,0"}) << "no event 14 after a veto";
    log.vetoEvent = -1;
    SetClipboardOpenElsewhere(true);
    EXPECT_FALSE(sheet.PasteDataFromClipboard());
    SetClipboardOpenElsewhere(false);
    ResetClipboardForTests();
    EXPECT_FALSE(sheet.PasteDataFromClipboard()) << "nothing on the clipboard";
    EXPECT_EQ(At(0, 0), "old");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT) == FALSE);

    // With this off both calls still return true but do nothing: the cut neither empties the cell
    // nor replaces the clipboard's "new".
    sheet.allowKeybClipboard = false;
    ReplaceClipboardText("new");
    EXPECT_TRUE(sheet.PasteDataFromClipboard());
    EXPECT_TRUE(sheet.CopyDataToClipboard(true, true));
    EXPECT_EQ(At(0, 0), "old");
    EXPECT_EQ(ClipboardText().value_or("-"), "new");
}

TEST_F(SheetClipboard, ATableLargerThanTheGridIsClippedToIt) {
    sheet.SetGridSize(3, 3);
    // With column 1 hidden, "a" and "b" go to columns 0 and 2, and "c" to "e" fall off the right
    // side. From row 1 only two rows fit, so "h" and what follows are dropped.
    sheet.colHidden.Get(1) = true;
    ReplaceClipboardText(std::string("a\tb\tc\td\te\r\nf\tg\r\nh\r\ni\r\n\xff\x01\t\r\r\n"));
    sheet.xPos = 0;
    sheet.yPos = 1;
    ASSERT_TRUE(sheet.PasteDataFromClipboard());
    EXPECT_EQ(At(0, 1) + "|" + At(1, 1) + "|" + At(2, 1), "a||b");
    EXPECT_EQ(At(0, 2) + "|" + At(2, 2), "f|g");
    EXPECT_EQ(sheet.ColCount(), 3);
    EXPECT_EQ(sheet.RowCount(), 3);
    // The cell store and the arrays per column and row must keep the grid's size too, not just the
    // counts.
    EXPECT_EQ(sheet.cells.GetColumnCount(), 3);
    EXPECT_EQ(sheet.colHidden.count, 3);
    EXPECT_EQ(sheet.rowHeights.count, 3);
}

TEST_F(SheetClipboard, MultiPasteKeepsTheRectanglesInTheirPlaces) {
    Put(2, 3, "p");
    Put(5, 4, "q");
    Put(6, 4, "r");
    Select({Rect(2, 3, 2, 3), Rect(5, 4, 6, 4)});
    ASSERT_TRUE(sheet.CopyDataToClipboard(false, false));
    log.lines.clear();
    sheet.PasteMultiSelectionText(10, 10);
    // The first rectangle's corner moves from (2, 3) to (10, 10), which is 8 right and 7 down. "q"
    // therefore goes from (5, 4) to (13, 11), with "r" beside it.
    EXPECT_EQ(At(10, 10) + At(13, 11) + At(14, 11), "pqr");
    sheet.PasteMultiSelectionText(18, 19);
    EXPECT_EQ(At(18, 19), "p") << "what falls outside the grid is dropped";
    // The shift is now 5 left and 4 up: "p" falls outside the grid and "q" lands on (0, 0).
    sheet.PasteMultiSelectionText(-3, -1);
    EXPECT_EQ(At(0, 0), "q");
    // The cells right of the corner would pass the int range here, and nothing may land in the
    // grid. With no records left, the next paste changes nothing either.
    sheet.PasteMultiSelectionText(2147483647, 2147483647);
    sheet.clipRecords.Resize(0);
    sheet.PasteMultiSelectionText(0, 0);
    EXPECT_EQ(At(0, 0), "q");
}

// Cells holding a line break, a tab or a quote travel between quotes and come back whole, into
// their own cells only; plain tables, and cells that only look quoted, stay as they were.
TEST_F(SheetClipboard, ACellHoldingSeparatorsIsQuotedAndPastedBackWhole) {
    const char* kept[] = {"306", "line one\r\nline two", "a\tb", "say \"hi\"", "\"", "bare\nLF", ""};
    for (int i = 0; i < static_cast<int>(std::size(kept)); ++i) Put(1 + i, 1, kept[i]);
    // Filler under the copied row, outside the selection, so none of it may reach the clipboard.
    for (int i = 0; i < static_cast<int>(std::size(kept)); ++i) Put(1 + i, 2, "below");
    Select({Rect(1, 1, static_cast<int>(std::size(kept)), 1)});
    ASSERT_TRUE(sheet.CopyDataToClipboard(false, false));
    // Only cells with a tab, a line break or a quote are quoted, and inner quotes are doubled. A
    // lone quote thus becomes four: opening, two for itself, closing.
    EXPECT_EQ(ClipboardText().value_or("-"),
              "306\t\"line one\r\nline two\"\t\"a\tb\"\t\"say \"\"hi\"\"\"\t\"\"\"\"\t\"bare\nLF\"\t\r\n");
    for (const bool multi : {false, true}) {
        SCOPED_TRACE(multi ? "multi-paste" : "paste");
        // The row below the target is filled again on each pass; a line break taken for a row end
        // would overwrite it.
        for (int i = 0; i < static_cast<int>(std::size(kept)); ++i) Put(1 + i, 6, "below");
        sheet.xPos = 1;
        sheet.yPos = 5;
        // This way reads the records of the last copy, the other one the clipboard text, and both
        // must restore the same cells.
        if (multi) sheet.PasteMultiSelectionText(1, 5);
        else ASSERT_TRUE(sheet.PasteDataFromClipboard());
        for (int i = 0; i < static_cast<int>(std::size(kept)); ++i) {
            EXPECT_EQ(At(1 + i, 5), kept[i]) << i;
            EXPECT_EQ(At(1 + i, 6), "below") << i;
        }
    }

    // Another program's plain table: quotes that open no quoted cell are text.
    const struct {
        const char* table;
        std::vector<std::string> cells;
    } plain[] = {
        {"\"open\tx\r\n", {"\"open", "x"}},
        {"\"ab\"cd\ty\r\n", {"\"ab\"cd", "y"}},
        {"5\"\t\"\"\r\n", {"5\"", ""}},
        {"\"q\"\t\"a\"\"b\"\r\n", {"q", "a\"b"}},
    };
    // A quote that is not closed, is followed by more text, or stands after other text is kept as
    // it is. A cell fully between quotes loses them: "" becomes empty, and a doubled quote inside
    // becomes one.
    for (const auto& c : plain) {
        SCOPED_TRACE(c.table);
        ReplaceClipboardText(c.table);
        sheet.xPos = 10;
        sheet.yPos = 10;
        ASSERT_TRUE(sheet.PasteDataFromClipboard());
        EXPECT_EQ(At(10, 10), c.cells[0]);
        EXPECT_EQ(At(11, 10), c.cells[1]);
        EXPECT_EQ(At(10, 11), "");
    }
}

TEST_F(SheetClipboard, TheClipboardKeysCopyPasteAndCut) {
    Put(1, 1, "k");
    Select({Rect(1, 1, 1, 1)});
    vShiftSet ctrl, shift;
    ctrl << vssCtrl;
    shift << vssShift;
    // Key 45 copies with Ctrl and pastes with Shift, and key 46 with Shift cuts.
    Key(45, ctrl);
    EXPECT_EQ(ClipboardText().value_or("-"), "k\r\n");
    sheet.xPos = sheet.yPos = 4;
    Key(45, shift);
    EXPECT_EQ(At(4, 4), "k");
    // The cut takes the selection, still at (1, 1), and not the cursor's cell (4, 4).
    Key(46, shift);
    EXPECT_EQ(At(1, 1), "");
    // With clipboardKeys off the same key press must leave the selected cell alone.
    sheet.clipboardKeys = false;
    Put(1, 1, "z");
    Key(46, shift);
    EXPECT_EQ(At(1, 1), "z");
}

}  // namespace
