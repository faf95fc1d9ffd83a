// Formulas: a cell text beginning with "=" is run as one assignment in the sheet's own
// statement engine, which sees no process-wide function or variable library.
#include "cells/book/book_engine.h"
#include "cells/cell_objects/cell_object.h"
#include "cell_engine.h"
#include "expression/elementary_functions.h"
#include "expression/resource_manager.h"
#include "platform/vcl/core/exception.h"

#include <string>

namespace {

// A function of the sheet's formulas; its first argument names a sheet ("" for its own).
class vSheetFunction : public SMathFunction {
public:
    // The constructor uses an enumerator's number as the index into kNames, so the two lists must
    // stay in the same order: ColCount is 1 and picks "ColCount".
    enum class Kind { RowCount, ColCount, HSizeOf, VSizeOf };

    vSheetFunction(vCellEngine* owner, Kind k) : sheet(owner), kind(k) {
        static const char* const kNames[] = {"RowCount", "ColCount", "HSizeOf", "VSizeOf"};
        SetName(kNames[static_cast<int>(k)]);
        // The size functions take a sheet name and an object name, the count functions just the
        // sheet name.
        argCount = Sized() ? 2 : 1;
    }

    bool Calc(VARCONTAINER& result, SFastMathParser*) override {
        if (argCount != (Sized() ? 2 : 1)) return true;
        const AnsiString sheetName = args[0].GetAsText("");
        vCellEngine* target = sheet;
        if (!sheetName.IsEmpty()) {
            // Other sheets are reached through the book; a sheet outside a book has none.
            if (!sheet->book && !Sized()) return true;
            // Without a book only the size functions get this far, and their null target becomes 0
            // below; the count functions have already returned with result left as it was.
            target = sheet->book ? sheet->book->GetSheet(sheetName) : nullptr;
        }
        if (!target) {
            result = VARCONTAINER(0.0L);
            return true;
        }
        switch (kind) {
            case Kind::RowCount: result = VARCONTAINER(static_cast<long double>(target->RowCount())); break;
            case Kind::ColCount: result = VARCONTAINER(static_cast<long double>(target->ColCount())); break;
            default: result = VARCONTAINER(static_cast<long double>(ObjectSize(*target))); break;
        }
        return true;
    }

private:
    bool Sized() const { return kind == Kind::HSizeOf || kind == Kind::VSizeOf; }
    // An unknown object name gives 0, so a formula cannot tell it from an object with no extent.
    int ObjectSize(vCellEngine& target) {
        const vCellObject* object = target.objects.FindByName(args[1].GetAsText(""));
        if (!object) return 0;
        const vRect<int> r = object->GetVisRectC();
        return kind == Kind::HSizeOf ? r.right - r.left : r.bottom - r.top;
    }

    vCellEngine* sheet;
    Kind kind;
};

}  // namespace

// Each function keeps a raw pointer to this sheet, so the parser must not outlive it.
void vCellEngine::CreateParser() {
    DeleteParser();
    parser = std::make_unique<ResourceManager>();
    parser->SetGlobalFunctionLibrary(nullptr, nullptr);
    parser->SetGlobalVarLibrary(nullptr);
    FillFunctionLibByElementary(&parser->localFunctions);
    for (auto kind : {vSheetFunction::Kind::RowCount, vSheetFunction::Kind::ColCount, vSheetFunction::Kind::HSizeOf,
                      vSheetFunction::Kind::VSizeOf}) {
        auto* function = new vSheetFunction(this, kind);
        // A negative answer means the library did not take the function, so it is still owned here
        // and has to be deleted.
        if (parser->localFunctions.AddFunction(function) < 0) delete function;
    }
}

void vCellEngine::DeleteParser() { parser.reset(); }

qx vCellEngine::GetValueThruParser(int x, int y) {
    if (x < 0 || y < 0) return qx("");
    const qx stored = StoredText(x, y);
    // A lone "=" has no expression after it and is shown as plain text, as is all text when there
    // is no parser.
    if (!parser || stored.GetLength() < 2 || stored.c_str()[0] != '=') return stored;
    // The cell's place makes the variable name: cell (3, 12) holding "=1+2" runs as "x3y12=1+2".
    // The letter between the numbers keeps (1, 23) and (12, 3) apart.
    AnsiString variable("x");
    variable += std::to_string(x).c_str();
    variable += "y";
    variable += std::to_string(y).c_str();
    try {
        // The formula is run again on each call, as no result is kept here; a failure becomes the
        // cell's shown text, "#" and the message.
        parser->ParseSource(variable + "=" + AnsiString(stored.c_str() + 1), false);
    } catch (const Exception& error) {
        return qx((AnsiString("#") + error.Message).c_str());
    }
    AnsiString value;
    parser->GetTextValueByName(variable, value);
    return qx(value);
}

qx vCellEngine::GetValue(int x, int y, int* objectIndex) {
    // The column test has to come before columns.Get(x), and y is checked against that column's
    // own length.
    if (x < 0 || y < 0 || x >= cells.GetColumnCount() || y >= cells.columns.Get(x).count) return qx("");
    // While saving, the formula itself is returned and not its result.
    if (savingMode) return StoredText(x, y);
    // A null objectIndex means the owner is looked up for this call alone. A pointer to -2 skips
    // the lookup and leaves index at -1; with other incoming values the owner found is written
    // back for the caller.
    int index = -1;
    if (!objectIndex)
        index = GetDataOwnerInd(x, y);
    else if (*objectIndex != -2)
        index = *objectIndex = GetDataOwnerInd(x, y);
    if (vCellObject* object = objects[index]) return object->CalcValue(x, y);
    return GetValueThruParser(x, y);
}
