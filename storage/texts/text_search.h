#pragma once
// Text helpers shared by the library's parsers and display code: substrings and
// positions, trimming a character at the ends, rule-driven replacement that spares the
// blanks of quoted stretches, name=value case tables, inline attribute definitions
// "[name#value]", statements of ";"-separated texts and bracket matching.
//
// Positions of AnsiStrings count from 1, positions of zero-terminated texts from 0.
// Quoted stretches: one in-quote state that every ' and double quote flips.
#include "platform/vcl/core/ansi_string.h"

// count characters from start, cut at the end of s and at a zero byte inside the range.
AnsiString SubString(const AnsiString& s, int start, int count);
// Position of the first occurrence of sub, 0 when there is none or sub is empty.
int Pos(const AnsiString& s, const AnsiString& sub);
// Whether the n characters of s from pos equal the first n of sub; false for n 0 and for
// ranges outside either text.
bool isStringEqualAtPos(const AnsiString& s, int pos, const AnsiString& sub, int n);
// The first n characters of s (all of them for n 0 or n past the end) and a zero byte;
// buffer holds at least that many bytes plus one.
void Copy(char* buffer, const AnsiString& s, int n);
// The first n bytes of data up to the first zero byte among them.
AnsiString ExtractZerroEnd(const char* data, int n);
// Without the characters c at the start (never the last character) and at the end; with
// both, a text made only of c gives the empty text.
AnsiString CutAtEnds(const AnsiString& s, char c, bool cutStart, bool cutEnd);
// Appends item, preceded by separator when s is not empty; returns s.
AnsiString& AddWithSeparator(AnsiString& s, const AnsiString& item, const AnsiString& separator);

// Applies the rules old=new, cut at ruleSeparator and pairSeparator, one after another
// to the text: every non-overlapping occurrence of old, left to right, becomes new.
// Blanks inside quotes stand as the byte placeholder meanwhile, so no rule matches them.
// Only rules of exactly two pieces with a non-empty old act ("a==" removes a; "a=" does
// nothing). More than 50 rules, or a rule of more than five pieces, throws the
// "SStrings capacity error".
AnsiString ReplaceAll(const AnsiString& text, const AnsiString& rules, char ruleSeparator, char pairSeparator,
                      int placeholder);

// The value of key in the name=value table (or of "default" when that is empty), with
// every "%v" replaced by key.
AnsiString ConvertAssociation(const AnsiString& key, const AnsiString& table);
// The value of key (byValue false) or the name whose value is key (byValue true); the
// value of "default" when that is empty.
AnsiString GetCaseValue(const AnsiString& key, const AnsiString& table, bool byValue);
long double GetCaseFloat(const AnsiString& key, const AnsiString& table, bool byValue);

// Inline definitions "[" name separator value "]". The value of the first one of that
// name, or "_NotFound"; three or more separators inside the brackets throw the
// "SStrings capacity error".
AnsiString GetVariableDefValue(const AnsiString& text, const AnsiString& name, const AnsiString& separator);
// Every definition of that name with the value found first gets value; unchanged text
// when there is none.
AnsiString SetVariableDefValue(const AnsiString& text, const AnsiString& name, const AnsiString& value,
                               const AnsiString& separator);
// Every definition of that name with the value found first is removed.
AnsiString RemoveVariableDef(const AnsiString& text, const AnsiString& name, const AnsiString& separator);

// From pos, over blanks and ";", the characters up to the next ";" or the end.
AnsiString ExtractEquExpression(const AnsiString& text, int pos);
// Scans s from index start (just after an opening bracket) for the close that balances
// it, outside quotes; a character that is both open and close ends the scan at once.
// True with the index in pos, false (pos untouched) when the text ends first.
bool GetRightClose(const char* s, int start, char open, char close, int& pos);
