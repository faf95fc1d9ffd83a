/*
 * Builds the browser's title and two grids, and keeps the list given to OpenList as either a file
 * name or a text, clearing the other.
 */
#include "object_library_form.h"

TfrmObjLib::TfrmObjLib(TComponent* AOwner) : TForm(AOwner) {
    SetName("frmObjLib");
    SetBorderStyle(bsNone);
    lbTitle = new TLabel(this);
    lbTitle->SetName("lbTitle");
    lbTitle->SetParent(this);
    lbTitle->SetAlign(alTop);
    sgGList = new TVStringGrid(this);
    sgGList->SetName("sgGList");
    sgGList->SetParent(this);
    sgGList->SetAlign(alLeft);
    sgGList->SetRowCount(64);
    sgOList = new TVStringGrid(this);
    sgOList->SetName("sgOList");
    sgOList->SetParent(this);
    sgOList->SetAlign(alClient);
    sgOList->SetRowCount(1024);
}

void TfrmObjLib::OpenList(const AnsiString& source, bool asFileName) {
    Lib.FileName = asFileName ? source : AnsiString();
    Lib.Text = asFileName ? AnsiString() : source;
}

void TfrmObjLib::SelectRows(int groupRow, int entryRow) {
    auto place = [](TVStringGrid* grid, int row) {
        // A row among the fixed rows or past the end, such as 1024 in the entry grid of 1024 rows,
        // leaves that grid's current row unchanged.
        if (row >= grid->FixedRows() && row < grid->RowCount()) grid->SetRow(row);
    };
    place(sgGList, groupRow);
    place(sgOList, entryRow);
}
