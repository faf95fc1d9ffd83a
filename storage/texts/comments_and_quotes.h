#pragma once
// Comment and line-break removal and quoted texts of the script language, shared by the
// text preparation of configuration texts and the script engine, which rely on
// RemoveReturnsAndComments2 and GetStringText exactly as they are.
//
// Functions over char* work in place on a writable zero-terminated buffer. Quotes: one
// in-quote state that every ' and " flips, either kind opening and either closing.
#include "platform/vcl/core/ansi_string.h"

// 2 for "/*", 1 for "//", 0 otherwise, at the first character of p.
int TypeOfCommentBegCharacters(const char* p);
// 2 for "*/", 1 for CR or LF, 0 otherwise.
int TypeOfCommentEndCharacters(const char* p);
// p starts with "/*": blanks it through its closing "*/" (or to the end) and returns the
// index of that closing "/" (the length of p when it is not closed).
int RemoveComplexComment(char* p);
// p starts with "//": blanks it up to the next CR or LF and returns that line break's
// index (the length of p when there is none).
int RemoveOneLineComment(char* p);
// CR and LF become blanks and comments are blanked, quotes not regarded; returns the
// length of p.
int RemoveReturnsAndComments(char* p);
// The same outside quotes only; the length never changes.
int RemoveReturnsAndComments2(char* p);

// 1 when t starts with a quote.
int IsString(const AnsiString& t);
// A quoted text without the runs of its first character at both ends ("'a''b'" gives
// "a''b"); any other text unchanged.
AnsiString GetStringText(const AnsiString& t);
