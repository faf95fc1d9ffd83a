/*
 * Compares Windows-1251 texts with cp1251::Collate and maps single bytes with cp1251::ToUnicode.
 * Collate is expected to answer exactly -1, 0 or 1, and its last argument says whether case is
 * ignored. Non-ASCII texts are written as byte escapes, so the results do not depend on the
 * encoding of the source.
 */
#include "platform/text/codepage.h"
#include "platform/text/collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(Collation, SortsByTheFixedRule) {
    // Blanks, punctuation, digits, Latin, Latin-1 signs, Cyrillic (ё after е), then the
    // typographic signs; case only separates texts that are otherwise equal.
    const std::vector<std::string> expected = {
        " ",   "!",   "0",  "9",   "a",       "A",   "ab",  "aB",  "Ab",         "b",
        "z",   "\xAB" /* « */, "\xE0" /* а */, "\xC0" /* А */, "\xE5" /* е */,
        "\xB8" /* ё */, "\xA8" /* Ё */, "\xE6" /* ж */, "\xFF" /* я */, "\xB9" /* № */,
    };
    std::vector<std::string> shuffled(expected.rbegin(), expected.rend());
    // Leaves two descending runs, items 12 to 0 and then 19 to 13. A tie inside either run would
    // keep its wrong order through the stable sort and fail the comparison.
    std::rotate(shuffled.begin(), shuffled.begin() + 7, shuffled.end());
    std::stable_sort(shuffled.begin(), shuffled.end(),
                     [](const std::string& a, const std::string& b) { return cp1251::Collate(a, b, false) < 0; });
    EXPECT_EQ(shuffled, expected);
}

TEST(Collation, IgnoringCaseFoldsLatinAndCyrillic) {
    EXPECT_EQ(cp1251::Collate("Hello", "hELLO", true), 0);
    EXPECT_EQ(cp1251::Collate("\xCF\xF0\xE8\xE2\xE5\xF2", "\xEF\xD0\xC8\xC2\xC5\xD2", true), 0);  // Привет / пРИВЕТ
    EXPECT_EQ(cp1251::Collate("\xA8\xEB\xEA\xE0", "\xB8\xCB\xCA\xC0", true), 0);                  // Ёлка / ёЛКА
    EXPECT_EQ(cp1251::Collate("\xB2", "\xB3", true), 0);                                          // І / і
    // With case counted the first letter already decides: h sorts before H, as a does before A
    // above.
    EXPECT_EQ(cp1251::Collate("Hello", "hELLO", false), 1);
    EXPECT_EQ(cp1251::Collate("abc", "abd", true), -1);
}

TEST(Collation, EmbeddedZerosAndLengthsCount) {
    // The length 3 keeps the zero and what follows it; built from the bare literals, both strings
    // would be "a" and compare equal.
    EXPECT_EQ(cp1251::Collate(std::string("a\0b", 3), std::string("a\0c", 3), false), -1);
    EXPECT_EQ(cp1251::Collate("", "", false), 0);
    EXPECT_EQ(cp1251::Collate("abc", "ab", true), 1);
}

TEST(Collation, MapsBytesToUnicode) {
    EXPECT_EQ(cp1251::ToUnicode('A'), U'A');
    EXPECT_EQ(cp1251::ToUnicode('\xC0'), U'\u0410');
    EXPECT_EQ(cp1251::ToUnicode('\xB9'), U'\u2116');
}

}  // namespace
