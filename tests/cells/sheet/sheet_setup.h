#pragma once
// Settings for a sheet from a settings text, and a cell's stored text as a string.
#include <string>

#include "cells/sheet/cell_engine.h"
#include "storage/packed/objequ_holder.h"

inline void Configure(vCellEngine& sheet, const char* text) {
    OBJEQU_HOLDER holder;
    holder.AddBreaked(text);
    sheet.ConfigureFrom(holder, false);
}

inline std::string CellText(vCellEngine& sheet, int x, int y) { return sheet.StoredText(x, y).c_str(); }
