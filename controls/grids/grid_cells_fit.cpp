/*
 * Widens columns and raises the first row until the measured cell texts fit; it never shrinks
 * anything. Kind 0 handles the columns, 1 the first row and 2 both. The task limits which columns
 * and rows are measured for widths, and texts are measured on a separate memory canvas with the
 * grid's font.
 */
#include "grid_cells_fit.h"

#include <algorithm>
#include <cstdint>

// The defaults cover every column and row and leave 5 pixels beside the widest text.
STRINGGRIDOPTIMIZETASK::STRINGGRIDOPTIMIZETASK(const TStringGrid& grid)
    : FirstCol(0), LastCol(grid.ColCount() - 1), Rows(grid.RowCount()), FromEnd(1), ExtraWidth(5) {}

namespace {

// Measures texts in the grid's font on a canvas of its own: the grid's canvas has a device
// context only while it paints.
class TextMeter {
public:
    explicit TextMeter(const TFont& font) : dc_(CreateCompatibleDC(nullptr)), canvas_(dc_) { canvas_.Font = font; }
    ~TextMeter() {
        // The canvas is a member and outlives this body, so it must let go of the device context
        // before that is deleted.
        canvas_.SetHandle(nullptr);
        DeleteDC(dc_);
    }
    TextMeter(const TextMeter&) = delete;
    TextMeter& operator=(const TextMeter&) = delete;
    int Width(const AnsiString& text) { return canvas_.TextWidth(text); }
    int Height(const AnsiString& text) { return canvas_.TextHeight(text); }

private:
    HDC dc_;
    TCanvas canvas_;
};

// The rows [first, first + count) the task measures, inside the grid.
void MeasuredRows(const STRINGGRIDOPTIMIZETASK& task, int rowCount, int& first, int& count) {
    // -1 stands for all rows, whatever FromEnd says.
    if (task.Rows == -1) {
        first = 0;
        count = rowCount;
        return;
    }
    const int64_t wanted = task.Rows;
    // With 10 rows, Rows 3 and FromEnd set, start is 7 and rows 7 to 9 are measured. With Rows 20
    // start would be -10; it is raised to 0 and the count is cut to 10.
    int64_t start = task.FromEnd ? rowCount - wanted : 0;
    start = std::max<int64_t>(start, 0);
    const int64_t n = std::clamp<int64_t>(wanted, 0, rowCount - std::min<int64_t>(start, rowCount));
    first = static_cast<int>(start);
    count = static_cast<int>(n);
}

}  // namespace

void OptimizeGridCellsLength(TStringGrid* grid, int kind, const STRINGGRIDOPTIMIZETASK* task) {
    if (!grid || kind < 0 || kind > 2) return;
    const STRINGGRIDOPTIMIZETASK t = task ? *task : STRINGGRIDOPTIMIZETASK(*grid);
    int firstRow = 0, rowCount = 0;
    MeasuredRows(t, grid->RowCount(), firstRow, rowCount);
    const TFont& font = *grid->Font();
    grid->Canvas()->Font = font;
    TextMeter meter(font);

    if (kind == 0 || kind == 2) {
        // The column range is cut to the grid; a range that ends up reversed simply runs no loop.
        const int firstCol = std::max(t.FirstCol, 0);
        const int lastCol = std::min(t.LastCol, grid->ColCount() - 1);
        for (int col = firstCol; col <= lastCol; ++col) {
            int widest = 0;
            for (int row = firstRow; row < firstRow + rowCount; ++row)
                widest = std::max(widest, meter.Width(grid->GetCell(col, row)));
            // The sum is made in 64 bits so that a large ExtraWidth cannot overflow. A widest text
            // of 40 with an extra of 5 asks for 45, and a column already that wide is left alone.
            const int64_t wanted = static_cast<int64_t>(widest) + t.ExtraWidth;
            if (grid->ColWidths(col) < wanted)
                grid->SetColWidths(col, static_cast<int>(std::min<int64_t>(wanted, INT32_MAX)));
        }
    }
    if (kind == 1 || kind == 2) {
        int tallest = 0;
        // The height looks at row 0 across all columns, regardless of the task's limits, and adds
        // 2 pixels to the tallest text.
        for (int col = 0; col < grid->ColCount(); ++col)
            tallest = std::max(tallest, meter.Height(grid->GetCell(col, 0)));
        if (grid->RowHeights(0) < tallest + 2) grid->SetRowHeights(0, tallest + 2);
    }
}
