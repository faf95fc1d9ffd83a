// libFuzzer target over the sheet's clipboard. The first 12 bytes shape the case: grid size
// (low nibbles of bytes 0, 1), a hidden column and row (bytes 2, 3; bit 7 of byte 0 hides
// them), the cursor (bytes 4, 5), two selection rectangles (bytes 6, 7 and 8, 9: left and top,
// right and bottom from their nibbles) and, with bit 7 of byte 1, an informed object that
// rewrites some pasted cells and vetoes others. The rest goes on the clipboard as text and is
// pasted at the cursor; the selection is then copied (cut with bit 7 of byte 4) and
// multi-pasted at a place from bytes 10 and 11. The sheet must stay consistent, and without
// hidden cells or a receiver (and without formulas, whose values are copied) the copied
// rectangle pasted back at its corner gives the same cells.
#include "cells/sheet/cell_engine.h"
#include "platform/win/input/clipboard.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

class Receiver : public vVariableValueSourcer {
public:
    bool SendCommandArg(int event, void*) override {
        if (event != kEventStoreCellText) return true;
        if (argX % 3 == 1) text = "re\twritten\r\n";
        return argY % 5 != 4;
    }
};

void CheckConsistent(vCellEngine& sheet, int cols, int rows) {
    Require(sheet.ColCount() == cols && sheet.RowCount() == rows);
    Require(sheet.rowHeights.count == rows && sheet.rowHidden.count == rows && sheet.vNames.count == rows);
    Require(sheet.colWidths.count == cols && sheet.colHidden.count == cols);
    Require(sheet.cells.GetColumnCount() == cols);
    for (int x = 0; x < cols; ++x) {
        Require(sheet.cells.columns.Get(x).count == rows);
        for (int y = 0; y < rows; ++y) sheet.GetValue(x, y, nullptr);
    }
}

std::vector<std::string> Texts(vCellEngine& sheet, const vRect<int>& r) {
    std::vector<std::string> texts;
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x) {
            const qx text = sheet.StoredText(x, y);
            texts.push_back(text.IsEmpty() ? std::string() : std::string(text.c_str()));
        }
    return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 12) return 0;
    const int cols = 1 + (data[0] & 15), rows = 1 + (data[1] & 15);
    const bool hide = data[0] & 128, notify = data[1] & 128;
    ResetClipboardForTests();
    vCellEngine sheet;
    sheet.SetGridSize(cols, rows);
    const bool roundTrip = !hide && !notify;
    if (roundTrip) sheet.SetAllowParser(false);
    if (hide) {
        sheet.colHidden.Get(data[2] % cols) = true;
        sheet.rowHidden.Get(data[3] % rows) = true;
    }
    Receiver receiver;
    if (notify) sheet.SetInformedObject(&receiver);
    sheet.xPos = (data[4] & 31) - 4;
    sheet.yPos = (data[5] & 31) - 4;
    ReplaceClipboardText(std::string(reinterpret_cast<const char*>(data + 12), size - 12));
    sheet.PasteDataFromClipboard();
    CheckConsistent(sheet, cols, rows);

    sheet.selections.Resize(0);
    for (int i = 6; i <= 8; i += 2)
        sheet.selections.Add(vRect<int>(data[i] & 15, data[i] >> 4, data[i + 1] & 15, data[i + 1] >> 4));
    sheet.CheckSelectionsSize();
    const bool cut = data[4] & 128;
    const vRect<int> last =
        sheet.selections.count > 0 ? sheet.selections[sheet.selections.count - 1].Normalized() : vRect<int>();
    const std::vector<std::string> before = Texts(sheet, last);
    Require(sheet.CopyDataToClipboard(cut, false));
    Require(sheet.clipRecords.count == sheet.selections.count);
    if (roundTrip && sheet.selections.count > 0) {
        sheet.xPos = last.left;
        sheet.yPos = last.top;
        Require(sheet.PasteDataFromClipboard());
        Require(Texts(sheet, last) == before);
    }
    sheet.PasteMultiSelectionText(static_cast<int8_t>(data[10]) * 1000, static_cast<int8_t>(data[11]));
    CheckConsistent(sheet, cols, rows);
    sheet.SetInformedObject(nullptr);
    ResetClipboardForTests();
    return 0;
}
