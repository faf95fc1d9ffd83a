/*
 * Pins the text forms of colours, durations, wells and quoted strings, mostly through tables of
 * input and expected result. Colours and wells are checked in both directions, and the values that
 * come back unchanged are listed apart from those that don't. Letters outside ASCII are written as
 * single bytes in hexadecimal escapes, because the functions work on bytes. The quote tests cover
 * a pair of steps: characters inside quotes are swapped for a marker byte, then swapped back.
 */
#include "storage/texts/vformat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VformatColors, NamesToValues) {
    struct Case {
        const char* name;
        int32_t value;
    };
    // Names are case-sensitive: "clred" is unknown and gives 0, the same value as an empty text.
    // Numbers may be decimal or hexadecimal and keep their 32 bits, so 0xFF000000 comes out as the
    // negative -16777216.
    const Case cases[] = {
        {"clBtnFace", 0xC0C0C0}, {"clLtGray", 0xC0C0C0}, {"clRed", 0xFF}, {"clred", 0},   {"255", 255},
        {"0x8000", 32768},       {"clWhite", 0xFFFFFF},  {"clMenu", 0x808080},           {"", 0},
        {"0xFF000000", -16777216}, {"-1", -1},          {"1e20", -1},  // held to 0xFFFFFFFF
    };
    for (const Case& c : cases) EXPECT_EQ(GetNamedColor(AnsiString(c.name)), c.value) << c.name;
}

TEST(VformatColors, ValuesToNames) {
    EXPECT_EQ(GetNameOfColor(0xFF).str(), "clRed");
    // Several names share a value, and one of them is chosen on the way back: clBtnFace and
    // clLtGray are also 0xC0C0C0, yet the answer is clSilver.
    EXPECT_EQ(GetNameOfColor(0xC0C0C0).str(), "clSilver");
    EXPECT_EQ(GetNameOfColor(0x808080).str(), "clGray");
    EXPECT_EQ(GetNameOfColor(12345).str(), "12345");
    // A value without a name is written as a signed decimal: 0x8000000F is -2147483648 + 15.
    EXPECT_EQ(GetNameOfColor(0x8000000F).str(), "-2147483633");
    // Only names that are the chosen one for their value can make this round trip; clLtGray could
    // not.
    for (const char* name : {"clBlack", "clAqua", "clFuchsia", "clTeal"})
        EXPECT_EQ(GetNameOfColor(static_cast<uint32_t>(GetNamedColor(AnsiString(name)))).str(), name);
}

TEST(VformatDurations, ReadsUnitLetters) {
    struct Case {
        const char* text;
        int32_t d, h, m, s;
    };
    // The literals are split after an escape because a hexadecimal escape takes in every hex digit
    // that follows: "\xE4" and "2" in one literal would be read as one longer escape.
    const Case cases[] = {
        {"1\xE4" "2\xF7" "3\xEC" "4\xF1", 1, 2, 3, 4},  // 1д2ч3м4с
        {"90\xD1", 0, 0, 0, 90},                        // 90С
        {"", 0, 0, 0, 0},
        {"5\xEC" "7\xEC", 0, 0, 7, 0},                  // the last one counts
        {"1\xE4 2\xF7, 30\xEC", 1, 2, 30, 0},           // blanks and commas are stepped over
        {"12", 0, 0, 0, 0},                             // no unit
        {"3x4\xF1", 0, 0, 0, 4},
        {"99999999999\xF1", 0, 0, 0, 2147483647},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that each call writes all four results, with 0 for a unit the
        // text lacks.
        int32_t d = -1, h = -1, m = -1, s = -1;
        GetDHMS(d, h, m, s, AnsiString(c.text));
        EXPECT_EQ(d, c.d) << c.text;
        EXPECT_EQ(h, c.h) << c.text;
        EXPECT_EQ(m, c.m) << c.text;
        EXPECT_EQ(s, c.s) << c.text;
    }
}

TEST(VformatWells, WritesNumbersAndLetters) {
    struct Case {
        uint32_t value;
        const char* text;
    };
    // The low 24 bits are the number, held to 99999 and right-aligned. A top byte from 0xC0 to
    // 0xDF is appended as a letter and widens the number field from five to six; other top bytes,
    // such as 0xFF or 0xE0, leave no trace.
    const Case cases[] = {
        {123, "  123"}, {0, "    0"}, {99999, "99999"}, {1234567, "99999"}, {0xFF00002A, "   42"},
        {0xC1000007, "     7\xC1"}, {0xDF000001, "     1\xDF"}, {0xE0000001, "    1"},
    };
    for (const Case& c : cases) {
        char out[256] = {};
        WellToText(c.value, out);
        EXPECT_STREQ(out, c.text) << std::hex << c.value;
    }
}

