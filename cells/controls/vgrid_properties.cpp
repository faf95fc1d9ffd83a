// The grid's published properties: views of the active sheet. A setter marked "when
// changed" first reads the current value and does nothing when the new one equals it.
#include "vgrid.h"

#include "storage/drawing/font_bridges.h"

// A getter: the value the sheet gives, or the type's zero without a sheet.
#define VGRID_GET(Type, Name, expression)                   \
    Type TVGrid::Get##Name() {                              \
        const vLockLevel level(FBook.get(), false);         \
        vCellEngine* sheet = GetActiveSheet();              \
        return sheet ? static_cast<Type>(expression) : Type{}; \
    }
// A setter that runs `apply` when the value differs from `current`, then repaints when asked.
#define VGRID_SET_CHANGED(Type, Name, current, apply, repaint) \
    void TVGrid::Set##Name(Type value) {                    \
        const vLockLevel level(FBook.get(), true);          \
        vCellEngine* sheet = GetActiveSheet();              \
        if (!sheet || (current) == value) return;           \
        apply;                                              \
        if (repaint) Invalidate();                          \
    }
// A setter that always runs `apply`, then repaints when asked.
#define VGRID_SET_ALWAYS(Type, Name, apply, repaint)        \
    void TVGrid::Set##Name(Type value) {                    \
        const vLockLevel level(FBook.get(), true);          \
        vCellEngine* sheet = GetActiveSheet();              \
        if (!sheet) return;                                 \
        apply;                                              \
        if (repaint) Invalidate();                          \
    }
// A plain switch: stored, no repaint.
#define VGRID_SWITCH(Name, field) \
    VGRID_GET(bool, Name, sheet->field) VGRID_SET_ALWAYS(bool, Name, sheet->field = value, false)

// Inside each entry, sheet and value are the macro's own local variable and parameter, so renaming
// either in a macro breaks the table. A comma outside parentheses splits a macro argument, which
// is why XPos and YPos wrap their three steps in one parenthesized comma expression: the position
// is stored, then corrected, then made visible, so the cell brought into view is the corrected
// one. ColCount and RowCount share SetGridSize, each passing the other count unchanged.
VGRID_GET(bool, LeftNumerate, sheet->leftNumerate)
VGRID_SET_CHANGED(bool, LeftNumerate, sheet->leftNumerate, sheet->SetLeftNumerate(value, 0), true)
VGRID_GET(bool, TopNumerate, sheet->topNumerate)
VGRID_SET_CHANGED(bool, TopNumerate, sheet->topNumerate, sheet->SetTopNumerate(value, 0), true)
VGRID_GET(bool, NeedHGrid, sheet->needHGrid)
VGRID_SET_CHANGED(bool, NeedHGrid, sheet->needHGrid, sheet->needHGrid = value, true)
VGRID_GET(bool, NeedVGrid, sheet->needVGrid)
VGRID_SET_CHANGED(bool, NeedVGrid, sheet->needVGrid, sheet->needVGrid = value, true)
VGRID_SWITCH(LineSelect, lineSelect)
VGRID_GET(bool, AutoResizeLastColumn, sheet->autoResizeLastColumn)
VGRID_SET_CHANGED(bool, AutoResizeLastColumn, sheet->autoResizeLastColumn, sheet->SetAutoResizeLastColumn(value), true)
VGRID_SWITCH(AllowSelect, allowSelect)
VGRID_SWITCH(AllowMultiSelect, allowMultiSelect)
VGRID_GET(bool, AllowVertMoving, sheet->allowVertMoving)
VGRID_SET_CHANGED(bool, AllowVertMoving, sheet->allowVertMoving, sheet->SetAllowVertMoving(value), true)
VGRID_GET(bool, AllowHorzMoving, sheet->allowHorzMoving)
VGRID_SET_ALWAYS(bool, AllowHorzMoving, sheet->SetAllowHorzMoving(value), false)
VGRID_GET(bool, AllowFixedLProect, sheet->allowFixedLProect)
VGRID_SET_CHANGED(bool, AllowFixedLProect, sheet->allowFixedLProect, sheet->SetAllowFixedLProect(value), true)
VGRID_GET(bool, AllowFixedTProect, sheet->allowFixedTProect)
VGRID_SET_CHANGED(bool, AllowFixedTProect, sheet->allowFixedTProect, sheet->SetAllowFixedTProect(value), true)
VGRID_GET(bool, AllowFixedCLProect, sheet->allowFixedCLProect)
VGRID_SET_CHANGED(bool, AllowFixedCLProect, sheet->allowFixedCLProect, sheet->SetAllowFixedCLProect(value), true)
VGRID_GET(bool, AllowFixedCTProect, sheet->allowFixedCTProect)
VGRID_SET_CHANGED(bool, AllowFixedCTProect, sheet->allowFixedCTProect, sheet->SetAllowFixedCTProect(value), true)
VGRID_GET(bool, AllowFixedSelect, sheet->allowFixedSelect)
VGRID_SET_ALWAYS(bool, AllowFixedSelect, sheet->SetAllowFixedSelect(value), false)
VGRID_SWITCH(AllowEdit, allowEdit)
VGRID_SWITCH(AllowMoveSelectionWithMouseDown, allowMoveSelectionWithMouseDown)
VGRID_SWITCH(AllowF2Edit, allowF2Edit)
VGRID_SWITCH(AllowKeybClipboard, allowKeybClipboard)
VGRID_SWITCH(AllowColSizing, allowColSizing)
VGRID_SWITCH(AllowRowSizing, allowRowSizing)
VGRID_SWITCH(NotifyClpPasteCell, notifyClpPasteCell)
VGRID_GET(bool, AllowVSort, sheet->allowVSort)
VGRID_SET_ALWAYS(bool, AllowVSort, sheet->SetAllowVSort(value), false)
VGRID_GET(bool, AllowParser, sheet->GetAllowParser())
VGRID_SET_ALWAYS(bool, AllowParser, sheet->SetAllowParser(value), false)

