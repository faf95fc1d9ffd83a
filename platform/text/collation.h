#pragma once
// The library's text order for Windows-1251 texts, the same on every machine and under
// every process locale. It stands where Windows would ask its locale collation.
//
// The rule:
//   1. Every byte becomes its Unicode character through the code page table.
//   2. Primary level: letters are folded to lower case (Latin and every Cyrillic letter
//      of the code page, as cp1251::ToLower folds them); characters then order by their
//      code point, except that "ё" sorts directly after "е". So blanks and punctuation
//      come before digits, digits before Latin letters, Latin before Cyrillic, and the
//      typographic signs of the code page (dashes, quotes, "№", "€") come last.
//   3. The texts compare character by character at the primary level; when one text is
//      a prefix of the other, the shorter comes first.
//   4. Only when case counts and the primary level finds no difference: at the first
//      position where the texts differ in case, the lower-case letter comes first.
#include <string_view>

namespace cp1251 {

// -1 when a orders before b, 0 when they are equal under the rule, 1 when after.
int Collate(std::string_view a, std::string_view b, bool ignoreCase);

}  // namespace cp1251
