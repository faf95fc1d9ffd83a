// Writes the seeds of the sheet fuzz target: packs of sheets saved with data, objects,
// hidden rows and a reorder, text tables with every kind of row end, and packs of
// calibration tables; a book of two sheets. Usage: sheet_seeds <folder>
#include "cells/book/book_engine.h"
#include "cells/sheet/cell_engine.h"
#include "storage/packed/fpack.h"
#include "storage/packed/objequ_holder.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Puts the mode byte ahead of the payload, so a seed is one byte longer than its image. The number
// alone names the file: a repeated n would replace an earlier seed, since "wb" truncates.
bool Write(const std::string& folder, int n, char mode, const std::string& bytes) {
    const std::string path = folder + "/seed" + std::to_string(n);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::fputc(mode, file);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return true;
}

// Copies out the whole memory file. The rewind comes first because saving leaves the position
// wherever the last write ended; an empty pack skips the read and gives an empty string.
std::string ImageOf(FPACK& pack) {
    std::string bytes(static_cast<size_t>(pack.memoryFile.GetSize()), '\0');
    pack.memoryFile.Seek(0, 0);
    if (!bytes.empty()) pack.memoryFile.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
    return bytes;
}

// The counts stored as text have to agree with the arrays: P_TN is 3 and P_tA has 3 values, P_PN
// is 2 and P_pA has 2, so P_mA and P_cC each hold 3 * 2 = 6.
std::string CalibrationImage(bool withTidMatrix) {
    FPACK pack(FPACK::kMemoryMode);
    pack.memoryFile.Assign("seed");
    pack.Open("seed", nullptr, FPACK::kDefaultMaxObjects, true);
    auto text = [&](const char* key, const char* value) { pack[key] << AnsiString(value); };
    auto shorts = [&](const char* key, std::initializer_list<int16_t> values) {
        const std::vector<int16_t> v(values);
        // The length is in bytes, two per value: the three values of P_tA go in as 6.
        pack.UpdateObject(key, v.data(), static_cast<int32_t>(v.size() * 2), -1, "");
    };
    text("P_TN.2d", "3");
    text("P_PN.2d", "2");
    text("P_cf.2d", "0");
    shorts("P_tA.2d", {10, 20, 30});
    shorts("P_pA.2d", {1, 2});
    shorts("P_mA.2d", {100, 200, 300, 110, -1, 330});
    shorts("P_cC.2d", {1, 2, 3, 4, 5, 6});
    text("T_TN.1d", "4");
    text("T_cf.1d", "0");
    // The two seeds differ only here: either T_mA is stored or the pair T_tA and T_tR, never both.
    if (withTidMatrix) {
        shorts("T_mA.2d", {7, 8, 9, 10, 11, 12});
    } else {
        shorts("T_tA.1d", {0, 1, -1, 3});
        shorts("T_tR.1d", {5, 6, 7, 8});
    }
    return ImageOf(pack);
}

std::string SavedImage(const char* configuration, bool withObjects) {
    vCellEngine sheet;
    sheet.name = "S";
    OBJEQU_HOLDER holder;
    holder.AddBreaked(configuration);
    // Must come before the loops below, which take their bounds from the configured sheet.
    sheet.ConfigureFrom(holder, false);
    // Column 2 gets whole numbers and the others a fraction: x=2, y=3 gives "6", while x=3, y=2
    // gives "6.5".
    for (int y = 0; y < sheet.RowCount(); ++y)
        for (int x = 0; x < sheet.ColCount(); ++x)
            sheet.SetValue(x, y, qx((std::to_string(x * y) + (x == 2 ? "" : ".5")).c_str()));
    // Replaces the "1.5" the loop left in this cell, so it has to follow the fill. The sheet
    // configured with allowParser=false receives the same text.
    sheet.SetValue(1, 1, "=x2y2+RowCount('')");
    sheet.rowHidden.Get(1) = true;
    if (withObjects) {
        sheet.CreateButtonCell(1, 2, "b1", "press", 5, "up");
        sheet.SetTopNumerate(true, 3);
        const vRect<int> area(1, 1, 2, 3);
        sheet.CreateCrArrayObject("arr", "type=INT32;size=4;unit='V';", 0xFF, "path", &area);
    }
    FPACK pack(FPACK::kMemoryMode);
    pack.memoryFile.Assign("seed");
    pack.Open("seed", nullptr, FPACK::kDefaultMaxObjects, true);
    sheet.SaveTo(pack, true);
    return ImageOf(pack);
}

// A book of two sheets with their sheet list, the second with objects.
std::string BookImage() {
    vBookEngine book;
    book.CreateSheet("S", false, false, false, false)->SetValue(1, 1, "first");
    vCellEngine* second = book.CreateSheet("T", false, false, false, false);
    second->CreateButtonCell(1, 2, "b1", "press", 1, "");
    second->SetValue(2, 2, "=1+1");
    FPACK pack(FPACK::kMemoryMode);
    pack.memoryFile.Assign("seed");
    pack.Open("seed", nullptr, FPACK::kDefaultMaxObjects, true);
    book.SaveTo(pack, true);
    return ImageOf(pack);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string folder = argv[1];
    int n = 0;
    // The mode's remainder by 3 goes with the kind of payload: 0, 6 and 3 leave 0 for packs of
    // sheets, 1 and 58 leave 1 for text, 2 and 5 leave 2 for calibration. After a failed write, &&
    // skips the later ones, images included.
    bool ok = Write(folder, n++, 0, SavedImage("rowCount=5;colCount=4;fixXCount=1;leftNumerate=true;", true));
    ok = ok && Write(folder, n++, 6, BookImage());
    ok = ok && Write(folder, n++, 3, SavedImage("rowCount=3;colCount=3;allowHorzMoving=true;allowParser=false;", false));
    // In order: CRLF throughout, bare LF with no final row end, a lone CR mixed with CRLF and
    // empty cells, then blank rows before a formula.
    const char* tables[] = {"1\t2\r\n3\t4\r\n", "a\nb\nc", "x\ry\r\t\tz", "\t\t\r\n\r\n=1+1\tlast"};
    for (const char* table : tables) {
        ok = ok && Write(folder, n++, 1, table);
        ok = ok && Write(folder, n++, 58, table);  // 58 % 3 = 1: skip empty, with hidden, from column 1
    }
    // The texts took two numbers each, 3 to 10, so the calibration packs become seed11 and seed12.
    ok = ok && Write(folder, n++, 2, CalibrationImage(false));
    ok = ok && Write(folder, n++, 5, CalibrationImage(true));
    return ok ? 0 : 1;
}
