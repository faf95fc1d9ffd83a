// libFuzzer target over the cell engine's readers. The first byte chooses by its value
// modulo 3: 0, the rest is a packed object file and the sheet "S" is loaded from it with
// its data and objects, then a whole book from its sheet list; 1, the rest is a text table pasted into a sheet (bit 3 skips empty
// cells, bit 4 takes hidden cells too, bits 5 to 7 give the first column) whose informed
// object rewrites some cells and vetoes others; 2, the rest is a packed file of
// calibration tables "P" and "T" that a calibrator loads. The sheet must stay consistent:
// its arrays match its grid and its values read. A sheet loaded from a file is also
// painted, saved and loaded again, and must come back as it was.
#include "cells/engine/window_namer.h"
#include "cells/book/book_engine.h"
#include "cells/calibration/calibrator.h"
#include "cells/drawing/canvas_common_set.h"
#include "cells/drawing/vcl_display_driver.h"
#include "cells/sheet/cell_engine.h"
#include "storage/packed/fpack.h"
#include "storage/texts/struct_txt_reader.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/windows/windows_model.h"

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

// Reads the loaded blocks as 16-bit values, bounded by the block each value lies in.
class FuzzCalibrator : public HQCALIBRATOR {
public:
    double GetRowArg(double t) override { return Short(storage->tA2d, kBlockSize, t); }
    double GetColArg(double p) override { return Short(storage->pA2d, kBlockSize, p); }
    double GetTableValue(int kind, double p, double t) override {
        const TMEM& table = kind == 0 ? storage->mA2d : kind == 1 ? storage->cC2d : storage->mA2dTid;
        if (!table.data) return -1;
        return Short(reinterpret_cast<const uint8_t*>(table.data), table.size, p * storage->countT + t);
    }
    double GetColumnValue(double i) override { return Short(storage->tR1d, kBlockSize, i); }
    double GetColumnArg(double i) override { return Short(storage->tA1d, kBlockSize, i); }

private:
    static double Short(const uint8_t* block, int32_t size, double index) {
        const auto i = static_cast<int64_t>(index);
        if (i < 0 || 2 * i + 1 >= size) return -1;
        return static_cast<int16_t>(block[2 * i] | (block[2 * i + 1] << 8));
    }
};

class PackSource : public vVariableValueSourcer {
public:
    explicit PackSource(FPACK* p) : pack(p) {}
    FPACK* GetPacket(const AnsiString& location) override { return location == "tables" ? pack : nullptr; }
    FPACK* pack;
};

constexpr int kWidth = 160;
constexpr int kHeight = 120;

HWND Window() {
    static HWND window = [] {
        UseTestFont(true);
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "SheetFuzz";
        RegisterClassA(&wc);
        return CreateWindowExA(0, "SheetFuzz", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr,
                               nullptr, nullptr);
    }();
    return window;
}

void Paint(vCellEngine& sheet) {
    CANVASCOMMONSET common;
    VCLDisplayDriver driver;
    driver.common = &common;
    vWindowNamer namer;
    namer.window = Window();
    sheet.SetDisplayDriver(&driver);
    sheet.SetInformedObject(&namer);
    sheet.SetVisualSize(kWidth, kHeight);
    sheet.PaintCells(false, false, false);
    sheet.AfterPaintCells();
    sheet.SetInformedObject(nullptr);
    sheet.SetDisplayDriver(nullptr);
}

// Saved and loaded again, the sheet keeps its grid, sizes, flags, texts and objects. A save
// refuses only object names their list would not give back, with the reason, writing nothing.
void CheckRoundTrip(vCellEngine& sheet) {
    if (int64_t{sheet.RowCount()} * sheet.ColCount() > (1 << 16)) return;
    FPACK out(FPACK::kMemoryMode);
    out.memoryFile.Assign("out");
    Require(out.Open("out", nullptr, FPACK::kDefaultMaxObjects, true));
    if (!sheet.SaveTo(out, true)) {
        Require(!sheet.StorageFault().IsEmpty() && out.ObjectCount() == 0);
        return;
    }
    vCellEngine back;
    back.name = sheet.name;
    Require(back.LoadFrom(out, true));
    Require(back.RowCount() == sheet.RowCount() && back.ColCount() == sheet.ColCount());
    Require(back.GetFixedCols() == sheet.GetFixedCols() && back.GetFixedRows() == sheet.GetFixedRows());
    for (int y = 0; y < sheet.RowCount(); ++y)
        Require(back.rowHeights.Get(y) == sheet.rowHeights.Get(y) && back.rowHidden.Get(y) == sheet.rowHidden.Get(y));
    for (int x = 0; x < sheet.ColCount(); ++x)
        Require(back.colWidths.Get(x) == sheet.colWidths.Get(x) && back.colHidden.Get(x) == sheet.colHidden.Get(x));
    bool quoted = false, backQuoted = false;
    Require(back.TextTable(backQuoted) == sheet.TextTable(quoted));
    Require(back.objects.GetCount() == sheet.objects.GetCount());
    for (int32_t i = 0; i < sheet.objects.GetCount(); ++i)
        Require(back.objects.FindByName(sheet.objects[i]->name) != nullptr);
}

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
    if (mode % 3 == 1) {
        Receiver receiver;
        sheet.SetInformedObject(&receiver);
        sheet.colHidden.Get(2) = true;
        sheet.rowHidden.Get(3) = true;
        sheet.PutTextTableToData(mode >> 5, 1, nullptr, rest.c_str(), mode & 8, mode & 16);
        sheet.SetInformedObject(nullptr);
        CheckConsistent(sheet);
        return 0;
    }
    FPACK pack(FPACK::kMemoryMode);
    pack.memoryFile.Assign("fuzz");
    pack.memoryFile.Write(rest.data(), static_cast<uint32_t>(rest.size()), 1);
    if (!pack.Open("fuzz", nullptr, FPACK::kDefaultMaxObjects, true)) return 0;
    if (mode % 3 == 2) {
        PackSource source(&pack);
        StructTXTReader node;
        node.ParseText("tablePID=P;tableTID=T;tableLocation=tables;", true, false, true);
        FuzzCalibrator calibrator;
        calibrator.Define(node, &source);
        Require(calibrator.storage == nullptr);
        Require(calibrator.mainMatrix.rowCount <= 127 && calibrator.mainMatrix.colCount <= 127);
        return 0;
    }
    if (!sheet.LoadFrom(pack, true)) Require(!sheet.lastFault.IsEmpty());
    sheet.Loaded();
    CheckConsistent(sheet);
    Paint(sheet);
    CheckRoundTrip(sheet);
    vBookEngine book;
    book.CreateSheet("kept", false, false, false, false);
    const bool loaded = book.LoadFrom(pack, true);
    Require(book.SheetCount() >= 1 && book.SheetCount() <= vBookEngine::kMaxSheets);
    Require(loaded || (book.SheetCount() == 1 && book.SheetAt(0)->name == "kept" && !book.lastFault.IsEmpty()));
    Require(book.GetActiveSheet() == book.SheetAt(0));
    int64_t cells = 0;
    for (int i = 0; i < book.SheetCount(); ++i) {
        CheckConsistent(*book.SheetAt(i));
        cells += int64_t{book.SheetAt(i)->RowCount()} * book.SheetAt(i)->ColCount();
    }
    Require(!loaded || cells <= vBookEngine::kMaxBookCells);
    return 0;
}
