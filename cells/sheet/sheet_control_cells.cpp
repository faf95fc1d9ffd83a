// Control cells a program lays on a sheet: sort buttons over the columns and the two
// buttons that move through the sheet.
#include "cell_engine.h"
#include "cells/cell_objects/cell_object_kinds.h"

#include <string>

void vCellEngine::CreateVSortButtons(int from, int to) {
    if (fixYCount == 0) return;
    for (int c = from; c < to; ++c)
        CreateButtonCell(c, 0, AnsiString("btnVSort" + std::to_string(c)), qx(""), vCellButtonObject::kSortKind,
                         AnsiString());
}

void vCellEngine::CreateSheetMovementButtons(int column, int row) {
    CreateButtonCell(column, row, "btnToLeft", qx(""), 1, "TVGLEFT1");
    CreateButtonCell(column + 1, row, "btnToRight", qx(""), 2, "TVGRITE1");
    DoAutocorrectCellsSize();
}