TEST(VformatWells, ReadsTheSevenAndFiveCharacterForms) {
    struct Case {
        const char* text;
        int code;
        uint32_t value;
    };
    const uint32_t untouched = 0x12345678;
    // Code 1 means a wrong leading character, code 2 a wrong character where a digit belongs.
    // Without a letter the top byte becomes 0xFF; with one, it is the letter: 123 is 0x7B, so the
    // first row gives 0xC100007B.
    const Case cases[] = {
        {" 00123\xC1", 0, 0xC100007B},  // " 00123Б"
        {"  00042", 0, 0xFF00002A},
        {"00  1 2", 0, 0xFF000066},     // blanks among the digits count as 0
        {"X 00042", 1, untouched},
        {" X00042", 1, untouched},
        {"X00012\xC1", 1, untouched},
        {"  0a042", 2, untouched},
        {" 00a12\xC1", 2, untouched},
        {"  001\xC1\xC2", 2, untouched},  // two-letter suffixes are unknown
        {"  123", 0, 0xFF00007B},         // the five-character form of WellToText
        {"1 2 3", 0, 0xFF0027DB},  // 10203
        {" 12a4", 2, untouched},
        {"1234", 0, untouched},  // no known form
        {"", 0, untouched},
    };
    for (const Case& c : cases) {
        // The preset value shows that a refused text writes nothing. A text of no known length
        // also writes nothing yet returns 0, so the code alone doesn't tell that a value was read.
        int32_t value = static_cast<int32_t>(untouched);
        EXPECT_EQ(TextToWell(&value, c.text), c.code) << c.text;
        EXPECT_EQ(static_cast<uint32_t>(value), c.value) << c.text;
    }
    // A long text is read only within its first 19 characters.
    const std::string longText = "  00042" + std::string(100, 'x');
    int32_t value = 0;
    EXPECT_EQ(TextToWell(&value, longText.c_str()), 0);
    EXPECT_EQ(static_cast<uint32_t>(value), 0xFF00002Au);
}

TEST(VformatWells, TextsOfWellToTextReadBack) {
    // Each value has 0xFF or a letter in its top byte. A plain 123 would come back as 0xFF00007B.
    for (uint32_t value : {0xFF000000u, 0xFF00007Bu, 0xFF01869Fu, 0xC1000007u, 0xDF01869Fu, 0xC0000000u}) {
        char text[256] = {};
        WellToText(value, text);
        int32_t read = 0;
        EXPECT_EQ(TextToWell(&read, text), 0) << text;
        EXPECT_EQ(static_cast<uint32_t>(read), value) << text;
    }
}

TEST(VformatQuotes, ProtectAndRestoreCharactersInQuotes) {
    AnsiString s("a 'b c' d");
    // The false flag protects and true restores. Only the blank between the quotes becomes byte 1,
    // so the text can be split at blanks before the second call.
    ReplaceInternalSpaces(s, false, 1, ' ');
    EXPECT_EQ(s.str(), "a 'b\x01" "c' d");
    ReplaceInternalSpaces(s, true, 1, ' ');
    EXPECT_EQ(s.str(), "a 'b c' d");

    // Both kinds of quotes protect, and the semicolons outside them stay as separators.
    AnsiString rules("x=1;'a;b'=\"c;d\";y");
    ReplaceInternalSpaces(rules, false, 4, ';');
    EXPECT_EQ(rules.str(), "x=1;'a\x04" "b'=\"c\x04" "d\";y");
    AnsiString empty;
    ReplaceInternalSpaces(empty, false, 1, ' ');
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(VformatQuotes, RemovesBlanksOutsideQuotes) {
    // Blanks outside quotes are dropped entirely, not reduced to one, so r and s end up joined.
    EXPECT_EQ(RemoveSpacesSkipingInternal(AnsiString("a = 'x y'")).str(), "a='x y'");
    EXPECT_EQ(RemoveSpacesSkipingInternal(AnsiString(" \"p q\" r s ")).str(), "\"p q\"rs");
}

}  // namespace
