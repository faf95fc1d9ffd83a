/*
 * Checks the note grid that a chart draws and steers through its ExtDrawer: bands, octaves, the
 * hover cell, note previews and keyboard input. The fixture gives the top axis 96 columns and the
 * left axis 10 rows, draws once and records preview starts and stops as text in log. Tests call
 * the grid directly or send window messages, then compare axis ranges, shapes and log. Previews
 * need the chart's window to have the focus, so tests that add them set it first and drop it at
 * the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/charts/chart_ext.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/window_surface.h"
#include "support/lparam_point.h"

namespace {

using lparam_point::At;

class NoteGrid : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestFont(true);
        chart.BeginLoading();
        chart.SetBounds(0, 0, 400, 200);
        chart.Title.Visible = false;
        chart.UnloadCpuTime = 0;
        chart.EndLoading();
        example->SetParentChart(&chart);
        // Columns run along the top axis, so the example shape is measured there; being inactive,
        // it serves as a pattern and not as a drawn shape.
        example->HorizAxis = aTopAxis;
        example->Active = false;
        grid().SetExampleShape(example);
        grid().ActiveExampleShape = example;
        chart.TopAxis()->SetMinMax(0, 96);
        chart.LeftAxis()->SetMinMax(0, 10);
        chart.Handle();
        chart.Draw();
        // Read after the draw, because the plot rectangle depends on the layout.
        r = chart.ChartRect();
        chart.OnNPreview = [this](TObject*, TShiftState, int col, int row, bool stop) {
            log.push_back((stop ? "stop " : "start ") + std::to_string(col) + "," + std::to_string(row));
        };
    }
    void TearDown() override { UseTestFont(false); }
    TChartExtProp& grid() { return *chart.ExtDrawer; }
    std::vector<std::string> log;  // outlives the chart, whose end stops the previews
    TChartExt chart{nullptr};
    TChartShape* example = new TChartShape(&chart);
    TRect r;
};

TEST_F(NoteGrid, BandsAndOctaves) {
    grid().CreateNBands();
    // The bands are one column wide and lie between columns 1 and 95 of the 96.
    ASSERT_EQ(chart.ToolCount(), 40);
    auto* first = static_cast<TColorBandTool*>(chart.Tools(0));
    auto* last = static_cast<TColorBandTool*>(chart.Tools(39));
    EXPECT_EQ(first->StartValue, 1);
    EXPECT_EQ(first->EndValue, 2);
    EXPECT_EQ(last->StartValue, 94);
    EXPECT_EQ(last->EndValue, 95);
    EXPECT_EQ(first->Color, 0xE0F0F0);
    EXPECT_EQ(first->Axis, chart.TopAxis());

    TChartImageTool keys(nullptr);
    keys.Picture.SetSize(12, 4);
    grid().SetKeysShape(&keys);
    grid().CreateOs(0, 10);
    ASSERT_EQ(grid().octaves.GetCount(), 8);
    for (int i = 0; i < 8; ++i) {
        TChartShape* s = grid().octaves[i]->shape;
        // Octave 4 is active from the start and outlined in red. Each octave covers 12 columns, so
        // number 2 runs from 24 to 36.
        EXPECT_EQ(s->Pen.Color, i == 4 ? clRed : clNone) << i;
        EXPECT_EQ(s->X0(), 12 * i);
        EXPECT_EQ(s->X1(), 12 * i + 12);
        EXPECT_EQ(grid().octaves[i]->keys->Series, s);
    }
    // Octave 4 spans 48 to 60, and a margin of 5 on both sides gives 43 to 65.
    grid().CenterActiveOct(5);
    EXPECT_EQ(chart.TopAxis()->Minimum(), 43);
    EXPECT_EQ(chart.TopAxis()->Maximum(), 65);
    struct Case {
        int x, octave;
    } cases[] = {{30, 2}, {-1, 0}, {95, 7}};
    for (const Case& c : cases) {
        grid().SetKeybInpX(c.x);
        EXPECT_EQ(grid().ActiveOct(), c.octave) << c.x;
    }
}

TEST_F(NoteGrid, TheHoverCellIsTheOneUpAndLeftOfTheMouse) {
    // The cell is looked up a little up and left of the mouse, so five pixels are added to make up
    // for it. A column is at most about 4 pixels wide here, so leaving this out would pick a
    // neighbour.
    const int x = chart.TopAxis()->CalcPosValue(30.2) + 5, y = chart.LeftAxis()->CalcPosValue(3.5) + 5;
    int col = -1, row = -1;
    grid().hGetNRowCol(x, y, col, row);
    EXPECT_EQ(col, 30);
    EXPECT_EQ(row, 3);
    SendMessageA(chart.Handle(), WM_MOUSEMOVE, 0, At(x, y));
    EXPECT_TRUE(chart.HoverShown());
    EXPECT_EQ(grid().HoverCol, 30);
    EXPECT_EQ(grid().HoverRow, 3);
    // The hover rectangle and cross go away when the mouse leaves the plot.
    SendMessageA(chart.Handle(), WM_MOUSEMOVE, 0, At(r.Right + 30, r.Bottom + 30));
    EXPECT_FALSE(chart.HoverShown());
}

TEST_F(NoteGrid, PreviewsAddDeleteAndStop) {
    SetFocus(chart.Handle());
    bool existed = true;
    // The result is the preview's index. The existed answer is optional, as the null in the next
    // call shows, and a repeated cell returns its old index.
    EXPECT_EQ(grid().AddActiveN(5, 1, &existed, true), 0);
    EXPECT_FALSE(existed);
    EXPECT_EQ(grid().AddActiveN(6, 1, nullptr, true), 1);
    EXPECT_EQ(grid().AddActiveN(7, 2, nullptr, false), 2);
    EXPECT_NE(grid().previews[2]->shape, nullptr);
    log.clear();
    EXPECT_EQ(grid().AddActiveN(6, 1, &existed, true), 1);
    EXPECT_TRUE(existed);
    EXPECT_TRUE(log.empty()) << "an existing preview fires nothing";
    // True means the cell was found, even though the preview stays in the list.
    EXPECT_TRUE(grid().DelActiveN(7, 2, false));
    EXPECT_EQ(grid().previews.GetCount(), 3) << "not a preview-only delete: nothing removed";
    EXPECT_FALSE(grid().DelActiveN(9, 9, true));
    grid().SetAllowNs(true);
    // Switching the mode off stops the previews in the order they were added and empties the list.
    grid().SetAllowNs(false);
    EXPECT_EQ(log, (std::vector<std::string>{"stop 5,1", "stop 6,1", "stop 7,2"}));
    EXPECT_EQ(grid().previews.GetCount(), 0);
    SetFocus(nullptr);
    EXPECT_EQ(grid().AddActiveN(1, 1, nullptr, true), -1) << "without the focus";
}

TEST_F(NoteGrid, AShiftSweepPreviewsTheCellsItCrosses) {
    SetFocus(chart.Handle());
    grid().SetAllowNs(true);
    const int y = chart.LeftAxis()->CalcPosValue(2.5) + 5;
    for (double col : {10.5, 11.5}) SendMessageA(chart.Handle(), WM_MOUSEMOVE, MK_SHIFT, At(chart.TopAxis()->CalcPosValue(col) + 5, y));
    // Entering column 11 stops column 10 first, so a single preview is left.
    EXPECT_EQ(log, (std::vector<std::string>{"start 10,2", "stop 10,2", "start 11,2"}));
    EXPECT_EQ(grid().previews.GetCount(), 1);
    SetFocus(nullptr);
}

TEST_F(NoteGrid, PointedRowAndColumnAndTheActiveRow) {
    grid().SetPRow(3);
    EXPECT_EQ(chart.RowPointerRect().Top, chart.LeftAxis()->CalcPosValue(3));
    grid().SetPRow(20);
    // Row 20 is beyond the axis maximum of 10, and a left edge of -1 marks that there is no
    // rectangle.
    EXPECT_EQ(chart.RowPointerRect().Left, -1);
    grid().SetPCol(40);
    EXPECT_EQ(chart.ColumnPointerRect().Left, chart.TopAxis()->CalcPosValue(40));
    TChartShape input(nullptr);
    TColorBandTool line(nullptr);
    grid().SetKeybInpShape(&input);
    EXPECT_FALSE(input.Active);
    EXPECT_EQ(input.X0(), 15);
    chart.SetActiveRow(4);
    EXPECT_EQ(input.Y0(), 0) << "without an active line tool only the row changes";
    grid().ActiveLineTool = &line;
    // The same row is set again and must still take effect, now that there is a line tool to move.
    chart.SetActiveRow(4);
    EXPECT_EQ(line.StartValue, 4);
    EXPECT_EQ(line.EndValue, 5);
    EXPECT_EQ(input.Y0(), 4);
    EXPECT_EQ(input.Y1(), 5);
    grid().SetPanningMode(pmHorizontal);
    EXPECT_EQ(chart.AllowPanning, pmHorizontal);
    // Both objects live on this test's stack, while the grid lives on until the fixture ends, so
    // its pointers are cleared first.
    grid().SetKeybInpShape(nullptr);
    grid().ActiveLineTool = nullptr;
}

}  // namespace

namespace {

TEST_F(NoteGrid, KeysMoveTheInputCursorAndRowAndShiftStopsPreviews) {
    HWND h = chart.Handle();
    SendMessageA(h, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(chart.ActiveRow, -1);
    EXPECT_EQ(chart.LeftAxis()->Minimum(), 0) << "no scrolling without LockCursor";
    grid().SetLockCursor(true);
    // The row goes from -1 to 0, and with LockCursor the left axis follows by one, from 0..10 to
    // 1..11.
    SendMessageA(h, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(chart.ActiveRow, 0);
    EXPECT_EQ(chart.LeftAxis()->Minimum(), 1);
    EXPECT_EQ(chart.LeftAxis()->Maximum(), 11);

    chart.TopAxis()->SetMinMax(15, 40);
    grid().OutOfBorderReturnPerc = 1;
    SendMessageA(h, WM_KEYDOWN, VK_LEFT, 0);  // 15 -> 14, past the border
    EXPECT_EQ(grid().KeybInpX(), 14);
    // The shift is 15 - 14 - 2 = -1, so the range of 25 moves from 15..40 to 14..39 and begins at
    // the cursor.
    EXPECT_EQ(chart.TopAxis()->Minimum(), 15 + (15 - 14 - 2));
    grid().OutOfBorderReturnPerc = 20;  // margin: 20 % of 25, truncated: 5
    grid().SetKeybInpX(40);
    SendMessageA(h, WM_KEYDOWN, VK_RIGHT, 0);  // 41, beyond the maximum 39
    // The cursor is 2 past the maximum; with the margin of 5 the shift is 7, which gives 46.
    EXPECT_EQ(chart.TopAxis()->Maximum(), 39 + (41 - 39 + 5));

    SetFocus(h);
    // Sending a message does not change the keyboard state, so the state is recorded first for
    // code that asks whether Shift is down.
    RecordKeyTransition(VK_SHIFT, true);
    SendMessageA(h, WM_KEYDOWN, VK_SHIFT, 0);
    EXPECT_EQ(chart.AllowPanning, pmNone);
    grid().AddActiveN(3, 3, nullptr, true);
    log.clear();
    RecordKeyTransition(VK_SHIFT, false);
    SendMessageA(h, WM_KEYUP, VK_SHIFT, 0);
    // Releasing Shift gives panning back in both directions and stops the preview started while it
    // was held.
    EXPECT_EQ(chart.AllowPanning, pmBoth);
    EXPECT_EQ(log, (std::vector<std::string>{"stop 3,3"}));
    EXPECT_EQ(grid().previews.GetCount(), 0);
    SetFocus(nullptr);
}

}  // namespace
