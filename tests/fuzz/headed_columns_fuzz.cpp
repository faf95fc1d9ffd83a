// libFuzzer target over the sheet's readers of column layouts and row texts. The first byte
// holds switches: bit 0 replaces the columns, bit 1 passes over hidden columns when the row
// is filled, bit 2 turns row and column moving on (with a column moved), bits 3 to 5 give
// the fixed columns. The second byte is the separator of the row text. The rest is both
// the column layout and the row text. Every sort button is then clicked, which sorts the
// rows by the texts just stored. The sheet must stay consistent throughout.
#include "cells/cell_objects/cell_object_kinds.h"
#include "cells/sheet/cell_engine.h"
#include "storage/packed/objequ_holder.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

void CheckConsistent(vCellEngine& sheet) {
    Require(sheet.RowCount() >= 0 && sheet.ColCount() >= 0);
    Require(int64_t{sheet.RowCount()} * sheet.ColCount() <= vCellEngine::kMaxCells);
    Require(sheet.cells.GetColumnCount() == sheet.ColCount());
    Require(sheet.colWidths.count == sheet.ColCount() && sheet.colHidden.count == sheet.ColCount());
    Require(sheet.rowHeights.count == sheet.RowCount() && sheet.vNames.count == sheet.RowCount());
    Require(sheet.GetFixedCols() >= 0 && sheet.GetFixedCols() <= sheet.ColCount());
    for (int c = 0; c < sheet.ColCount(); ++c) {
        Require(sheet.colWidths.Get(c) >= 0 && sheet.colWidths.Get(c) <= 10000);
        const int stored = sheet.GetDataX(c, nullptr);
        Require(stored >= 0 && stored < sheet.ColCount());
    }
    const int rows = sheet.RowCount() < 16 ? sheet.RowCount() : 16;
    const int cols = sheet.ColCount() < 64 ? sheet.ColCount() : 64;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) sheet.GetValue(x, y, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t switches = data[0];
    const char separator = static_cast<char>(data[1]);
    const std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const qx text(rest.c_str());

    vCellEngine sheet;
    OBJEQU_HOLDER holder;
    holder.AddBreaked("colCount=3;rowCount=5;fixYCount=1;");
    sheet.ConfigureFrom(holder, false);
    sheet.colHidden.Get(1) = true;
    if (switches & 4) {
        sheet.SetAllowVertMoving(true);
        sheet.SetAllowHorzMoving(true);
        sheet.MoveColumn(0, 2);
    }
    sheet.CreateHeadedColumns(text, switches & 1, (switches >> 3) & 7);
    CheckConsistent(sheet);
    const int row = sheet.RowCount() > 1 ? 1 : 0;
    sheet.SetRowValues(row, 0, text, switches & 2, separator);
    sheet.SetRowValues(sheet.RowCount() - 1, sheet.GetFixedCols(), text, false, ';');
    CheckConsistent(sheet);

    vShiftSet none;
    const int32_t objects = sheet.objects.GetCount() < 32 ? sheet.objects.GetCount() : 32;
    for (int32_t i = 0; i < objects; ++i) {
        vCellObject* object = sheet.objects[i];
        Require(object != nullptr);
        object->MouseClick(0, 0, object->rect.left, object->rect.top, none);
    }
    CheckConsistent(sheet);
    return 0;
}
