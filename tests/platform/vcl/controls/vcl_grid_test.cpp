/*
 * Drives a string grid with simulated keys, mouse and wheel messages and direct calls, then checks
 * its cell geometry, current cell, selection, scrolling, in-place editing and painted pixels. Keys
 * enter through the form's window and end at whatever holds the focus, while mouse messages go
 * straight to the grid's window. Handlers write short strings to a log, so a test can compare the
 * order of events as well as the final state. Key state, focus and the headless display outlive a
 * single test and are reset after each one. A closing test counts the work done on a very long
 * list.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/forms/forms.h"
#include "platform/vcl/controls/edit.h"
#include "platform/vcl/controls/grids.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/window_surface.h"
#include "support/counting_grid.h"
#include "support/lparam_point.h"

namespace {

using lparam_point::At;

// Pixels as the surface holds them: 0xRRGGBB.
unsigned Pixel(TColor color) {
    // ColorToRGB first resolves system colours such as clBtnShadow. A COLORREF keeps red in its
    // low byte, so the bytes are swapped round: clRed, 0x0000FF, becomes 0xFF0000.
    const COLORREF rgb = ColorToRGB(color);
    return (GetRValue(rgb) << 16) | (GetGValue(rgb) << 8) | GetBValue(rgb);
}

// A 5 × 5 grid of 64 × 24 cells with one fixed row and column, 250 × 100: columns 1 and 2 and
// rows 1 to 3 show whole.
class VclGrid : public ::testing::Test {
protected:
    // Each cell is followed by a line one pixel wide, so columns start every 65 pixels and rows
    // every 25. Column 1 covers x 65 to 128, column 2 covers 130 to 193, and column 3 would need
    // 195 to 258 but is cut at 250. The mouse positions in the tests rest on these numbers. The
    // form is shown before the grid asks for the focus, as a window that is not visible can't take
    // it.
    VclGrid() : form(nullptr) {
        form.SetBounds(0, 0, 400, 200);
        grid = new TStringGrid(&form);
        grid->SetParent(&form);
        grid->SetBounds(0, 0, 250, 100);
        grid->OnClick = [this](TObject*) { log.push_back("click " + Current()); };
        form.Show();
        grid->SetFocus();
    }
    // Runs while the form still exists. Held keys, the focus and the pointer shape are shared by
    // the whole process and would otherwise leak into the next test.
    void TearDown() override {
        ReleaseAllKeys();
        SetFocus(nullptr);
        HeadlessBackend::Instance().Reset();
    }
    std::string Current() const { return std::to_string(grid->Col()) + "," + std::to_string(grid->Row()); }
    // The form's handle only names the window; the key reaches the focused control, so the same
    // call types into the grid or into its open editor.
    void Press(int vk, const std::string& text = {}) { headless_input::Press(form.Handle(), vk, text); }
    // The default suits presses and drags. A release or a plain hover must pass 0, since the
    // button is then up.
    void Mouse(UINT msg, int x, int y, WPARAM keys = MK_LBUTTON) { SendMessageA(grid->Handle(), msg, keys, At(x, y)); }

    // Owns the grid, which is created with it as owner and is never deleted by the tests.
    TForm form;
    TStringGrid* grid;
    std::vector<std::string> log;
};

bool Same(TRect a, TRect b) { return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom; }

TEST_F(VclGrid, CellRectAndMouseToCellFollowSizesLinesAndScrolling) {
    EXPECT_TRUE(Same(grid->CellRect(0, 0), {0, 0, 64, 24})) << "the line after the cell is left out";
    // Column 2 starts after two cells and two lines, 64 + 1 + 64 + 1 = 130; row 1 starts at 24 + 1
    // = 25.
    EXPECT_TRUE(Same(grid->CellRect(2, 1), {130, 25, 194, 49}));
    EXPECT_EQ(grid->VisibleColCount(), 2);
    EXPECT_EQ(grid->VisibleRowCount(), 3);
    grid->SetColWidths(1, 20);
    // Narrowing column 1 to 20 moves its neighbour to 64 + 1 + 20 + 1 = 86.
    EXPECT_TRUE(Same(grid->CellRect(2, 1), {86, 25, 150, 49}));
    // The first scrolled column now sits directly behind the fixed one, at 65, whatever the width
    // of the hidden column 1.
    grid->SetLeftCol(2);
    EXPECT_TRUE(Same(grid->CellRect(1, 1), {})) << "scrolled away";
    EXPECT_TRUE(Same(grid->CellRect(2, 1), {65, 25, 129, 49}));
    EXPECT_TRUE(Same(grid->CellRect(0, 1), {0, 25, 64, 49})) << "fixed cells stay";

    // Positions are tested with column 2 leftmost. A line counts to the cell before it: x 129 is
    // still column 2 and 130 is column 3. Row 3 ends at y 98, so 99 is its line. A point outside
    // the cells in one direction gives -1 for both column and row, as 10,130 shows: its x is fine,
    // but row 4 and its line end at 124.
    struct Hit {
        int x, y, col, row;
    } hits[] = {{0, 0, 0, 0}, {64, 24, 0, 0}, {65, 25, 2, 1}, {129, 49, 2, 1}, {130, 50, 3, 2}, {249, 99, 4, 3},
                {-1, 10, -1, -1}, {10, 130, -1, -1}, {400, 10, -1, -1}};
    for (const Hit& h : hits) {
        // 9 is neither a valid index here nor the -1 for a miss, so an output left unwritten fails
        // the check.
        int col = 9, row = 9;
        grid->MouseToCell(h.x, h.y, col, row);
        EXPECT_EQ(col, h.col) << h.x << "," << h.y;
        EXPECT_EQ(row, h.row) << h.x << "," << h.y;
    }
}

TEST_F(VclGrid, FewerFixedCellsShowTheFirstColumnAndRow) {
    // Scrolled away first, so the zero below shows that removing the fixed column also resets the
    // scrolling.
    grid->SetLeftCol(3);
    grid->SetFixedCols(0);
    grid->SetFixedRows(0);
    EXPECT_EQ(grid->LeftCol(), 0);
    EXPECT_EQ(grid->TopRow(), 0);
    EXPECT_TRUE(Same(grid->CellRect(0, 0), {0, 0, 64, 24}));
    int col = 9, row = 9;
    // Without fixed cells, column 0 and its line take x 0 to 64 and row 0 takes y 0 to 24, so
    // 70,30 lies in cell 1,1.
    grid->MouseToCell(70, 30, col, row);
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 1);
}

TEST_F(VclGrid, KeysMoveTheCurrentCellAndScrollItIntoView) {
    // The steps build on each other, starting from cell 1,1, so their order matters. End goes to
    // column 4 with column 3 leftmost: from column 2 on, column 4 would reach 258 and be cut at
    // 250. A page is the three whole rows, so Page Up leads from row 4 to 1 and Page Down back to
    // 4, which leaves row 2 on top.
    struct Step {
        int key;
        int modifier;  // held around the key, or 0
        const char* current;
        int leftCol, topRow;
    } steps[] = {{VK_RIGHT, 0, "2,1", 1, 1}, {VK_DOWN, 0, "2,2", 1, 1},  {VK_END, 0, "4,2", 3, 1},
                 {VK_END, VK_CONTROL, "4,4", 3, 2}, {VK_HOME, 0, "1,4", 1, 2}, {VK_PRIOR, 0, "1,1", 1, 1},
                 {VK_UP, 0, "1,1", 1, 1},   {VK_NEXT, 0, "1,4", 1, 2},      {VK_HOME, VK_CONTROL, "1,1", 1, 1}};
    for (const Step& s : steps) {
        if (s.modifier) headless_input::KeyDown(form.Handle(), s.modifier);
        Press(s.key);
        if (s.modifier) headless_input::KeyUp(form.Handle(), s.modifier);
        EXPECT_EQ(Current(), s.current) << "key " << s.key;
        EXPECT_EQ(grid->LeftCol(), s.leftCol) << "key " << s.key;
        EXPECT_EQ(grid->TopRow(), s.topRow) << "key " << s.key;
    }
    // Nine keys were pressed; the Up key at row 1 had nowhere to go.
    EXPECT_EQ(log.size(), 8u) << "a click for each move, none for the key that stayed";

    // Ctrl+Home left the current cell at 1,1, which becomes the anchor: Shift with Down and Right
    // stretches the range to 2,2.
    headless_input::KeyDown(form.Handle(), VK_SHIFT);
    Press(VK_DOWN);
    Press(VK_RIGHT);
    headless_input::KeyUp(form.Handle(), VK_SHIFT);
    const TGridRect sel = grid->Selection();
    EXPECT_EQ((std::vector<int>{sel.Left, sel.Top, sel.Right, sel.Bottom}), (std::vector<int>{1, 1, 2, 2}));
}

TEST_F(VclGrid, SelectCellMayRefuseAndCodeMovesFireClick) {
    grid->OnSelectCell = [this](TObject*, int col, int row, bool& can) {
        log.push_back("select " + std::to_string(col) + "," + std::to_string(row));
        can = row != 3;
    };
    // Row 2 is asked for, allowed and clicked. Row 3 is asked for and refused, so no click follows
    // and the row stays 2. Row 9 lies outside the five rows and is dropped before the handler is
    // asked.
    grid->SetRow(2);
    grid->SetRow(3);
    grid->SetRow(9);
    EXPECT_EQ(log, (std::vector<std::string>{"select 1,2", "click 1,2", "select 1,3"}));
    EXPECT_EQ(Current(), "1,2");
}

TEST_F(VclGrid, MouseSelectsDragsARangeAndSizesAColumn) {
    // 70,30 lies in cell 1,1 and 140,60 in cell 2,2; the drag selects the range between them and
    // makes its end the current cell.
    Mouse(WM_LBUTTONDOWN, 70, 30);
    Mouse(WM_MOUSEMOVE, 140, 60);
    Mouse(WM_LBUTTONUP, 140, 60, 0);
    TGridRect sel = grid->Selection();
    EXPECT_EQ((std::vector<int>{sel.Left, sel.Top, sel.Right, sel.Bottom}), (std::vector<int>{1, 1, 2, 2}));
    EXPECT_EQ(Current(), "2,2");
    // x 10 is in the fixed column, beside row 3.
    Mouse(WM_LBUTTONDOWN, 10, 80);
    Mouse(WM_LBUTTONUP, 10, 80, 0);
    EXPECT_EQ(Current(), "2,2") << "a fixed cell is no choice";
    // 200,80 lies in cell 3,3. The anchor is still 1,1 from the first drag, as the press on the
    // fixed cell changed nothing.
    Mouse(WM_LBUTTONDOWN, 200, 80, MK_LBUTTON | MK_SHIFT);
    Mouse(WM_LBUTTONUP, 200, 80, MK_SHIFT);
    sel = grid->Selection();
    EXPECT_EQ((std::vector<int>{sel.Left, sel.Top, sel.Right, sel.Bottom}), (std::vector<int>{1, 1, 3, 3}))
        << "Shift widens the selection from its anchor";
    EXPECT_EQ(grid->LeftCol(), 2) << "column 3 scrolled into view";
    // Scrolls back, so that the positions below mean the same cells as before.
    grid->SetLeftCol(1);

    grid->SetOptions(grid->Options() & ~goRangeSelect);
    Mouse(WM_LBUTTONDOWN, 70, 30);
    Mouse(WM_MOUSEMOVE, 140, 60);
    Mouse(WM_LBUTTONUP, 140, 60, 0);
    sel = grid->Selection();
    EXPECT_EQ((std::vector<int>{sel.Left, sel.Top, sel.Right, sel.Bottom}), (std::vector<int>{1, 1, 1, 1}))
        << "without goRangeSelect a drag selects nothing more";

    // x 129 is the line behind column 1, and y 10 lies in the fixed row, where columns are sized.
    Mouse(WM_LBUTTONDOWN, 129, 10);
    Mouse(WM_LBUTTONUP, 150, 10, 0);
    EXPECT_EQ(grid->ColWidths(1), 64) << "sizing needs goColSizing";
    grid->SetOptions(grid->Options() | goColSizing);
    // A move with no button held is enough to change the pointer's shape.
    Mouse(WM_MOUSEMOVE, 129, 10, 0);
    EXPECT_EQ(HeadlessBackend::Instance().PointerShape(), Screen->Cursors(crHSplit)) << "over the line";
    Mouse(WM_MOUSEMOVE, 100, 10, 0);
    EXPECT_EQ(HeadlessBackend::Instance().PointerShape(), Screen->Cursors(crDefault));
    Mouse(WM_LBUTTONDOWN, 129, 10);
    Mouse(WM_MOUSEMOVE, 150, 10);
    Mouse(WM_LBUTTONUP, 150, 10, 0);
    // The width grows by the distance dragged: 64 + (150 - 129) = 85.
    EXPECT_EQ(grid->ColWidths(1), 85);
    EXPECT_EQ(Current(), "1,1") << "sizing moves no cell";
    // Column 1 starts at 65 and is 85 wide, so its line is now at 150. The drag to -50 would make
    // the width 85 - 200, far below zero, and is held at 1.
    Mouse(WM_LBUTTONDOWN, 150, 10);  // the column's line has moved with it
    Mouse(WM_MOUSEMOVE, -50, 10);
    Mouse(WM_LBUTTONUP, -50, 10, 0);
    EXPECT_EQ(grid->ColWidths(1), 1) << "a column keeps a pixel";
}

// A double click fires OnDblClick on the cell its first press chose.
TEST_F(VclGrid, ADoubleClickFiresOnDblClick) {
    grid->OnDblClick = [this](TObject*) { log.push_back("double " + Current()); };
    // Windows replaces the second press of a double click with WM_LBUTTONDBLCLK, hence this order
    // of four messages. y 55 lies in row 2.
    Mouse(WM_LBUTTONDOWN, 70, 55);
    Mouse(WM_LBUTTONUP, 70, 55, 0);
    Mouse(WM_LBUTTONDBLCLK, 70, 55);
    Mouse(WM_LBUTTONUP, 70, 55, 0);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "double 1,2");
    // The release after the double click must not fire the event again.
    EXPECT_EQ(std::count(log.begin(), log.end(), "double 1,2"), 1);
}

TEST_F(VclGrid, TheWheelMovesTheRowUnlessHandled) {
    // The high word carries the signed wheel distance, 120 for a notch. The cast keeps the low 16
    // bits of -120, so that the sign survives the packing.
    const WPARAM down = MAKEWPARAM(0, static_cast<WORD>(-120));
    SendMessageA(grid->Handle(), WM_MOUSEWHEEL, down, At(10, 10));
    EXPECT_EQ(Current(), "1,2");
    SendMessageA(grid->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), At(10, 10));
    SendMessageA(grid->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), At(10, 10));
    EXPECT_EQ(Current(), "1,1") << "not into the fixed row";
    // A handler that sets handled keeps the grid from moving: the notch down would otherwise lead
    // to row 2.
    grid->OnMouseWheelDown = [](TObject*, TShiftState, TPoint, bool& handled) { handled = true; };
    SendMessageA(grid->Handle(), WM_MOUSEWHEEL, down, At(10, 10));
    EXPECT_EQ(Current(), "1,1");
}

TEST_F(VclGrid, TheInplaceEditorReportsEveryChangeAndEscapePutsTheTextBack) {
    grid->SetCell(1, 1, "old");
    std::vector<std::string> edits;
    grid->OnSetEditText = [&](TObject*, int col, int row, const AnsiString& value) {
        // The suffix marks a call that arrives when the editor is already closed, which tells the
        // end of an edit from a change while typing.
        edits.push_back(std::to_string(col) + "," + std::to_string(row) + "=" + value.c_str() +
                        (grid->EditorMode() ? "" : " end"));
    };
    // With goEditing off, neither F2 nor a typed letter may open the editor, and no edit is
    // reported.
    Press(VK_F2);
    EXPECT_FALSE(grid->EditorMode()) << "goEditing is off";
    Press('A', "a");
    EXPECT_FALSE(grid->EditorMode());

    grid->SetOptions(grid->Options() | goEditing);
    Press(VK_F2);
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditor()->Text(), AnsiString("old"));
    EXPECT_TRUE(grid->InplaceEditor()->Focused());
    // F2 opened the editor on the existing text, so the letter is added to it: "oldx".
    Press('X', "x");
    Press(VK_ESCAPE);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_TRUE(grid->Focused());
    EXPECT_EQ(grid->GetCell(1, 1), AnsiString("old"));

    // Opening the editor by typing replaces the cell's text: "old" gives way to "n", then "ne".
    Press('N', "n");
    Press('E', "e");
    ASSERT_TRUE(grid->EditorMode()) << "typing opens the editor";
    Press(VK_DOWN);
    EXPECT_FALSE(grid->EditorMode()) << "moving on closes it";
    EXPECT_EQ(Current(), "1,2");
    EXPECT_EQ(edits, (std::vector<std::string>{"1,1=oldx", "1,1=old", "1,1=n", "1,1=ne", "1,1=ne end"}))
        << "Escape's text back is a change; leaving gives the text once more, the editor closed";
    EXPECT_EQ(grid->GetCell(1, 1), AnsiString("ne"));

    grid->SetOptions(grid->Options() | goEditing);
    // Enter also opens the editor, here on cell 1,2, where the Down key left the grid.
    Press(VK_RETURN);
    ASSERT_TRUE(grid->EditorMode());
    grid->SetColWidths(1, 40);
    EXPECT_EQ(grid->InplaceEditor()->Width(), 40) << "the editor follows its cell";
    grid->SetOptions(grid->Options() & ~goEditing);
    EXPECT_FALSE(grid->EditorMode()) << "switching goEditing off closes it";

    grid->SetOptions(grid->Options() | goEditing);
    grid->SetRow(4);
    Press(VK_F2);
    ASSERT_TRUE(grid->EditorMode());
    // Forgets what the earlier steps reported, so that the check below sees just the effect of
    // cutting the rows.
    edits.clear();
    // Rows 0 to 2 remain, so the current row 4 falls back to 2. The open edit is dropped without a
    // last OnSetEditText, as its cell no longer exists.
    grid->SetRowCount(3);
    EXPECT_FALSE(grid->EditorMode()) << "its row is gone";
    EXPECT_TRUE(edits.empty()) << "and with it the edit";
    EXPECT_EQ(Current(), "1,2");
}

// Every road out of the editor ends the edit as the VCL does: SetEditText once more with the
// text typed, EditorMode already false, and the cell keeps it. The focus going to another window
// (a box, another program) leaves the edit open.
TEST_F(VclGrid, LeavingTheEditorByAnyRoadEndsTheEditWithItsText) {
    auto* other = new TEdit(&form);
    other->SetParent(&form);
    other->SetBounds(0, 150, 100, 20);
    // A second form, so that the focus can leave the grid's window altogether and not just move to
    // a sibling.
    TForm elsewhere(nullptr);
    elsewhere.SetBounds(500, 0, 100, 100);
    auto* outside = new TEdit(&elsewhere);
    outside->SetParent(&elsewhere);
    elsewhere.Show();
    grid->SetOptions(grid->Options() | goEditing);
    std::vector<std::string> ends;
    grid->OnSetEditText = [&](TObject*, int col, int row, const AnsiString& value) {
        // Skips the changes reported during typing and keeps the calls made once the editor is
        // closed.
        if (!grid->EditorMode()) ends.push_back(std::to_string(col) + "," + std::to_string(row) + "=" + value.c_str());
    };
    // The cell at 130,50 shows whole without scrolling, so a click 5 pixels inside it works in the
    // coordinates of the form, whose corner the grid shares.
    const TRect second = grid->CellRect(2, 2);
    const struct {
        const char* road;
        std::function<void()> leave;
    } roads[] = {
        {"Enter", [&] { Press(VK_RETURN); }},
        {"a click on another cell", [&] { headless_input::Click(form.Handle(), second.Left + 5, second.Top + 5); }},
        {"Tab", [&] { Press(VK_TAB); }},
        {"another control takes the focus", [&] { other->SetFocus(); }},
        {"SetEditorMode(false)", [&] { grid->SetEditorMode(false); }},
        {"goEditing switched off", [&] { grid->SetOptions(grid->Options() & ~goEditing); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        // Each round rebuilds its whole starting state, since a road may leave the option off, the
        // focus elsewhere or another cell current. The roads can so be reordered or extended
        // freely.
        grid->SetOptions(grid->Options() | goEditing);
        grid->SetFocus();
        grid->SetCol(1);
        grid->SetRow(1);
        grid->SetCell(1, 1, "old");
        Press(VK_F2);
        ASSERT_TRUE(grid->EditorMode());
        Press('Z', "z");
        outside->SetFocus();
        EXPECT_TRUE(grid->EditorMode()) << "another window's focus";
        // The focus returns to the editor and the list is emptied after that, so what follows
        // comes from the road alone. Exactly one end is expected: none would lose the text, two
        // would report it twice.
        grid->InplaceEditor()->SetFocus();
        ends.clear();
        road.leave();
        EXPECT_FALSE(grid->EditorMode());
        EXPECT_EQ(ends, std::vector<std::string>{"1,1=oldz"});
        EXPECT_EQ(grid->GetCell(1, 1), AnsiString("oldz"));
    }
}

TEST_F(VclGrid, DefaultDrawingPaintsFixedEdgesLinesSelectionAndFocus) {
    grid->FixedColor = clRed;
    grid->SetSelection({1, 1, 2, 2});  // current cell 2,2
    std::vector<std::string> drawn;
    // Notes the draw state of columns 0 to 2 in row 2: x for fixed, s for selected, f for focused.
    // This row holds a fixed, a selected and the current cell side by side.
    grid->OnDrawCell = [&](TObject*, int col, int row, TRect, TGridDrawState state) {
        if (row == 2 && col <= 2)
            drawn.push_back(std::to_string(col) + (state & gdFixed ? "x" : "") + (state & gdSelected ? "s" : "") +
                            (state & gdFocused ? "f" : ""));
    };
    PumpWindowMessages();
    EXPECT_EQ(drawn, (std::vector<std::string>{"0x", "1s", "2f"}));
    WindowPixels p{};
    ASSERT_TRUE(GetWindowSurfacePixels(form.Handle(), &p));
    // The stride is in bytes and a pixel takes four, so it is divided by 4 to index the pixel
    // array.
    auto at = [&](int x, int y) { return p.data[y * p.strideBytes / 4 + x]; };
    // Cell 0,0 covers x 0 to 63 and y 0 to 23. Its raised edges are therefore at 0, 63 and 23, and
    // the line behind it at x 64.
    EXPECT_EQ(at(30, 12), Pixel(clRed)) << "fixed cell";
    EXPECT_EQ(at(30, 0), Pixel(clBtnHighlight)) << "raised edge, top";
    EXPECT_EQ(at(0, 12), Pixel(clBtnHighlight)) << "raised edge, left";
    EXPECT_EQ(at(63, 12), Pixel(clBtnShadow)) << "raised edge, right";
    EXPECT_EQ(at(30, 23), Pixel(clBtnShadow)) << "raised edge, bottom";
    EXPECT_EQ(at(64, 12), Pixel(clBlack)) << "fixed line";
    EXPECT_EQ(at(100, 49), Pixel(clSilver)) << "body line";
    // 100,60 is in cell 1,2, 160,35 in cell 2,1 and 160,62 in cell 2,2. All three lie in the
    // selection, but the last is the current cell.
    EXPECT_EQ(at(100, 60), Pixel(clHighlight)) << "selected cell";
    EXPECT_EQ(at(160, 35), Pixel(clHighlight));
    EXPECT_EQ(at(160, 62), Pixel(clWindow)) << "the current cell is not drawn selected";

    grid->SetOptions(grid->Options() | goDrawFocusSelected);
    grid->Ctl3D = false;
    drawn.clear();
    // Paints at once, so no messages need pumping before the pixels are read.
    grid->Repaint();
    ASSERT_TRUE(GetWindowSurfacePixels(form.Handle(), &p));
    EXPECT_EQ(drawn, (std::vector<std::string>{"0x", "1s", "2sf"}));
    EXPECT_EQ(at(160, 62), Pixel(clHighlight));
    EXPECT_EQ(at(30, 0), Pixel(clRed)) << "no edges without Ctl3D";
}

}  // namespace

namespace {

// A click, a jump to the last row and the paints after them cost what shows, not the rows:
// of 200,000 rows about twenty show, and the jump scrolls once (summing every row for every
// row placed each of the 200,000, and the jump scrolled row by row).
TEST(VclGridLongList, AClickAndAJumpToTheEndCostWhatShows) {
    constexpr int kRows = 200000;
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 500);
    auto* grid = new CountingGrid<TStringGrid>(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 300, 480);
    grid->SetRowCount(kRows);
    form.Show();
    grid->SetFocus();
    // Gets the first paint of the window out of the way before counting starts.
    PumpWindowMessages();

    grid->Count([&] {
        // Row 4 starts at 4 * 25 = 100, so 105 is 5 pixels inside it. The messages are pumped
        // within the counted block so that the resulting paint is counted too.
        SendMessageA(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(70, 25 * 4 + 5));
        SendMessageA(grid->Handle(), WM_LBUTTONUP, 0, At(70, 25 * 4 + 5));
        PumpWindowMessages();
    });
    EXPECT_EQ(grid->Row(), 4);
    // Guards the upper limit below, which a grid that painted nothing would also meet.
    EXPECT_GT(grid->placed, 0) << "the click was painted";
    EXPECT_LE(grid->placed, grid->kPlacedLimit);
    EXPECT_EQ(grid->scrolls, 0);

    grid->Count([&] {
        headless_input::KeyDown(form.Handle(), VK_CONTROL);
        headless_input::Press(form.Handle(), VK_END);
        headless_input::KeyUp(form.Handle(), VK_CONTROL);
        PumpWindowMessages();
    });
    EXPECT_EQ(grid->Row(), kRows - 1);
    EXPECT_EQ(grid->TopRow() + grid->VisibleRowCount() - 1, kRows - 1) << "the last row shows at the bottom";
    EXPECT_GT(grid->placed, 0) << "the jump was painted";
    EXPECT_LE(grid->placed, grid->kPlacedLimit);
    EXPECT_EQ(grid->scrolls, 1);
    // This test has no fixture, so it clears the shared key, focus and display state itself.
    ReleaseAllKeys();
    SetFocus(nullptr);
    HeadlessBackend::Instance().Reset();
}

}  // namespace
