/*
 * Tests the conversion between UTF-8 and the Cyrillic code page 1251, the count of characters lost
 * on the way, and case folding on single bytes. Conversions are checked in both directions against
 * literal bytes. The loss counter only ever grows as far as these tests are concerned, so they
 * compare it before and after a call.
 */
#include "platform/text/codepage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>

namespace {

// Appending one char at a time keeps the zero byte as well; a string built from a C literal would
// end there.
std::string AllBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

TEST(Cp1251, EveryByteSurvivesTheRoundTrip) {
    const std::string bytes = AllBytes();
    // Includes 0x98, to which the code page assigns no character: it must come back unchanged too.
    EXPECT_EQ(cp1251::FromUtf8(cp1251::ToUtf8(bytes)), bytes);
}

TEST(Cp1251, ConvertsKnownCharacters) {
    struct Case {
        const char* cp1251;
        const char* utf8;
    };
    const Case cases[] = {
        {"abc", "abc"},
        {"\xC0\xFF", "\xD0\x90\xD1\x8F"},       // А я
        {"\xA8\xB8", "\xD0\x81\xD1\x91"},       // Ё ё
        {"\xB9", "\xE2\x84\x96"},               // №
        {"\x88", "\xE2\x82\xAC"},               // €
        {"\xA5\xB4", "\xD2\x90\xD2\x91"},       // Ґ ґ
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp1251::ToUtf8(c.cp1251), c.utf8) << c.utf8;
        EXPECT_EQ(cp1251::FromUtf8(c.utf8), c.cp1251) << c.utf8;
    }
}

TEST(Cp1251, UnmappableAndMalformedInputBecomesQuestionMarks) {
    struct Case {
        std::string utf8;
        std::string expected;
    };
    const Case cases[] = {
        {"\xE6\x97\xA5", "?"},          // a character the code page lacks
        {"\xF0\x9F\x8E\xB5x", "?x"},    // outside the basic plane
        {"\xFF", "?"},                  // not UTF-8 at all
        {"\xD0", "?"},                  // cut off
        {"\xD0" "a", "?a"},             // broken continuation
        {"\xC0\x80", "??"},             // overlong zero
        {"\xED\xA0\x80", "???"},        // surrogate
    };
    for (const Case& c : cases) {
        const uint64_t before = cp1251::CharactersLost();
        EXPECT_EQ(cp1251::FromUtf8(c.utf8), c.expected);
        EXPECT_EQ(cp1251::CharactersLost() - before, static_cast<uint64_t>(std::count(c.expected.begin(), c.expected.end(), '?')))
            << "each '?' is counted as lost";
    }
}

// What is lost is counted where it was lost: a '?' given is no loss, nor is what another
// thread loses.
TEST(Cp1251, LossesAreCountedByTheThreadThatMadeThem) {
    const uint64_t before = cp1251::CharactersLost();
    EXPECT_EQ(cp1251::FromUtf8("\xC3\xBC\xC3\xB1\xC3\xAD?\xD0\x96"), "????\xC6");  // üñí? Ж
    EXPECT_EQ(cp1251::FromUnicode(U'\u00FC'), '?');
    EXPECT_EQ(cp1251::FromUnicode(U'?'), '?');
    // Joined before the counter is read, so with a count shared between threads this loss would
    // show up and make the difference 5.
    std::thread([] { cp1251::FromUtf8("\xE6\x97\xA5"); }).join();
    // Three letters from the string and one from FromUnicode; the two question marks that were
    // already in the input add nothing.
    EXPECT_EQ(cp1251::CharactersLost() - before, 4u);
}

TEST(Cp1251, FoldsLatinAndCyrillicCase) {
    // Many of these pairs lie outside the regular blocks, where the two cases are 0x20 apart: 0xB8
    // and 0xA8 differ by 0x10, 0xB3 and 0xB2 by 1. No single offset can fold them all.
    const std::pair<unsigned char, unsigned char> pairs[] = {
        {'a', 'A'}, {'z', 'Z'}, {0xE0, 0xC0}, {0xFF, 0xDF}, {0xB8, 0xA8}, {0x90, 0x80},
        {0x83, 0x81}, {0x9A, 0x8A}, {0x9F, 0x8F}, {0xA2, 0xA1}, {0xBC, 0xA3}, {0xB4, 0xA5},
        {0xBA, 0xAA}, {0xBF, 0xAF}, {0xB3, 0xB2}, {0xBE, 0xBD},
    };
    for (auto [lower, upper] : pairs) {
        // Where char is signed, bytes from 0x80 up are negative and would not equal the unsigned
        // values of the table without the cast.
        EXPECT_EQ(static_cast<unsigned char>(cp1251::ToUpper(static_cast<char>(lower))), upper) << int(lower);
        EXPECT_EQ(static_cast<unsigned char>(cp1251::ToLower(static_cast<char>(upper))), lower) << int(upper);
    }
    // Bytes that ToUpper must leave alone: 0xD7 is a capital letter already, the others have no
    // case.
    for (int other : {0x31, 0x5F, 0xB9, 0xA0, 0x88, 0xD7}) {
        EXPECT_EQ(cp1251::ToUpper(static_cast<char>(other)), static_cast<char>(other));
    }
    // Going to lower case first must not change the upper case result for any byte, which would
    // fail if a letter were paired differently in the two directions.
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        EXPECT_EQ(cp1251::ToUpper(cp1251::ToLower(c)), cp1251::ToUpper(c)) << b;
    }
}

TEST(Cp1251, ComparesIgnoringCase) {
    EXPECT_TRUE(cp1251::EqualNoCase("Body.QDI", "body.qdi"));
    EXPECT_TRUE(cp1251::EqualNoCase("\xC7\xE2\xF3\xEA", "\xE7\xC2\xD3\xCA"));  // Звук / зВУК
    EXPECT_FALSE(cp1251::EqualNoCase("body", "bode"));
    // A trailing space counts: strings of different length are not equal.
    EXPECT_FALSE(cp1251::EqualNoCase("body", "body "));
}

}  // namespace
