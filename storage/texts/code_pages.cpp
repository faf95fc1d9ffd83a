// Case mappings, code page conversion and transliteration.
#include "code_pages.h"

#include "platform/text/codepage.h"
#include "platform/win/system/oem_code_page.h"

#include <cstring>
#include <string>

namespace {

// The Russian letters (without Ё) in the order of the keys of a Russian keyboard, in
// Windows-1251, and the Latin stand-ins at the same positions.
constexpr const char kSmallLetters[] =
    "\xE9\xF6\xF3\xEA\xE5\xED\xE3\xF8\xF9\xE7\xF5\xFA\xF4\xFB\xE2\xE0"
    "\xEF\xF0\xEE\xEB\xE4\xE6\xFD\xFF\xF7\xF1\xEC\xE8\xF2\xFC\xE1\xFE";
constexpr const char kCapitalLetters[] =
    "\xC9\xD6\xD3\xCA\xC5\xCD\xC3\xD8\xD9\xC7\xD5\xDA\xD4\xDB\xC2\xC0"
    "\xCF\xD0\xCE\xCB\xC4\xC6\xDD\xDF\xD7\xD1\xCC\xC8\xD2\xDC\xC1\xDE";
constexpr const char kTransliteration[] = "jcukenghhzh_fyvaproldzejcsmit_bu_";
constexpr int kLetters = 32;
// GeneratePseudoRussian's longest text.
constexpr int kPseudoRussianLimit = 512;

// Looks at the 32 letters only, so a zero byte does not match the table's terminator and gives -1
// like other strangers.
int IndexIn(const char* table, char c) {
    for (int i = 0; i < kLetters; ++i)
        if (table[i] == c) return i;
    return -1;
}

// The table of ToADos: position = code page 866 byte, value = 16-bit code.
struct DosTable {
    unsigned short codes[256];
    // The Russian letters lie in two runs: positions 128 to 175 get 0x0410 to 0x043F, and 224 to
    // 239 get 0x0440 to 0x044F.
    DosTable() {
        for (int i = 0; i < 128; ++i) codes[i] = static_cast<unsigned short>(i);
        for (int i = 128; i < 176; ++i) codes[i] = static_cast<unsigned short>(0x0410 + i - 128);
        // 127 fills positions without a code of their own. A search for 127 still gives 127,
        // because that position comes first.
        for (int i = 176; i < 224; ++i) codes[i] = 127;
        for (int i = 224; i < 240; ++i) codes[i] = static_cast<unsigned short>(0x0440 + i - 224);
        // Both positions hold the same code, and the search from the start stops at 240.
        codes[240] = codes[241] = 0x0451;
        const unsigned short tail[] = {0xFFAA, 0xFFBA, 0xFFAF, 0xFFBF, 0xFFA1, 0xFFA2, 0xFFB0,
                                       0xFF95, 0xFFB7, 127,    0xFFB9, 0xFFA4, 127,    127};
        for (int i = 0; i < 14; ++i) codes[242 + i] = tail[i];
    }
};

// Converts in place, with one buffer as source and target; this works because both code pages use
// one byte per character. The length is passed along, so a zero byte inside the text does not end
// the conversion.
AnsiString ConvertBytes(const AnsiString& s, BOOL (*convert)(LPCSTR, LPSTR, DWORD)) {
    if (s.IsEmpty()) return s;
    std::string bytes = s.str();
    convert(bytes.data(), bytes.data(), static_cast<DWORD>(bytes.size()));
    return AnsiString(std::move(bytes));
}

}  // namespace

// The small Russian letters lie in two runs at different distances from their capitals: 0xA0
// becomes 0x80 (32 less), but 0xE0 becomes 0x90 (80 less). A null text comes back as null.
char* ToupperDos(char* s) {
    for (char* p = s; p && *p; ++p) {
        const auto b = static_cast<unsigned char>(*p);
        if (b >= 'a' && b <= 'z')
            *p = static_cast<char>(b - 32);
        else if (b >= 0xA0 && b <= 0xAF)
            *p = static_cast<char>(b - 32);
        else if (b >= 0xE0 && b <= 0xEF)
            *p = static_cast<char>(b - 80);
    }
    return s;
}

