// Text tables: the cells of a rectangle row by row, cells joined by tabs, rows ended by
// CR LF; quoted, a cell holding a tab, a line break or a quote stands between quotes
// (quoted_cells.h). Pasted tables are outside input: any bytes are taken, nothing is read past
// the terminating zero or the text's end.
#include "cell_engine.h"
#include "quoted_cells.h"
#include "storage/files/mfile.h"
#include "storage/files/xfile.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {

void WriteText(xFile& file, const char* text, size_t length) {
    if (length > 0) file.Write(text, 1, static_cast<uint32_t>(length));
}

// The leading run of digits and of ".", ",", "+", "-".
size_t NumberPrefix(const char* text) {
    size_t n = 0;
    while (text[n] && (std::strchr("0123456789.,+-", text[n]) != nullptr)) ++n;
    return n;
}

}  // namespace

void vCellEngine::GetDataAsTextTable(xFile& file, const vRect<int>& area, bool cut, const qx& replacement,
                                     int numbersOnly, bool withHidden, bool quoted) {
    vRect<int> r = area.Normalized();
    if (r.right < 0 || r.bottom < 0) return;
    if (r.left < 0) r.left = 0;
    if (r.top < 0) r.top = 0;
    // Only cells of the grid are written.
    r.right = MinValue(r.right, colCount - 1);
    r.bottom = MinValue(r.bottom, rowCount - 1);
    for (int row = r.top; row <= r.bottom; ++row) {
        if (!withHidden && row < rowHidden.count && rowHidden.Get(row)) continue;
        for (int col = r.left; col <= r.right; ++col) {
            if (!withHidden && col < colHidden.count && colHidden.Get(col)) continue;
            const qx value = GetValue(col, row, nullptr);
            const char* text = value.IsEmpty() ? "" : value.c_str();
            if (quoted && !numbersOnly && std::strpbrk(text, "\t\r\n\"") != nullptr) {
                std::string cell;
                AppendQuotedCell(cell, text);
                WriteText(file, cell.data(), cell.size());
            } else {
                WriteText(file, text, numbersOnly ? NumberPrefix(text) : std::strlen(text));
            }
            if (cut) SetValue(col, row, replacement);
            if (col != r.right) WriteText(file, "\t", 1);
        }
        WriteText(file, "\r\n", 2);
    }
}

void vCellEngine::GetAllAsText(xFile& file, bool cut, const qx& replacement, int numbersOnly, bool withHidden,
                               bool quoted) {
    GetDataAsTextTable(file, vRect<int>(0, 0, colCount - 1, rowCount - 1), cut, replacement, numbersOnly, withHidden,
                       quoted);
}

qx vCellEngine::RememberMultiSelectionText(bool cut, const qx& replacement, int numbersOnly, bool withHidden,
                                           bool quoted) {
    clipRecords.Resize(0);
    for (int32_t i = 0; i < selections.count; ++i) {
        const vRect<int> r = selections[i].Normalized();
        mFile table;
        GetDataAsTextTable(table, r, cut, replacement, numbersOnly, withHidden, quoted);
        ONEFILECLIPBOARDRECORD record;
        record.x = r.left;
        record.y = r.top;
        const int32_t size = table.GetSize();
        table.Rewind();
        record.text.SetLength(size, 0);
        if (size > 0) table.Read(record.text.c_str(), 1, static_cast<uint32_t>(size));
        clipRecords.Add(record);
    }
    return clipRecords.count > 0 ? clipRecords[clipRecords.count - 1].text : qx("");
}

void vCellEngine::PutTextTableToData(int col, int row, const qx* text, const char* data, bool skipEmpty,
                                     bool withHidden, bool quoted) {
    const char* source = text ? (text->IsEmpty() ? "" : text->c_str()) : data;
    if (!source) return;
    const size_t length = text ? std::strlen(source) : std::strlen(data);
    int c = col;
    int r = row;
    int separators = 0;
    int targetCol = col;
    int targetRow = row;
    // The cell being read: a run of the source up to a separator, or a quoted cell's text. A
    // pasted cell may be megabytes long: it is copied once, into its cell.
    std::string_view cell;
    std::string unquoted;
    auto store = [&](int x, int y, bool notify) {
        if (cell.empty() && skipEmpty) return;
        if (notify && notifyClpPasteCell && informed) {
            informed->argX = x;
            informed->argY = y;
            informed->text = AnsiString(std::string(cell));
            if (!informed->SendCommandArg(kEventStoreCellText, this)) return;
            SetValue(x, y, qx(informed->text));
            return;
        }
        qx value;
        value.SetLength(static_cast<int32_t>(cell.size()), 0);
        if (!cell.empty()) std::memcpy(value.c_str(), cell.data(), cell.size());
        SetValue(x, y, value);
    };
    // Past the grid's end the position stays there (and cannot overflow).
    auto nextCol = [&](int from) {
        if (from >= colCount) return colCount;
        int next = from + 1;
        while (!withHidden && next >= 0 && next < colCount && next < colHidden.count && colHidden.Get(next)) ++next;
        return MinValue(next, colCount);
    };
    auto nextRow = [&](int from) {
        if (from >= rowCount) return rowCount;
        int next = from + 1;
        while (!withHidden && next >= 0 && next < rowCount && next < rowHidden.count && rowHidden.Get(next)) ++next;
        return MinValue(next, rowCount);
    };
    for (size_t i = 0; i < length; ++i) {
        const char ch = source[i];
        if (ch != '\t' && ch != '\r' && ch != '\n') {
            // A cell starts here (the text's start, or after a separator) and runs to the next
            // separator; a quoted one ends at its closing quote, before a separator.
            if (quoted && ch == '"' && ReadQuotedCell(source, length, i, unquoted)) {
                cell = unquoted;
                continue;
            }
            const size_t end = i + std::strcspn(source + i, "\t\r\n");
            cell = std::string_view(source + i, end - i);
            i = end - 1;
            continue;
        }
        if (separators == 0) {
            targetCol = c;
            targetRow = r;
        }
        if (ch == '\t') {
            c = nextCol(c);
            separators = 2;
        } else if (ch == '\r') {
            c = col;
            ++separators;
            // A lone CR ends the row as well.
            if (i + 1 >= length || source[i + 1] != '\n') {
                r = nextRow(r);
                ++separators;
            }
        } else {
            // A lone LF starts the next row at the first column too.
            if (i == 0 || source[i - 1] != '\r') {
                c = col;
                ++separators;
            }
            r = nextRow(r);
            ++separators;
        }
        if (separators >= 2) {
            store(targetCol, targetRow, true);
            cell = {};
            separators = 0;
        }
    }
    if (!cell.empty()) store(c, r, true);
}
