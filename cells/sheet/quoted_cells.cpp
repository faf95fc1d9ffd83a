/*
 * Writes and reads quoted cells; because the writer doubles each inner quote, the reader needs to
 * look just one character ahead to tell it from the closing one.
 */
#include "quoted_cells.h"

void AppendQuotedCell(std::string& table, const char* text) {
    table += '"';
    for (const char* c = text; *c; ++c) table.append(*c == '"' ? 2 : 1, *c);
    table += '"';
}

bool ReadQuotedCell(const char* source, size_t length, size_t& at, std::string& cell) {
    std::string text;
    for (size_t i = at + 1; i < length; ++i) {
        if (source[i] != '"') {
            text += source[i];
        } else if (i + 1 < length && source[i + 1] == '"') {
            // A doubled quote yields one, and the extra step skips its second half.
            text += '"';
            ++i;
        } else if (i + 1 == length || source[i + 1] == '\t' || source[i + 1] == '\r' || source[i + 1] == '\n') {
            cell = std::move(text);
            at = i;
            return true;
        } else {
            return false;
        }
    }
    return false;
}