VGRID_GET(int, XPos, sheet->xPos)
VGRID_SET_CHANGED(int, XPos, sheet->xPos, (sheet->xPos = value, sheet->CorrectCurrentPos(), sheet->MakeMainSelectionVisible()), true)
VGRID_GET(int, YPos, sheet->yPos)
VGRID_SET_CHANGED(int, YPos, sheet->yPos, (sheet->yPos = value, sheet->CorrectCurrentPos(), sheet->MakeMainSelectionVisible()), true)
VGRID_GET(int, YPosOfMarkedLine, sheet->markedLine)
VGRID_GET(int, ColCount, sheet->ColCount())
VGRID_SET_CHANGED(int, ColCount, sheet->ColCount(), sheet->SetGridSize(value, sheet->RowCount()), true)
VGRID_GET(int, RowCount, sheet->RowCount())
VGRID_SET_CHANGED(int, RowCount, sheet->RowCount(), sheet->SetGridSize(sheet->ColCount(), value), true)
VGRID_GET(int, DefaultCellH, sheet->GetDefaultCellH())
VGRID_SET_ALWAYS(int, DefaultCellH, sheet->SetDefaultCellH(static_cast<short>(value), 0, sheet->RowCount()), true)
VGRID_GET(int, DefaultCellW, sheet->GetDefaultCellW())
VGRID_SET_ALWAYS(int, DefaultCellW, sheet->SetDefaultCellW(static_cast<short>(value), 0, sheet->ColCount()), true)
VGRID_GET(int, LeftCol, sheet->GetLeftCol())
VGRID_GET(int, TopRow, sheet->GetTopRow())
VGRID_GET(int, FixedCols, sheet->GetFixedCols())
VGRID_GET(int, FixedRows, sheet->GetFixedRows())

VGRID_GET(TColor, ColorOfSelection, sheet->GetColorOfSelection())
VGRID_SET_CHANGED(TColor, ColorOfSelection, sheet->GetColorOfSelection(), sheet->SetColorOfSelection(value), true)
VGRID_GET(TColor, ColorOfFocus, sheet->GetColorOfFocus())
VGRID_SET_CHANGED(TColor, ColorOfFocus, sheet->GetColorOfFocus(), sheet->SetColorOfFocus(value), true)
VGRID_GET(TColor, ColorOfOutBk, sheet->GetColorOfOutBk())
VGRID_SET_CHANGED(TColor, ColorOfOutBk, sheet->GetColorOfOutBk(), sheet->SetColorOfOutBk(value), true)
VGRID_GET(TColor, ColorOfBk, sheet->GetColorOfBk())
VGRID_SET_CHANGED(TColor, ColorOfBk, sheet->GetColorOfBk(), sheet->SetColorOfBk(value), true)
VGRID_GET(TColor, ColorOfVGrid, sheet->GetColorOfVGrid())
VGRID_SET_CHANGED(TColor, ColorOfVGrid, sheet->GetColorOfVGrid(), sheet->SetColorOfVGrid(value), true)
VGRID_GET(TColor, ColorOfHGrid, sheet->GetColorOfHGrid())
VGRID_SET_CHANGED(TColor, ColorOfHGrid, sheet->GetColorOfHGrid(), sheet->SetColorOfHGrid(value), true)

#undef VGRID_SWITCH
#undef VGRID_SET_ALWAYS
#undef VGRID_SET_CHANGED
#undef VGRID_GET

