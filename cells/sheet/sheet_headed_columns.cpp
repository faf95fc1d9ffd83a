// A header row of captioned columns built from one layout text:
//   heading;min width;max width[;SORTBUTTON;image name]|next column|...
// Widths are numbers cut to integers and kept within 0..10000; a missing or smaller maximum
// is the minimum. A description without widths takes 10 to 100, as the default "-;10;100".
#include "cell_engine.h"

#include "cells/cell_objects/cell_object_kinds.h"
#include "cells/drawing/display_driver.h"
#include "storage/texts/vformat.h"

#include <optional>
#include <string>

namespace {

constexpr int kMaxWidth = 10000;

int WidthField(const ObjArray<qx>& fields, int i, int otherwise) {
    if (i >= fields.count) return otherwise;
    const long double value = atoN(fields.data[i].c_str());
    if (!(value > 0)) return 0;
    return value >= kMaxWidth ? kMaxWidth : static_cast<int>(value);
}

}  // namespace

void vCellEngine::CreateHeadedColumns(const qx& layout, bool replace, int fixedCols) {
    std::optional<vPainter<vDisplayDriver<TCanvas>>> painting;
    if (driver) painting.emplace(driver, HostWindow());
    ObjArray<qx> descriptions;
    qx(layout).SplitToArray(descriptions, "|", false, false);
    if (descriptions.count == 0) descriptions.Add(qx("-;10;100"));
    const int n = descriptions.count;
    int first = 0;
    if (replace) {
        objects.DeleteAll();
        SetGridSize(n, 1);
        for (int32_t i = 0; i < colHidden.count; ++i) colHidden.data[i] = false;
        xPos = 0;
        yPos = 1;
    } else {
        first = colCount;
        AddCols(kNoEnd, n, qx(""));
    }
    if (colCount != first + n) return;  // a grid beyond the sheet's bound was refused
    if (IsInRange(fixedCols, 0, colCount)) fixXCount = fixedCols;
    for (int i = 0; i < n; ++i) {
        const int c = first + i;
        ObjArray<qx> fields;
        descriptions.data[i].SplitToArray(fields, ";", true, false);
        if (fields.count == 5 && fields.data[3] == "SORTBUTTON")
            CreateButtonCell(c, 0, AnsiString("btnSort" + std::to_string(c)), qx(""), vCellButtonObject::kSortKind,
                             fields.data[4].ToAnsiString());
        SetValue(c, 0, fields.count > 0 ? fields.data[0] : qx(""));
        const int least = WidthField(fields, 1, 10);
        int most = WidthField(fields, 2, fields.count > 1 ? least : 100);
        if (most < least) most = least;
        MeasureCellValue(c, 0, true, false, vRect<int>(least, 0, most, kMaxWidth), -2);
        int width = detect.neededWidth;
        if (width < least) width = least;
        if (width > most) width = most;
        colWidths.Get(c) = static_cast<short>(width);
    }
}
