/*
 * Drives a cell sheet with mouse, key and wheel messages and checks the selection, cursor, column
 * widths, button states and reported events that result. The fixture paints a small sheet once and
 * puts an event log in place of the surface's namer; a test then sends input through the helpers
 * or straight to the sheet and reads the sheet's fields and the logged lines. Mouse positions
 * depend on the painted layout of 21 by 11 pixels per cell, so the sheet must be sized and painted
 * before the first press.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cells/cell_objects/cell_object_kinds.h"
#include "sheet_surface.h"

namespace {

using Rect = vRect<int>;

// Names the window and records the events with their fields; vetoes vetoEvent.
class InputEventLog : public vWindowNamer {
public:
    // The window query goes to the base class and is not logged. Other events become
    // "event:argX,argY", with the delta added for the wheel, as in "22:40,50 d-360".
    bool SendCommandArg(int event, void* sender) override {
        if (event == kEventHostWindow) return vWindowNamer::SendCommandArg(event, sender);
        std::string line = std::to_string(event) + ":" + std::to_string(argX) + "," + std::to_string(argY);
        if (event == kEventMouseWheel) line += " d" + std::to_string(wheelDelta);
        lines.push_back(line);
        // For the wheel, argX also carries the answer back: 1 makes MouseWheel report the message
        // as handled, 0 as not handled. It is overwritten after the line is built, or the log
        // would show the answer instead of the position.
        if (event == kEventMouseWheel) argX = handle ? 1 : 0;
        return event != vetoEvent;
    }
    bool Has(const std::string& line) const {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }
    std::vector<std::string> lines;
    int vetoEvent = -1;
    bool handle = true;
};

vShiftSet Keys(std::initializer_list<vShiftMember> members) {
    vShiftSet set;
    for (vShiftMember m : members) set << m;
    return set;
}

// 10 columns of 20 pixels and 30 rows of 10 pixels, one fixed column and one fixed row, in
// a window of 200 x 100: column c spans x 21c .. 21c + 20, row r spans y 11r .. 11r + 10.
class Interaction : public ::testing::Test {
protected:
    void SetUp() override {
        s.Sizes(20, 10);
        // The log takes over from s.namer as the informed object, so it first needs the same
        // window to answer kEventHostWindow with.
        log.window = s.namer.window;
        s.sheet.SetInformedObject(&log);
        s.sheet.CheckFirstCell(true);
        s.Paint();
    }
    // log is declared after s and is destroyed before it; putting the namer back keeps the sheet
    // from pointing at a dead log while s is torn down.
    void TearDown() override { s.sheet.SetInformedObject(&s.namer); }
    // The middle of a cell in pixels: column 3 spans 63 to 83, so X(3) is 73; row 4 spans 44 to
    // 54, so Y(4) is 49. This fits an unscrolled sheet whose columns keep their starting widths.
    static int X(int col) { return 21 * col + 10; }
    static int Y(int row) { return 11 * row + 5; }
    // keys is a copy, so the added left button does not reach the caller's set. Right-button tests
    // call MouseDown directly for this reason.
    void Press(int x, int y, vShiftSet keys) {
        keys << vssLeftButton;
        sheet.MouseDown(x, y, keys);
    }
    void Release(int x, int y, vShiftSet keys = vShiftSet()) { sheet.MouseUp(x, y, keys); }
    void Click(int col, int row, vShiftSet keys = vShiftSet()) {
        Press(X(col), Y(row), keys);
        Release(X(col), Y(row), keys);
        sheet.FreeUpdateMatrix();
    }
    void Key(unsigned short key, vShiftSet keys = vShiftSet()) {
        sheet.KeyDown(key, keys, nullptr);
        sheet.KeyUp(key, keys, nullptr);
        sheet.FreeUpdateMatrix();
    }
    void Select(const Rect& r) {
        sheet.selections.Resize(0);
        sheet.selections.Add(r);
    }

    SheetSurface s{200, 100, "colCount=10;rowCount=30;fixXCount=1;fixYCount=1;xPos=1;yPos=1;"};
    vCellEngine& sheet = s.sheet;
    InputEventLog log;
};

TEST_F(Interaction, APressSelectsAndReportsTheCell) {
    Click(3, 4);
    EXPECT_EQ(sheet.xPos, 3);
    EXPECT_EQ(sheet.yPos, 4);
    EXPECT_EQ(sheet.selections[0], Rect(3, 4, 3, 4));
    // The whole list is compared, so an extra, missing or reordered event fails. The events carry
    // cell positions, while mouseX below keeps pixels.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"0:3,4", "3:3,4", "2:3,4"}));
    EXPECT_EQ(log.mouseX, X(3));

    Press(X(3), Y(4), Keys({}));
    vShiftSet held = Keys({vssLeftButton});
    sheet.MouseMove(X(5), Y(6), held);
    Release(X(5), Y(6));
    EXPECT_EQ(sheet.selections[0], Rect(3, 4, 5, 6));
    EXPECT_TRUE(log.Has("4:5,6"));

    sheet.FreeUpdateMatrix();
    // Shift extends from the cell of the earlier press, not from the end of the drag: corner 3,4
    // stays and 5,6 becomes 7,8.
    Click(7, 8, Keys({vssShift}));
    EXPECT_EQ(sheet.selections[0], Rect(3, 4, 7, 8));
}

TEST_F(Interaction, ResizeLinesLieOnHeaderBorders) {
    struct Case {
        int x, y;
        bool columns;
        int index;  // -1: no line
    };
    // Column 2 ends at 21 * 2 + 20 = 62 and row 2 at 11 * 2 + 10 = 32. A line has the number of
    // the column or row before it, so x = 66, inside column 3, still gives 2.
    const Case cases[] = {
        {62 - 3, Y(0), true, 2},   // 3 px left of the border of columns 2 and 3
        {62 - 7, Y(0), true, -1},  // 7 px away
        {63 + 3, Y(0), true, 2},   // the left border of column 3 is the same line
        {1, Y(0), true, -1},       // the left border of the first column
        {X(2), Y(3), true, -1},    // not in a header row
        {X(0), 32 - 2, false, 2},  // between rows 2 and 3 in the header column
    };
    for (const Case& c : cases) {
        // This call must come first: the line test below is given a cell but no pixels, yet x = 59
        // and x = 55 lie in the same cell and must give different answers.
        const TPoint cell = sheet.DetectCellAtMouse(c.x, c.y);
        int index = -1;
        const bool on = sheet.IsMouseOnColRowResizeLine(cell.X, cell.Y, &index, c.columns);
        EXPECT_EQ(on, c.index >= 0) << c.x << "," << c.y;
        EXPECT_EQ(on ? index : -1, c.index) << c.x << "," << c.y;
    }
}

TEST_F(Interaction, DraggingAHeaderLineSizesItsColumn) {
    const Rect before = sheet.selections[0];
    // 61 is one pixel inside the right border of column 2, so the press starts sizing that column.
    Press(61, Y(0), Keys({}));
    EXPECT_TRUE(sheet.resizing);
    EXPECT_TRUE(log.Has("7:2,0"));
    vShiftSet held = Keys({vssLeftButton});
    // The width follows the distance from the press: 20 + 15 = 35. The next move would give 20 -
    // 40 = -20, which stops at 0.
    sheet.MouseMove(61 + 15, Y(0), held);
    EXPECT_EQ(sheet.colWidths.Get(2), 35);
    sheet.MouseMove(61 - 40, Y(0), held);
    EXPECT_EQ(sheet.colWidths.Get(2), 0);
    Release(61 - 40, Y(0));
    EXPECT_FALSE(sheet.resizing);
    EXPECT_TRUE(log.Has("9:0,0") || log.Has("9:1,0"));
    EXPECT_TRUE(log.Has("14:0,0"));
    EXPECT_EQ(sheet.selections[0], before);  // a sizing press selects nothing

    // The log now answers false to this event, and that refusal keeps the press from starting a
    // sizing.
    log.vetoEvent = kEventColSizingStarts;
    Press(X(4) + 9, Y(0), Keys({}));
    EXPECT_FALSE(sheet.resizing);
}

TEST_F(Interaction, HeaderPressesSelectOrDragColumns) {
    // Despite its name this flag permits the moving of columns, which the Ctrl presses below need.
    sheet.SetAllowVertMoving(true);
    Click(3, 0);
    EXPECT_EQ(sheet.selections[0], Rect(3, 1, 3, 29));

    Press(X(3), Y(0), Keys({vssCtrl}));
    EXPECT_TRUE(sheet.movingCol);
    EXPECT_EQ(sheet.cursorKind, 3);
    Release(X(4), Y(0), Keys({vssCtrl}));  // onto the next column: nothing moves
    EXPECT_FALSE(sheet.movingCol);
    EXPECT_EQ(sheet.GetDataX(3, nullptr), 3);
    EXPECT_TRUE(log.Has("12:4,0"));

    sheet.FreeUpdateMatrix();
    Press(X(3), Y(0), Keys({vssCtrl}));
    // The column goes in front of the one it is dropped on: 3 released on 6 gives 0 1 2 4 5 3 6,
    // so it shows at position 5. By the same rule a drop on 4 leaves it in place.
    Release(X(6), Y(0), Keys({vssCtrl}));
    EXPECT_EQ(sheet.GetDataX(5, nullptr), 3);
}

TEST_F(Interaction, CtrlClicksAddCells) {
    // The start rectangle covers just the fixed corner cell. The first Ctrl click replaces it, so
    // the count is 1 and not 2; the second click adds to the list.
    Select(Rect(0, 0, 0, 0));
    Click(3, 4, Keys({vssCtrl}));
    ASSERT_EQ(sheet.selections.count, 1);
    EXPECT_EQ(sheet.selections[0], Rect(3, 4, 3, 4));
    Click(5, 6, Keys({vssCtrl}));
    ASSERT_EQ(sheet.selections.count, 2);
    EXPECT_EQ(sheet.selections[1], Rect(5, 6, 5, 6));
}

TEST_F(Interaction, ARightClickInsideTheSelectionKeepsIt) {
    Select(Rect(2, 2, 5, 5));
    // A right press inside the selection moves the cursor but keeps the rectangle and sends no
    // event 0; outside, at 7,7, it selects the cell.
    vShiftSet right = Keys({vssRightButton});
    sheet.MouseDown(X(4), Y(4), right);
    sheet.MouseUp(X(4), Y(4), right);
    EXPECT_EQ(sheet.xPos, 4);
    EXPECT_EQ(sheet.selections[0], Rect(2, 2, 5, 5));
    EXPECT_FALSE(log.Has("0:4,4"));
    sheet.FreeUpdateMatrix();
    sheet.MouseDown(X(7), Y(7), right);
    EXPECT_EQ(sheet.selections[0], Rect(7, 7, 7, 7));
}

TEST_F(Interaction, KeysMoveTheCursor) {
    Click(3, 3);
    Key(9, Keys({vssShift}));  // Shift+Tab: left, not extending
    EXPECT_EQ(sheet.xPos, 2);
    EXPECT_EQ(sheet.selections[0], Rect(2, 3, 2, 3));
    Key(40, Keys({vssShift}));
    EXPECT_EQ(sheet.selections[0], Rect(2, 3, 2, 4));
    // argX holds the key code here. The row may be the one before or after the step, so both are
    // accepted.
    EXPECT_TRUE(log.Has("5:40,3") || log.Has("5:40,4"));

    Click(1, 1);
    Key(38, Keys({vssCtrl}));  // Ctrl+Up at the top
    EXPECT_EQ(sheet.yPos, 1);
    EXPECT_EQ(sheet.firstCellY, 1);

    Key(34);  // Page Down by the shown rows: rows 1 to 8 are shown whole
    EXPECT_EQ(sheet.yPos, 9);
    // A set pageStep takes the place of the shown row count: the first press went 1 + 8 = 9, this
    // one goes 9 + 5 = 14.
    sheet.pageStep = 5;
    Key(34);
    EXPECT_EQ(sheet.yPos, 14);
    EXPECT_GT(sheet.firstCellY, 1);  // the cursor was brought into view
}

TEST_F(Interaction, EachWheelMessageMovesOneRow) {
    Click(2, 3);
    vShiftSet none;
    bool handled = false;
    // A delta of -360 is three wheel notches of 120, yet cursor and first shown row move by one.
    sheet.MouseWheel(none, -360, 40, 50, handled);
    EXPECT_EQ(sheet.yPos, 4);
    EXPECT_EQ(sheet.firstCellY, 2);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(log.Has("22:40,50 d-360"));
    sheet.FreeUpdateMatrix();
    // The refusal changes just the handled result; the cursor still goes back from 4 to 3.
    log.handle = false;
    sheet.MouseWheel(none, 120, 40, 50, handled);
    EXPECT_EQ(sheet.yPos, 3);
    EXPECT_FALSE(handled);
}

TEST_F(Interaction, ArrowButtonsStepTheCursor) {
    struct Case {
        uint8_t kind;
        int x, y;
    };
    // From cell 3,3 the kinds 1 to 4 step left, right, up and down. The button sits at 6,6, so a
    // click that moved the cursor to the button's own cell would fail here.
    const Case cases[] = {{1, 2, 3}, {2, 4, 3}, {3, 3, 2}, {4, 3, 4}};
    for (const Case& c : cases) {
        sheet.objects.DeleteAll();
        sheet.CreateButtonCell(6, 6, "btn", qx(""), c.kind, "");
        sheet.xPos = 3;
        sheet.yPos = 3;
        Click(6, 6);
        EXPECT_EQ(sheet.xPos, c.x) << int{c.kind};
        EXPECT_EQ(sheet.yPos, c.y) << int{c.kind};
        EXPECT_FALSE(sheet.buttonDown);
        EXPECT_EQ(sheet.ownerIndex, -1);
    }
}

TEST_F(Interaction, ButtonsAreHotTrackedAndPressed) {
    sheet.CreateButtonCell(6, 6, "btn", qx("b"), 0, "");
    vCellObject* button = sheet.objects[0];
    vShiftSet none, held = Keys({vssLeftButton});
    sheet.MouseMove(X(6), Y(6), none);
    EXPECT_TRUE(button->IsHotSpot());
    EXPECT_FALSE(button->IsPressed());
    sheet.MouseMove(X(2), Y(2), none);
    EXPECT_FALSE(button->IsHotSpot());

    sheet.MouseMove(X(6), Y(6), none);
    const Rect before = sheet.LastSelection();
    Press(X(6), Y(6), Keys({}));
    EXPECT_TRUE(button->IsPressed());
    EXPECT_TRUE(sheet.ownerActive);
    sheet.MouseMove(X(2), Y(2), held);  // dragged off while held: shown released
    EXPECT_FALSE(button->IsPressed());
    Release(X(2), Y(2));
    EXPECT_EQ(sheet.ownerIndex, -1);
    EXPECT_FALSE(sheet.ownerActive);
    EXPECT_EQ(sheet.LastSelection(), before);  // the press on the button selected nothing
}

TEST_F(Interaction, DraggingBeyondTheEdgeScrollsTheSelection) {
    Press(X(2), Y(2), Keys({}));
    sheet.FreeUpdateMatrix();
    vShiftSet none;
    // The window is 100 pixels high, so 150 lies below it and the call steps one row down. It gets
    // no held button in its keys, so the result depends on the press the sheet remembers: true
    // during the drag, false after the release.
    EXPECT_TRUE(sheet.MouseLeave(X(2), 150, none));
    EXPECT_EQ(sheet.yPos, 3);
    EXPECT_EQ(sheet.selections[0], Rect(2, 2, 2, 3));
    Release(X(2), 150);
    EXPECT_FALSE(sheet.MouseLeave(X(2), 150, none));
}

}  // namespace
