// libFuzzer target over the sheet's readers. The first byte chooses: even, the rest is a
// packed object file and the sheet "S" is loaded from it with its data and objects; odd,
// the rest is a text table pasted into a sheet (bit 1 skips empty cells, bit 2 takes
// hidden cells too) whose informed object rewrites some cells and vetoes others. Either
// way the sheet must stay consistent: its arrays match its grid and its values read.
#include "cells/sheet/cell_engine.h"
#include "storage/fpack.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

class Receiver : public vVariableValueSourcer {
public:
    bool SendCommandArg(int event, void*) override {
        if (event != kEventStoreCellText) return true;
        if (argX % 3 == 1) text = "rewritten";
        return argY % 5 != 4;
    }
};

void CheckConsistent(vCellEngine& sheet) {
    Require(sheet.RowCount() >= 0 && sheet.ColCount() >= 0);
    Require(int64_t{sheet.RowCount()} * sheet.ColCount() <= vCellEngine::kMaxCells);
    Require(sheet.rowHeights.count == sheet.RowCount() && sheet.rowHidden.count == sheet.RowCount());
    Require(sheet.vNames.count == sheet.RowCount());
    Require(sheet.colWidths.count == sheet.ColCount() && sheet.colHidden.count == sheet.ColCount());
    Require(sheet.GetFixedCols() >= 0 && sheet.GetFixedCols() <= sheet.ColCount());
    Require(sheet.GetFixedRows() >= 0 && sheet.GetFixedRows() <= sheet.RowCount());
    const int rows = sheet.RowCount() < 64 ? sheet.RowCount() : 64;
    const int cols = sheet.ColCount() < 64 ? sheet.ColCount() : 64;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) sheet.GetValue(x, y, nullptr);
    for (int32_t i = 0; i < sheet.objects.GetCount(); ++i) sheet.objects[i]->GetVisRectC();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t mode = data[0];
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    vCellEngine sheet;
    sheet.name = "S";
    if ((mode & 1) == 0) {
        FPACK pack(FPACK::kMemoryMode);
        pack.memoryFile.Assign("fuzz");
        pack.memoryFile.Write(rest.data(), static_cast<uint32_t>(rest.size()), 1);
        if (!pack.Open("fuzz", nullptr, FPACK::kDefaultMaxObjects, true)) return 0;
        sheet.LoadFrom(pack, true);
        sheet.Loaded();
    } else {
        Receiver receiver;
        sheet.SetInformedObject(&receiver);
        sheet.colHidden.Get(2) = true;
        sheet.rowHidden.Get(3) = true;
        sheet.PutTextTableToData(mode >> 4, 1, nullptr, rest.c_str(), mode & 2, mode & 4);
        sheet.SetInformedObject(nullptr);
    }
    CheckConsistent(sheet);
    return 0;
}
