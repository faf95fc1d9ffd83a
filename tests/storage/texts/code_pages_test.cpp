/*
 * Checks letter case, conversion and transliteration of Russian text in the DOS and Windows code
 * pages, and lower case for wide strings. Expected values are written as bytes, so they do not
 * depend on the encoding of the source. Letters without a counterpart come out as '?' or
 * unchanged, depending on the function.
 */
#include "storage/texts/code_pages.h"

#include "platform/win/system/oem_code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodePages, DosCaseTable) {
    std::string text = "abc\xA0\xAF\xE0\xEF\xF1z";
    // Works in place. The lower-case letters lie in two runs: A0 moves down by 20 hex to 80, but
    // E0 by 50 hex to 90.
    ToupperDos(text.data());
    EXPECT_EQ(text, "ABC\x80\x8F\x90\x9F\xF1Z");
    TolowerDos(text.data());
    EXPECT_EQ(text, "abc\xA0\xAF\xE0\xEF\xF1z");

    EXPECT_TRUE(isRussian(0x80));
    EXPECT_TRUE(isRussian(0xF1));
    EXPECT_FALSE(isRussian(0xF2));
    EXPECT_FALSE(isRussian(0xB0));
    EXPECT_EQ(GetUnsignedChar('\xFF'), 255);
    EXPECT_TRUE(CheckForRussianSymbols("ab\xE5"));
    EXPECT_FALSE(CheckForRussianSymbols("ab\xB5"));
}

TEST(CodePages, WindowsCase) {
    EXPECT_EQ(DOWNCASE(0xD0), '\xF0');
    EXPECT_EQ(DOWNCASE('Q'), 'q');
    EXPECT_EQ(DOWNCASE(0xA8), '\xA8');
    EXPECT_EQ(UPCASE(0xFF), '\xDF');
    EXPECT_EQ(UPCASE(0xB8), '\xB8');
    // "abc где" and "ABC ГДЕ"
    EXPECT_EQ(Upcase("abc \xE3\xE4\xE5"), "abc \xC3\xC4\xC5");
    EXPECT_EQ(Downcase("ABC \xC3\xC4\xC5"), "abc \xE3\xE4\xE5");
    EXPECT_EQ(Downcase(""), "");
    EXPECT_EQ(GetUpRusSymbol('\xB8'), '\xB8');  // ё has no place in the tables
    EXPECT_EQ(GetDnRusSymbol('\xDE'), '\xFE');
    EXPECT_EQ(GetDnRusSymbol('A'), 'A');
}

TEST(CodePages, ConversionBetweenCodePages) {
    // "Ёж" with box drawing: 866 F0 A6 C4 -> 1251 A8 E6 '?'
    EXPECT_EQ(ConvertToWin("\xF0\xA6\xC4x"), "\xA8\xE6?x");
    EXPECT_EQ(ConvertToDos("\xA8\xE6\xC0\xFFx"), "\xF0\xA6\x80\xEFx");
    EXPECT_EQ(ConvertToDos("\x98"), "?");
    EXPECT_EQ(ConvertToWin(""), "");
    for (int b = 0x80; b <= 0xFF; ++b) {
        if (b >= 0xB0 && b <= 0xDF) continue;  // box drawing has no Windows-1251 form
        const AnsiString dos(static_cast<char>(b));
        // A '?' stands for many different bytes, so it cannot be converted back.
        if (ConvertToWin(dos) == "?") continue;
        EXPECT_EQ(ConvertToDos(ConvertToWin(dos)), dos) << b;
    }
    EXPECT_FALSE(OemToCharBuffA(nullptr, nullptr, 1));

    EXPECT_EQ(ToADos(0x0410), 128);
    // This letter is 63 places after the one above, yet 128 + 63 = 191 becomes 239, as the DOS
    // page has 48 other characters in between.
    EXPECT_EQ(ToADos(0x044F), 239);
    EXPECT_EQ(ToADos(0x0451), 240);
    EXPECT_EQ(ToADos(0x0401), 32);
    EXPECT_EQ(ToADos(65), 65);
    EXPECT_EQ(ToADos(0xFFAA), 242);
}

TEST(CodePages, Transliteration) {
    // "Щука"
    EXPECT_EQ(GeneratePseudoRussian("\xD9\xF3\xEA\xE0"), "huka");
    EXPECT_EQ(GetPseudoRusSymbol('\xFF'), 'j');  // я
    EXPECT_EQ(GetPseudoRusSymbol('\xDA'), '_');  // Ъ
    EXPECT_EQ(GetPseudoRusSymbol('x'), 'x');
    EXPECT_EQ(GeneratePseudoRussian(AnsiString(std::string(512, 'a'))).Length(), 512);
    // Text over 512 characters is refused as a whole, not cut.
    EXPECT_EQ(GeneratePseudoRussian(AnsiString(std::string(513, 'a'))), "");
}

TEST(CodePages, WideLowerCase) {
    EXPECT_EQ(Lw(WideString(u"AbC \u0416\u0401\u20AC\u4E00")).str(), u"abc \u0436\u0451\u20AC\u4E00");
    EXPECT_EQ(Lw(WideString()).str(), u"");
}

}  // namespace
