#pragma once
// Conversions between numbers and the texts of settings and definition files: numbers
// (with the library's hexadecimal forms), colour names, durations, well numbers, quoted
// stretches and the parts of file paths. None keeps state, and none depends on the
// process locale: numbers are read and written with "." as the decimal point.
//
// Paths may use "\" as the system's stored paths do or "/" as Linux does; both are
// delimiters here, and a path that begins with one keeps it (it stays absolute).
#include "platform/vcl/core/ansi_string.h"
#include "platform/vcl/core/wide_string.h"

#include <cstdint>

// Numbers from text.

// A decimal number: leading blanks, optional sign, digits with "." as the decimal point,
// optional exponent; reading stops at the first character that does not fit, and 0 is
// the result when nothing fits.
long double StrToLDouble(const AnsiString& s);
// A decimal integer, read as StrToLDouble reads; saturates at the 32-bit bounds.
int32_t StrToLong(const AnsiString& s);
// "$" or "0x" (lower-case x) before more characters: a 32-bit hexadecimal number in the
// low half. Anything else: a decimal 64-bit integer (saturating). So "0X1F" gives 0 and
// "$F" gives 0.
int64_t atoI(const char* s);
int64_t atoI(const AnsiString& s);
// "0x" or "$" before more characters: atoI; otherwise StrToLDouble.
long double atoN(const char* s);
long double atoN(const AnsiString& s);
// Every "." becomes "," (toComma), or every "," becomes ".".
void ReplaceDotOnComma(char* s, bool toComma);

// Numbers to text.

// With an empty format: the general format, 9 significant digits for x >= 1 and 6
// otherwise, fixed notation while the integer digits fit and |x| >= 0.00001, else
// scientific ("1.5E0010", "1E-0005"); trailing zeros and a bare point left out. With a
// format: printf-style for the one double x; a format that does not fit one double
// falls back to the empty format. The first "," of the result becomes ".". trimZeros
// removes trailing zeros after a decimal point (and a bare point) of a fixed result.
AnsiString DoubleToStr(const double x, const AnsiString& format, bool trimZeros);
// All integer digits and at most nine decimals, without trailing zeros, a bare point or
// a zero before the point ("0.25" gives ".25"); "0" for a value that rounds to nothing.
// n is not used.
AnsiString DoubleToStrAsIs(const double x, int n);

// Colours (0x00BBGGRR).

// The value of the first table row that has this name (exact, case-sensitive); any
// other text is read with atoN and kept to 32 bits ("0xFF000000" gives its bits).
int32_t GetNamedColor(const AnsiString& name);
// The name of the value, or the value as a signed decimal number.
AnsiString GetNameOfColor(uint32_t value);

// Durations: numbers each followed by a Russian unit letter (Windows-1251, either case):
// "д" days, "ч" hours, "м" minutes, "с" seconds, as in "1д2ч3м4с". Fields not named are
// 0, a field named twice keeps the last number, and a number without a unit letter and
// any other character (blanks, signs that lead no number) are stepped over.
void GetDHMS(int32_t& days, int32_t& hours, int32_t& minutes, int32_t& seconds, const AnsiString& text);

// Well numbers: the low 24 bits hold the number (0..99999), the top byte a capital
// Russian letter (0xC0..0xDF) or 0xFF for none.

// Five characters, leading zeros as blanks ("  123"), or for a value with a letter a
// blank, those five and the letter. out must hold at least 8 bytes.
void WellToText(uint32_t value, char* out);
// Reads the seven-character forms "  00042" or " 00123Б" (leading zeros or blanks; a
// blank among the digits counts as 0) and the five-character form "  123", so that it
// reads back every text of WellToText. 0 done (or a text of no known form, which leaves
// *value alone), 1 a bad leading character, 2 a bad digit or a two-letter suffix.
int TextToWell(int32_t* value, const char* text);

// Quoted stretches: one in-quote state that every ' and double quote flips.

// Protecting (restore false): every target character inside quotes becomes the
// character placeholder. Restoring: every placeholder character becomes target.
void ReplaceInternalSpaces(AnsiString& s, bool restore, int placeholder, char target);
// The text without the blanks outside quotes.
AnsiString RemoveSpacesSkipingInternal(const AnsiString& s);

// Paths.

// part 0 the folder, 1 the file name without its extension, 2 the extension without its
// dot. "C:\dir\f.txt" gives "C:\dir", "f", "txt"; "\\server\share\f.txt" gives
// "\\server\share"; "/home/f.txt" gives "/home". A name with several dots gives its first
// piece as part 1 ("archive.tar.gz": "archive", "gz").
AnsiString GetFilePathPart(const AnsiString& path, int part);
// The text up to its last "." wherever that lies; unchanged without a dot.
AnsiString RemoveExtension(const AnsiString& name);
// Without its trailing delimiters ("C:\" gives "C:"); "/" stays "/".
AnsiString DeleteLastPathDelimiters(const AnsiString& path);
// The 0-based index of the last character of s (the first never counts) that occurs in
// delimiters; 0 when there is none.
int LastDelimiterW(const WideString& delimiters, const WideString& s);
// Up to and including the last "\", "/" or ":"; empty when there is none.
WideString ExtractFilePathW(const WideString& path);
// After the last "\", "/" or ":"; the whole text when there is none.
WideString ExtractFileNameW(const WideString& path);
