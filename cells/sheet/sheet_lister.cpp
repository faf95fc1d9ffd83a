// A sheet turned into a sheet lister's strip of tabs: one row, two fixed columns for the
// movement buttons, no sizing, no projections of the cursor into the fixed cells. The book
// that lists its sheets here widens the strip to one column per sheet.
#include "cell_engine.h"

void vCellEngine::MorthToSheetLister() {
    SetGridSize(2, 1);
    SetFixedCols(2);
    SetFixedRows(0);
    xPos = 3;
    yPos = 0;
    selections.Resize(1);
    selections.Get(0) = vRect<int>(3, 0, 3, 0);
    SetAllowFixedLProect(false);
    SetAllowFixedTProect(false);
    SetAllowFixedCLProect(false);
    SetAllowFixedCTProect(false);
    allowColSizing = false;
    allowRowSizing = false;
    cursorKind = 0;
    objects.DeleteAll();
    CreateSheetMovementButtons(0, 0);
}
