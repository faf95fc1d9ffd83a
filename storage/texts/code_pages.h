#pragma once
// Character helpers for the library's two code pages: the texts are Windows-1251, and
// a few helpers also handle DOS code page 866. Case mappings of both, conversions
// between them, a Latin transliteration of Russian letters and a wide lower-case copy.
#include "platform/vcl/core/ansi_string.h"
#include "platform/vcl/core/wide_string.h"

// Code page 866, in place on a zero-terminated text, which is returned.
// Latin and Russian letters а..я (not ё) to capitals, and back.
char* ToupperDos(char* s);
char* TolowerDos(char* s);
// A Russian letter of code page 866, Ё and ё included (0x80..0xAF, 0xE0..0xF1).
bool isRussian(unsigned c);
int GetUnsignedChar(char c);
bool CheckForRussianSymbols(const char* s);

// Windows-1251.
// Latin A..Z and А..Я to small letters (Ё stays).
char DOWNCASE(unsigned char c);
// Latin a..z and а..я to capitals (ё stays).
char UPCASE(unsigned char c);
AnsiString Downcase(const AnsiString& s);
// Only the 32 Russian small letters (without ё) become capitals; Latin letters stay.
AnsiString Upcase(const AnsiString& s);
// The capital of one of the 32 Russian small letters, any other byte unchanged; and back.
char GetUpRusSymbol(char c);
char GetDnRusSymbol(char c);

// Code page 866 to Windows-1251 and back.
AnsiString ConvertToWin(const AnsiString& s);
AnsiString ConvertToDos(const AnsiString& s);
// The code page 866 byte of a Unicode character by the library's own table; 32 (a blank)
// for a character the table lacks, so Ё gives a blank and ё gives 240.
short ToADos(unsigned short code);

// A Latin stand-in for a Russian letter of either case ("щ" gives "h", "ъ" gives "_");
// any other byte unchanged.
char GetPseudoRusSymbol(char c);
// Every character through GetPseudoRusSymbol; the empty text for more than 512.
AnsiString GeneratePseudoRussian(const AnsiString& s);

// A lower-case copy: Latin letters and the letters of Windows-1251 by that code page's
// rule (never the process locale); other characters unchanged.
WideString Lw(const WideString& s);
