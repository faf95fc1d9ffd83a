/*
 * Checks how OptimizeGridCellsLength widens columns and raises the header row to fit their texts.
 * The fixture gives each row one letter more than the row above, so the width of a column shows
 * which rows were measured. The kind argument picks the work: 0 for columns, 1 for the header row,
 * 2 for both, and 3 changes nothing. A null task stands for the defaults taken from the grid.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/grids/grid_cells_fit.h"
#include "platform/vcl/controls/control_parts.h"
#include "platform/vcl/forms/forms.h"
#include "platform/win/windows/display_backend.h"

namespace {

// A 3 × 6 grid of 10 × 10 cells; column c of row r holds r + 1 letters "W", so lower rows are
// wider, and row 0 holds a tall header in column 1.
class GridCellsFit : public ::testing::Test {
protected:
    GridCellsFit() : form(nullptr) {
        grid = new TStringGrid(&form);
        grid->SetParent(&form);
        grid->SetColCount(3);
        grid->SetRowCount(6);
        grid->SetDefaultColWidth(10);
        grid->SetDefaultRowHeight(10);
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 3; ++col) grid->SetCell(col, row, AnsiString(std::string(row + 1, 'W')));
        grid->Font()->Size = 8;
    }
    ~GridCellsFit() override { HeadlessBackend::Instance().Reset(); }
    // Measures with the grid's own font, so the expected widths hold whatever font the machine
    // provides.
    int Width(int letters) { return MeasureText(*grid->Font(), AnsiString(std::string(letters, 'W'))).cx; }
    std::vector<int> Widths() { return {grid->ColWidths(0), grid->ColWidths(1), grid->ColWidths(2)}; }

    TForm form;
    TStringGrid* grid;
};

TEST_F(GridCellsFit, TheGridsDefaultsMeasureEveryRowAndColumnsOnlyGrow) {
    // The last row has 6 letters, and the default extra width is 5.
    const int wide = Width(6) + 5;
    // Already 40 wider than needed, so it must keep its width.
    grid->SetColWidths(2, wide + 40);
    OptimizeGridCellsLength(grid, 0, nullptr);
    EXPECT_EQ(Widths(), (std::vector<int>{wide, wide, wide + 40}));
    EXPECT_EQ(grid->RowHeights(0), 10) << "kind 0 leaves the header row";

    const STRINGGRIDOPTIMIZETASK defaults(*grid);
    EXPECT_EQ(defaults.FirstCol, 0);
    EXPECT_EQ(defaults.LastCol, 2);
    EXPECT_EQ(defaults.Rows, 6);
    EXPECT_EQ(defaults.FromEnd, 1);
    EXPECT_EQ(defaults.ExtraWidth, 5);
}

TEST_F(GridCellsFit, TaskChoosesRowsAndColumns) {
    struct Case {
        int rows;
        bool fromEnd;
        int firstCol, lastCol;
        int letters;  // the widest text measured; 0: none
        std::vector<bool> grown;
    } const cases[] = {
        {2, false, 0, 2, 2, {true, true, true}},   // the first two rows
        {2, true, 0, 2, 6, {true, true, true}},    // the last two
        {-1, false, 1, 1, 6, {false, true, false}},
        {40, true, 0, 1, 6, {true, true, false}},  // more rows than the grid: all of them
        {0, false, -5, 99, 0, {true, true, true}},  // no rows: the extra width alone
        {-7, true, 0, 2, 0, {true, true, true}},
    };
    for (const Case& c : cases) {
        // Narrower than any wanted width, so even the bare extra width of 3 shows as growth.
        for (int col = 0; col < 3; ++col) grid->SetColWidths(col, 1);
        STRINGGRIDOPTIMIZETASK task(*grid);
        task.Rows = c.rows;
        task.FromEnd = c.fromEnd;
        task.FirstCol = c.firstCol;
        task.LastCol = c.lastCol;
        task.ExtraWidth = 3;
        OptimizeGridCellsLength(grid, 0, &task);
        const int wanted = c.letters ? Width(c.letters) + 3 : 3;
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(grid->ColWidths(col), c.grown[col] ? wanted : 1) << "rows " << c.rows << " column " << col;
    }
    EXPECT_EQ(grid->ColCount(), 3) << "columns past the grid are left out";
}

TEST_F(GridCellsFit, HeaderRowRisesToItsTallestTextAndNeverLowers) {
    grid->SetCell(1, 0, "W");
    grid->Font()->Size = 30;
    const int tall = MeasureText(*grid->Font(), "W").cy + 2;
    // If the text were not taller than the row, the test would pass without the row having been
    // raised.
    ASSERT_GT(tall, 10);
    OptimizeGridCellsLength(grid, 1, nullptr);
    EXPECT_EQ(grid->RowHeights(0), tall);
    EXPECT_EQ(Widths(), (std::vector<int>{10, 10, 10})) << "kind 1 leaves the columns";

    // Higher than the text needs, so that kind 2 would show if it lowered the row.
    grid->SetRowHeights(0, tall + 20);
    OptimizeGridCellsLength(grid, 2, nullptr);
    EXPECT_EQ(grid->RowHeights(0), tall + 20);
    EXPECT_GT(grid->ColWidths(0), 10) << "kind 2 does both";

    // Too small for the texts, so any work done by kind 3 would show.
    grid->SetRowHeights(0, 1);
    grid->SetColWidths(0, 1);
    OptimizeGridCellsLength(grid, 3, nullptr);
    EXPECT_EQ(grid->RowHeights(0), 1);
    EXPECT_EQ(grid->ColWidths(0), 1);
}

}  // namespace
