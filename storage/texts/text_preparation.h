#pragma once
// Preparing texts for the library's parsers: line breaks and comments outside quotes
// become blanks (and blanks outside quotes may go), and the text form of a VCL form file
// becomes the library's bracketed definition text.
#include "platform/vcl/core/ansi_string.h"

class TMEM;

// Outside quoted stretches: CR and LF become blanks, "//" and "/* */" comments become
// blanks, and with removeBlanks every blank (not tabs) is removed. The result ends at the
// first zero byte of text; it goes to mem (with a zero byte after it) and to out, each
// when given.
void PrepareTextForParsing(const AnsiString& text, TMEM* mem, AnsiString* out, bool removeBlanks);

// "object Name: TClass" ... "end" blocks become "TClass{...}Name;", properties become
// "Name=Value;" and strings continued over lines with "+" are joined; "'#39'" and
// double quotes become backquotes. With pretty, properties are indented two blanks per
// level and every line ends with CR LF. A text of more than 2000 lines throws the
// "SStrings capacity error".
AnsiString ConvertFromDfm(const AnsiString& dfm, bool pretty);
