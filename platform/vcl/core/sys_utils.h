#pragma once
// The VCL's text and number routines. Texts are Windows-1251 bytes; numbers never depend on
// the process locale (setlocale has no effect on them).
#include <initializer_list>

#include "platform/text/printf_format.h"
#include "ansi_string.h"
#include "platform/vcl/files_and_dates/date_time.h"

// The process-wide decimal separator that StrToFloat reads and FloatToStr writes, and the
// expression parser reads numbers with; "." unless a caller sets another.
extern char DecimalSeparator;

// printf-style formatting of the arguments through the checked formatter
// (platform/text/printf_format.h); a format the arguments cannot feed throws EConvertError.
AnsiString Format(const AnsiString& format, std::initializer_list<PrintfArg> args);

// A 32-bit integer: blanks, an optional sign, then decimal digits, or hexadecimal digits
// after "$", "x", "X" or "0x" (up to FFFFFFFF, read as the bits of the integer). Anything
// else (trailing blanks too), or a decimal value out of range, throws EConvertError
// "'text' is not a valid integer value".
int StrToInt(const AnsiString& text);
// A number in decimal notation with DecimalSeparator as its separator, with blanks allowed
// around it. Anything else (also "inf", "nan" and hexadecimal forms) and numbers beyond
// the range of long double throw EConvertError "'text' is not a valid floating point value".
long double StrToFloat(const AnsiString& text);
// The number in the general format with 15 significant digits and DecimalSeparator.
AnsiString FloatToStr(long double value);

// Case of the Windows-1251 letters (Latin and Cyrillic), and of the ASCII letters only.
AnsiString AnsiLowerCase(const AnsiString& text);
AnsiString LowerCase(const AnsiString& text);
