#include "sheet_names.h"

#include "storage/packed/fpack.h"

#include <string>

namespace {

// The longest suffixes the sheet and its objects put after a name: ".rIsHd.szf" (and
// ".cIsHd.cnt") of a sheet, ".frmGBgn", ".imgName", ".aParams" and the like of an object.
constexpr int kLongestSheetSuffix = 10;
constexpr int kLongestObjectSuffix = 8;
// The key of the book's sheet list, which an array view's block must not replace.
constexpr const char* kSheetListKey = "sheetsList";

AnsiString Quoted(const AnsiString& name) { return AnsiString("\"") + name + "\""; }

AnsiString CommonFault(const char* what, const AnsiString& name) {
    if (name.IsEmpty()) return AnsiString(what) + " needs a name";
    // The lists of names are texts joined by ';' that a pack reads back as name=value
    // pairs when they hold a '=', and whose quotes (' or ") hold separators in.
    if (name.Pos(";") > 0 || name.Pos("=") > 0 || name.Pos("'") > 0 || name.Pos("\"") > 0)
        return AnsiString(what) + " name " + Quoted(name) + " holds a \";\", \"=\" or a quote";
    return AnsiString();
}

}  // namespace

int MaxSheetNameLength() { return FPACK::kMaxNameLength - kLongestSheetSuffix; }

AnsiString SheetNameFault(const AnsiString& name) {
    if (AnsiString fault = CommonFault("A sheet", name); !fault.IsEmpty()) return fault;
    if (name.Length() > MaxSheetNameLength())
        return AnsiString("The sheet name ") + Quoted(name) + " is longer than " +
               std::to_string(MaxSheetNameLength()).c_str() + " bytes";
    return AnsiString();
}

AnsiString ObjectNameFault(const AnsiString& sheetName, const AnsiString& objectName, bool blockUnderName) {
    if (AnsiString fault = CommonFault("An object", objectName); !fault.IsEmpty()) return fault;
    const int room = FPACK::kMaxNameLength - kLongestObjectSuffix - 1 - sheetName.Length();
    if (objectName.Length() > room)
        return AnsiString("The object name ") + Quoted(objectName) + " does not fit the sheet " + Quoted(sheetName) +
               ": at most " + std::to_string(room < 0 ? 0 : room).c_str() + " bytes";
    if (blockUnderName && (objectName.Pos(".") > 0 || objectName == kSheetListKey))
        return AnsiString("The array view name ") + Quoted(objectName) + " could replace a key of the book";
    return AnsiString();
}
