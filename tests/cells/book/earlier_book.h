#pragma once
// A book as earlier versions saved it, with names the rules for given names refuse now: a
// sheet "Short" with row numbers, a sheet of a 54-byte name with a button "b", and a sheet
// "x=y" with an array view "v1.2". Earlier versions wrote every key of a sheet as the
// writer makes it for a short name; a key longer than a packed file's key was lost, as the
// pack refused it, and a view's block went under the sheet's name and the view's.
#include "cells/cell_objects/cell_object_kinds.h"
#include "cells/sheet/cell_engine.h"
#include "storage/packed/fpack.h"
#include "storage/packed/objequ_holder.h"

#include <string>
#include <vector>

namespace earlier_book {

inline const std::string kLongName = "Quarterly figures of the northern warehouse, 2019-2024";
static_assert(sizeof("Quarterly figures of the northern warehouse, 2019-2024") - 1 == 54);
inline const std::vector<std::string> kSheets = {"Short", kLongName, "x=y"};

// The sheet's entries under storedName: written under a one-letter name, then renamed.
inline void WriteSheet(vCellEngine& sheet, const std::string& storedName, FPACK& into) {
    FPACK scratch(FPACK::kMemoryMode);
    scratch.memoryFile.Assign("scratch");
    scratch.Open("scratch", nullptr, FPACK::kDefaultMaxObjects, true);
    sheet.name = "T";
    sheet.SaveTo(scratch, true);
    for (int i = 0; i < scratch.ObjectCount(); ++i) {
        const ONEOBJECTDESCRIPTOR entry = *scratch.GetObjectRecByNum(i);
        if (entry.IsDeleted()) continue;
        std::string key = storedName + std::string(entry.name).substr(1);
        // The block of a view went under the sheet's name and the view's.
        if (key.ends_with(".aData")) key.resize(key.size() - 6);
        if (key.size() > static_cast<size_t>(FPACK::kMaxNameLength)) continue;
        std::vector<char> bytes(static_cast<size_t>(entry.size) + 1);
        scratch.GetObject(entry.name, bytes.data(), -1, nullptr);
        into.UpdateObject(AnsiString(key), bytes.data(), entry.size, entry.type, entry.packer);
    }
    sheet.name = AnsiString(storedName);
}

inline void Fill(vCellEngine& sheet, const std::string& tag) {
    OBJEQU_HOLDER holder;
    holder.AddBreaked("colCount=4;rowCount=5;fixXCount=1;fixYCount=1;");
    sheet.ConfigureFrom(holder, false);
    for (int y = 1; y < 5; ++y)
        for (int x = 1; x < 4; ++x) sheet.SetValue(x, y, qx((tag + std::to_string(10 * x + y)).c_str()));
}

// Writes the book into the pack.
inline void Write(FPACK& into) {
    vCellEngine shortSheet;
    Fill(shortSheet, "s");
    shortSheet.SetLeftNumerate(true, 0);
    WriteSheet(shortSheet, kSheets[0], into);

    vCellEngine longSheet;
    Fill(longSheet, "l");
    longSheet.CreateButtonCell(2, 0, "b", qx("go"), 1, "");
    WriteSheet(longSheet, kSheets[1], into);

    vCellEngine pairSheet;
    Fill(pairSheet, "");
    auto* view = new vCellCrArrayObject();
    view->name = "v1.2";
    view->rect.Set(1, 1, 2, 2);
    view->color = 0xFF;
    view->owner = &pairSheet;
    pairSheet.objects.ReplaceByName(view);
    WriteSheet(pairSheet, kSheets[2], into);

    into["sheetsList"] << AnsiString((kSheets[0] + ";" + kSheets[1] + ";" + kSheets[2]).c_str());
}

}  // namespace earlier_book