// The first shown column (row) and the fixed counts: the sheet ignores a value out of its
// bounds; the first shown cell is checked in every case, and a changed count repaints.
void TVGrid::SetLeftCol(int value) {
    // The level is taken before the active sheet is looked up and lasts to the end of the
    // function, so the lookup, the change, the check and the comparison all happen under one hold.
    const vLockLevel level(FBook.get(), true);
    vCellEngine* sheet = GetActiveSheet();
    if (!sheet) return;
    // Kept for comparison with the sheet's own answer afterwards, not with value, because a
    // request can be ignored: with column 3 shown first, a value out of bounds leaves 3 in place
    // and, unless the check moves it, nothing is repainted.
    const int before = sheet->GetLeftCol();
    sheet->SetLeftCol(value);
    // Has to stand between the assignment and the comparison, so that a first column moved by the
    // check also counts as a change.
    sheet->CheckFirstCell(true);
    if (sheet->GetLeftCol() != before) Invalidate();
}

void TVGrid::SetTopRow(int value) {
    const vLockLevel level(FBook.get(), true);
    vCellEngine* sheet = GetActiveSheet();
    if (!sheet) return;
    const int before = sheet->GetTopRow();
    sheet->SetTopRow(value);
    // Same order as in SetLeftCol: the check follows even a row the sheet refused, and only a
    // first row that ends up different causes a repaint.
    sheet->CheckFirstCell(true);
    if (sheet->GetTopRow() != before) Invalidate();
}

void TVGrid::SetFixedCols(int value) {
    const vLockLevel level(FBook.get(), true);
    vCellEngine* sheet = GetActiveSheet();
    if (!sheet) return;
    const int before = sheet->GetFixedCols();
    sheet->SetFixedCols(value);
    // Runs once the new count is in the sheet, so the check works with the fixed columns as they
    // now are.
    sheet->CheckFirstCell(true);
    if (sheet->GetFixedCols() != before) Invalidate();
}

void TVGrid::SetFixedRows(int value) {
    const vLockLevel level(FBook.get(), true);
    vCellEngine* sheet = GetActiveSheet();
    if (!sheet) return;
    const int before = sheet->GetFixedRows();
    sheet->SetFixedRows(value);
    sheet->CheckFirstCell(true);
    // Compares counts, not first cells: going from 1 to 2 fixed rows repaints, while a request
    // that leaves the count at 1 invalidates nothing here.
    if (sheet->GetFixedRows() != before) Invalidate();
}

// Repaints at once the shown fixed and scrolling cells of the row that loses the mark and
// of the row that gets it; nothing else is invalidated.
void TVGrid::SetYPosOfMarkedLine(int value) {
    const vLockLevel level(FBook.get(), true);
    vCellEngine* sheet = GetActiveSheet();
    // Equal rows stop here, so the loop below handles two different rows and never draws one
    // twice.
    if (!sheet || sheet->markedLine == value) return;
    const int old = sheet->markedLine;
    // Stored before the loop because the cells are drawn at once: drawing that consults markedLine
    // then finds the old row unmarked and the new one marked.
    sheet->markedLine = value;
    // -1 means not counted yet. The columns are counted at most once, and not at all when both
    // rows are skipped.
    int shown = -1;
    for (int row : {old, value}) {
        // Skips rows above the first scrolling row, past the last row, or hidden. With firstCellY
        // 10 and 100 rows, moving the mark from 4 to 12 draws row 12 only. The range tests come
        // first, so rowHidden is not asked about a row at or beyond RowCount.
        if (row < sheet->firstCellY || row >= sheet->RowCount() || sheet->rowHidden.Get(row)) continue;
        if (shown == -1) shown = sheet->GetVisibleColCount(false) + 1;
        // Each strip is one row high. The fixed one starts at column 0 and spans fixXCount
        // columns; the scrolling one starts at firstCellX and spans the counted columns. Each has
        // its own paint switch, so one can be drawn without the other.
        if (sheet->paintSwitches[0]) sheet->DrawRectOfCells(0, row, 1, sheet->fixXCount, true);
        if (sheet->paintSwitches[1]) sheet->DrawRectOfCells(sheet->firstCellX, row, 1, shown, true);
    }
}

// Converts the VCL font into a local vFont and hands that to the sheet, so the TFont itself is not
// passed on. Without a sheet or a font nothing happens; otherwise the grid repaints, even if the
// font equals the present one.
void TVGrid::SetPresetFont(int preset, TFont* font) {
    const vLockLevel level(FBook.get(), true);
    vCellEngine* sheet = GetActiveSheet();
    if (!sheet || !font) return;
    vFont converted;
    AssignVFont(converted, font);
    sheet->SetFontOf(preset, converted);
    Invalidate();
}
