#pragma once
// vExcel: a spreadsheet application driven through late-bound automation. The host puts
// the application object into `excel` (and a sheet into `sheet` before searching);
// vExcel opens or creates a workbook file, finds named items of the application's
// collections and walks the matches of a text in a sheet range.
#include "automation.h"
#include "foundation/qx.h"
#include "platform/vcl/core/ansi_string.h"

#include <cstdint>

// Receives vExcel's error messages (Windows-1251 texts).
class vExcelMessageSink {
public:
    // code is always 0.
    virtual void Message(const char* text, int32_t code) = 0;
    virtual ~vExcelMessageSink() = default;
};

class vExcel {
public:
    vExcel();

    // Opens fileName in the application, or (when it does not exist, or with recreate,
    // which deletes it first; a symbolic link is deleted itself) adds a workbook and saves
    // it under that name. Any failure is reported through Message and gives false.
    bool OpenBook(const AnsiString& fileName, bool recreate);
    void Message(const qx& text);
    // "excel", "book", "sheet" or "cell" (exactly); null for any other name.
    AutomationValue* Get(const AnsiString& name);
    // The item of the named field's collection whose "Name" is itemName; empty when the
    // field name is unknown or no item matches. Failed calls throw.
    AutomationValue FindObjectInCollection(const AnsiString& objectName, const AnsiString& collectionName,
                                           const AnsiString& itemName);
    // The next match of what in rangeAddress of `sheet` (the range is read when a search
    // starts): true with its text, column and row (each when asked for), or false once the
    // matches are done, after which the next call starts again. The previous match's
    // position goes to column and row before the next is searched. Failed calls throw;
    // fields already assigned keep their values.
    bool FindCell(const AnsiString& what, qx* text, int32_t* column, int32_t* row, const AnsiString& rangeAddress);

    AutomationValue excel;
    AutomationValue book;
    AutomationValue sheet;
    AutomationValue cell;
    AutomationValue searchRange;
    AutomationValue lastMatch;
    vExcelMessageSink* messageSink = nullptr;
};

// The application's letters of a column: 1 "A" ... 26 "Z", 27 "AA" ... 702 "ZZ"; the
// empty text for any column outside 1 to 702.
AnsiString ConverToNamedExcelColumn(int32_t column);
