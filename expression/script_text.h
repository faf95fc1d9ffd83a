#pragma once
// Text functions of the script engine: the comment removal and quoted texts of
// storage/texts/comments_and_quotes.h, expression tests, statement and bracket scanning, word
// extraction, a number scanner and readers of dates and times by a pattern.
//
// Functions over char* work in place on a writable zero-terminated buffer; AnsiString
// positions count from 1. Quotes: one in-quote state that every ' and " flips, either
// kind opening and either closing.
#include "platform/vcl/core/ansi_string.h"
#include "storage/texts/comments_and_quotes.h"

// 0 for a quoted text; otherwise 1 when t holds one of + - / * ) ^ (.
int IsExpression(const AnsiString& t);

// The first ";" outside quotes, or the terminating zero.
char* FindStatementEnd(char* p);
// p lies just after an opening character: the close that balances it outside quotes, or
// null when the text ends first.
char* FindRightClose(char* p, char open, char close);
// Just after the first opening character of p, with length the count of characters up
// to its balancing close; null and 0 when there is none.
char* ExtractBracketBody(char* p, char open, char close, int& length);

// The next word from pos, delimited by tab, LF, CR, blank, "(", ")", "," and ";"; pos is
// left after it. The empty text when only delimiters follow.
AnsiString GetWordFromPos(const AnsiString& t, int& pos);
// The same without moving the caller's position.
AnsiString ExtractVarName(const AnsiString& t, int pos);
// The text before its first "//" that does not occupy the last two positions.
AnsiString TrimComment(const AnsiString& t);
// The index after a run of characters of set and the run of other characters after it.
int SkipBlockOfStr(const char* p, const char* set);
// The first unsigned decimal number of text (with commaToDot a "," counts as the point);
// pos receives the index after its digits and points. 0 without a digit.
long double GetNumberFromStr(const char* text, int& pos, bool commaToDot);

// Reads day, month, year, hour, minute and second from text at the offsets of their
// placeholders in pattern, shifted by the non-digits that lead text. Placeholders are
// Russian ("дд", "ММ", "гггг" or "гг", "чч", "мм", "сс" in Windows-1251) or Latin ("dd",
// "MM", "yyyy" or "yy", "hh", "mm", "ss"); fields without one are left alone. Returns
// the end of the date and time in text.
int ReadAbsTimeRus(const AnsiString& pattern, const AnsiString& text, int& day, int& month, int& year, int& hour,
                   int& minute, int& second);
int ReadAbsTimeLat(const AnsiString& pattern, const AnsiString& text, int& day, int& month, int& year, int& hour,
                   int& minute, int& second);