// Mirrors ToupperDos, so the capitals split at 0x90: 0x8F becomes 0xAF, while 0x90 becomes 0xE0.
char* TolowerDos(char* s) {
    for (char* p = s; p && *p; ++p) {
        const auto b = static_cast<unsigned char>(*p);
        if (b >= 'A' && b <= 'Z')
            *p = static_cast<char>(b + 32);
        else if (b >= 0x80 && b <= 0x8F)
            *p = static_cast<char>(b + 32);
        else if (b >= 0x90 && b <= 0x9F)
            *p = static_cast<char>(b + 80);
    }
    return s;
}

bool isRussian(unsigned c) { return (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xF1); }

int GetUnsignedChar(char c) { return static_cast<unsigned char>(c); }

bool CheckForRussianSymbols(const char* s) {
    // The cast matters where char is signed: a negative byte would widen to a huge unsigned number
    // and fall outside both ranges.
    for (const char* p = s; p && *p; ++p)
        if (isRussian(static_cast<unsigned char>(*p))) return true;
    return false;
}

char DOWNCASE(unsigned char c) {
    return static_cast<char>((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDF) ? c + 32 : c);
}

// No upper bound is needed for the Russian letters, since an unsigned char ends at 0xFF, which
// becomes 0xDF.
char UPCASE(unsigned char c) {
    return static_cast<char>((c >= 'a' && c <= 'z') || c >= 0xE0 ? c - 32 : c);
}

AnsiString Downcase(const AnsiString& s) {
    std::string bytes = s.str();
    for (char& c : bytes) c = DOWNCASE(static_cast<unsigned char>(c));
    return AnsiString(std::move(bytes));
}

// Goes through the letter table and not through UPCASE, which would change Latin letters too.
AnsiString Upcase(const AnsiString& s) {
    std::string bytes = s.str();
    for (char& c : bytes) c = GetUpRusSymbol(c);
    return AnsiString(std::move(bytes));
}

char GetUpRusSymbol(char c) {
    const int i = IndexIn(kSmallLetters, c);
    return i < 0 ? c : kCapitalLetters[i];
}

char GetDnRusSymbol(char c) {
    const int i = IndexIn(kCapitalLetters, c);
    return i < 0 ? c : kSmallLetters[i];
}

AnsiString ConvertToWin(const AnsiString& s) { return ConvertBytes(s, OemToCharBuffA); }

AnsiString ConvertToDos(const AnsiString& s) { return ConvertBytes(s, CharToOemBuffA); }

// Searches the table backwards, from code to position: 0x0416 is found at 134, which is 128 + 6.
short ToADos(unsigned short code) {
    static const DosTable table;
    for (int i = 0; i < 256; ++i)
        if (table.codes[i] == code) return static_cast<short>(i);
    return ' ';
}

// Capitals are matched by raising each small letter with UPCASE, so both cases give the same small
// Latin letter: 0xF9 and 0xD9 both sit at index 8 and give "h".
char GetPseudoRusSymbol(char c) {
    for (int i = 0; i < kLetters; ++i)
        if (kSmallLetters[i] == c || UPCASE(static_cast<unsigned char>(kSmallLetters[i])) == c)
            return kTransliteration[i];
    return c;
}

// Each byte is replaced by exactly one byte, so the result is as long as the text; 512 characters
// are still accepted.
AnsiString GeneratePseudoRussian(const AnsiString& s) {
    if (s.Length() > kPseudoRussianLimit) return AnsiString();
    std::string bytes = s.str();
    for (char& c : bytes) c = GetPseudoRusSymbol(c);
    return AnsiString(std::move(bytes));
}

WideString Lw(const WideString& s) {
    std::u16string units = s.str();
    for (char16_t& u : units) {
        if (u < 0x80) {
            if (u >= u'A' && u <= u'Z') u = static_cast<char16_t>(u + 32);
            continue;
        }
        // Takes the letter through Windows-1251 and back: U+0416 becomes 0xC6, then 0xE6, then
        // U+0436.
        const char byte = cp1251::FromUnicode(u);
        // A real question mark was handled by the branch below 0x80, so "?" here means that the
        // character has no place in the code page, and the unit is kept.
        if (byte != '?') u = static_cast<char16_t>(cp1251::ToUnicode(cp1251::ToLower(byte)));
    }
    return WideString(std::move(units));
}
