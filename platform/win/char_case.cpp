/*
 * Changes the letter case of Windows-1251 bytes through two 256-entry tables built at compile
 * time. The buffer functions run one table over a whole text in place, and the win_internal
 * functions look up a single byte. The tables are constant, so calls share no changing state and
 * need no order.
 */
#include "platform/win/char_case.h"

#include <array>

namespace {

// Upper- and lower-case pairs of Windows-1251 outside the contiguous ranges A-Z and А-Я.
struct CasePair {
    unsigned char upper;
    unsigned char lower;
};
constexpr CasePair kCyrillicPairs[] = {
    {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E},
    {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4}, {0xA8, 0xB8}, {0xAA, 0xBA},
    {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
};

struct CaseTables {
    std::array<unsigned char, 256> lower{};
    std::array<unsigned char, 256> upper{};
};

constexpr CaseTables MakeTables() {
    CaseTables tables;
    // Starting from identity leaves digits, signs and letters without a partner unchanged.
    for (int c = 0; c < 256; ++c) {
        tables.lower[c] = static_cast<unsigned char>(c);
        tables.upper[c] = static_cast<unsigned char>(c);
    }
    constexpr int kCaseOffset = 0x20;   // distance between the cases in both alphabets
    for (int c = 'A'; c <= 'Z'; ++c) {
        tables.lower[c] = static_cast<unsigned char>(c + kCaseOffset);
        tables.upper[c + kCaseOffset] = static_cast<unsigned char>(c);
    }
    // 0xC0 pairs with 0xE0 and 0xDF with 0xFF, so the sum stays inside the table.
    for (int c = 0xC0; c <= 0xDF; ++c) {
        tables.lower[c] = static_cast<unsigned char>(c + kCaseOffset);
        tables.upper[c + kCaseOffset] = static_cast<unsigned char>(c);
    }
    // These pairs have no common distance: 0x80 and 0x90 are 16 apart, 0xA1 and 0xA2 only 1.
    for (const CasePair& pair : kCyrillicPairs) {
        tables.lower[pair.upper] = pair.lower;
        tables.upper[pair.lower] = pair.upper;
    }
    return tables;
}

constexpr CaseTables kTables = MakeTables();

// Goes by length alone, so a zero byte does not end the conversion. The inner cast to unsigned
// char matters where char is signed: 0xC0 would otherwise be a negative index.
DWORD Convert(LPSTR text, DWORD length, const std::array<unsigned char, 256>& table) {
    if (text == nullptr) return 0;
    for (DWORD i = 0; i < length; ++i)
        text[i] = static_cast<char>(table[static_cast<unsigned char>(text[i])]);
    return length;
}

}  // namespace

DWORD CharLowerBuffA(LPSTR text, DWORD length) { return Convert(text, length, kTables.lower); }
DWORD CharUpperBuffA(LPSTR text, DWORD length) { return Convert(text, length, kTables.upper); }

namespace win_internal {
char LowerCase1251(char c) { return static_cast<char>(kTables.lower[static_cast<unsigned char>(c)]); }
char UpperCase1251(char c) { return static_cast<char>(kTables.upper[static_cast<unsigned char>(c)]); }
}  // namespace win_internal
