#pragma once
// Cells of a text table (cells joined by tabs, rows ended by CR LF) that hold a separator: the
// common tab-separated convention writes such a cell between double quotes, each quote in it
// doubled, and a reader takes it back whole.
#include <cstddef>
#include <string>

// Appends the cell to the table between quotes, each '"' doubled.
void AppendQuotedCell(std::string& table, const char* text);

// A quoted cell starting at source[at] (a '"') whose closing quote is followed by a separator
// (tab, CR, LF) or the text's end: its text into cell, at moved onto the closing quote, and
// true. Anything else is no quoted cell: false, nothing changed.
bool ReadQuotedCell(const char* source, size_t length, size_t& at, std::string& cell);
