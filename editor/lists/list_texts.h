#pragma once
// The texts the lists write: row labels and the default names of new or emptied items.
#include "platform/vcl/core/ansi_string.h"

// The label of row n (0..127) of the instrument list of a bank: n in decimal, or with
// letters a letter pair per bank and two digits: bank 0 a00..a63 b00..b63, bank 12
// y00..y63 z00..z63.
AnsiString InstrumentRowLabel(int bank, int n, bool useLetters);
// The prefix followed by the number in decimal ("Instr5", "set4", "ins3").
AnsiString NumberedName(const char* prefix, int number);
// The name a text gives: the text, or "Untitled" when it is empty.
AnsiString NameOrUntitled(const AnsiString& text);
// The file's name without its folder (either separator) and its extension.
AnsiString BareFileName(const AnsiString& path);
// The extension with its dot, in lower case; empty without one.
AnsiString LowerExtension(const AnsiString& path);
