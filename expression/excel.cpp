/*
 * Drives a workbook application through AutomationValue calls and keeps the objects it gets back
 * in the fields of vExcel. OpenBook turns failures into a message and false, while the searches
 * let exceptions out. FindCell is a walk over several calls: lastMatch and searchRange hold its
 * state until the matches run out, so sheet must be set before the first call.
 */
#include "excel.h"

#include "platform/text/paths.h"

#include <filesystem>
#include <unistd.h>

namespace {

// "[GC ERROR] {excel} Ошибка при открытии книги:"
constexpr const char* kOpenBookFailed =
    "[GC ERROR] {excel} \xCE\xF8\xE8\xE1\xEA\xE0 \xEF\xF0\xE8 \xEE\xF2\xEA\xF0\xFB\xF2\xE8\xE8 \xEA\xED\xE8\xE3\xE8:";
constexpr int32_t kLetters = 26;
// Columns A to Z plus the two-letter ones: 26 + 26 * 26 = 702.
constexpr int32_t kLastTwoLetterColumn = kLetters + kLetters * kLetters;

struct Position {
    int32_t row;
    int32_t column;
};

Position PositionOf(const AutomationValue& cell) {
    return {cell.Get("Row").ToInteger(), cell.Get("Column").ToInteger()};
}

void Store(const Position& at, int32_t* column, int32_t* row) {
    if (column) *column = at.column;
    if (row) *row = at.row;
}

}  // namespace

vExcel::vExcel() = default;

bool vExcel::OpenBook(const AnsiString& fileName, bool recreate) {
    try {
        const std::string path = winpath::ForOpening(fileName.str());
        // unlink removes a symbolic link itself; a failure leaves the file to the application.
        if (recreate) unlink(path.c_str());
        std::error_code error;
        const AutomationValue workbooks = excel.Get("Workbooks");
        if (std::filesystem::exists(path, error)) {
            // The application gets the name as the caller gave it; path serves the local file
            // checks.
            book = workbooks.Get("Open", {AutomationValue::FromText(fileName)});
        } else {
            book = workbooks.Get("Add");
            // book is assigned before SaveAs, so a failure here leaves the new, unsaved workbook
            // in it.
            book.Call("SaveAs", {AutomationValue::FromText(fileName)});
        }
        return true;
    } catch (...) {
        Message(qx((kOpenBookFailed + fileName).c_str()));
        return false;
    }
}

void vExcel::Message(const qx& text) {
    if (messageSink) messageSink->Message(text.c_str() ? text.c_str() : "", 0);
}

AutomationValue* vExcel::Get(const AnsiString& name) {
    if (name == AnsiString("excel")) return &excel;
    if (name == AnsiString("book")) return &book;
    if (name == AnsiString("sheet")) return &sheet;
    if (name == AnsiString("cell")) return &cell;
    return nullptr;
}

AutomationValue vExcel::FindObjectInCollection(const AnsiString& objectName, const AnsiString& collectionName,
                                               const AnsiString& itemName) {
    const AutomationValue* owner = Get(objectName);
    if (!owner) return {};
    const AutomationValue collection = owner->Get(collectionName);
    const int32_t count = collection.Get("Count").ToInteger();
    // Collections count their items from 1.
    for (int32_t i = 1; i <= count; ++i) {
        AutomationValue item = collection.Get("Item", {AutomationValue(i)});
        if (item.Get("Name").ToText() == itemName) return item;
    }
    return {};
}

bool vExcel::FindCell(const AnsiString& what, qx* text, int32_t* column, int32_t* row,
                      const AnsiString& rangeAddress) {
    const AutomationValue wanted = AutomationValue::FromText(what);
    // An empty lastMatch means a new search; while one is running, rangeAddress is ignored and
    // searchRange stays in use.
    if (lastMatch.IsEmpty()) {
        searchRange = sheet.Get("Range", {AutomationValue::FromText(rangeAddress)});
        lastMatch = searchRange.Call("Find", {wanted});
    } else {
        const Position previous = PositionOf(lastMatch);
        // On the call that ends the walk, column and row therefore keep the position of the last
        // match.
        Store(previous, column, row);
        const AutomationValue after = lastMatch;
        lastMatch = searchRange.Call("Find", {wanted, after});
        if (!lastMatch.IsEmpty()) {
            // A match that does not lie after the previous one: the search wrapped around.
            const Position next = PositionOf(lastMatch);
            // Order is by row, then by column. The same cell counts as wrapped too, so a text
            // found once ends after one match.
            if (next.row < previous.row || (next.row == previous.row && next.column <= previous.column))
                lastMatch = AutomationValue();
        }
    }
    if (lastMatch.IsEmpty()) {
        lastMatch = AutomationValue();
        searchRange = AutomationValue();
        return false;
    }
    if (text) *text = qx(lastMatch.Get("Text").ToText());
    cell = lastMatch;
    Store(PositionOf(lastMatch), column, row);
    return true;
}

AnsiString ConverToNamedExcelColumn(int32_t column) {
    if (column < 1 || column > kLastTwoLetterColumn) return AnsiString();
    if (column <= kLetters) return AnsiString(static_cast<char>('A' + column - 1));
    const int32_t m = column - 1;
    // Column 28 has m = 27: 27 / 26 - 1 = 0 gives A and 27 % 26 = 1 gives B, so the result is
    // "AB".
    return AnsiString(static_cast<char>('A' + m / kLetters - 1)) + static_cast<char>('A' + m % kLetters);
}
