/*
 * Orders two Windows-1251 texts through per-byte tables built from ToLower and ToUnicode on the
 * first call. Collate decides by the first primary difference, then by length, and only then by
 * case.
 */
#include "collation.h"

#include "codepage.h"

#include <array>
#include <cstdint>

namespace cp1251 {
namespace {

constexpr char32_t kSmallIe = 0x0435;  // "е"
constexpr char32_t kSmallIo = 0x0451;  // "ё"

struct Tables {
    std::array<uint32_t, 256> primary{};
    std::array<bool, 256> upper{};

    Tables() {
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const char lower = ToLower(byte);
            upper[b] = lower != byte;
            // Doubling gives "е" 0x86A, "ё" 0x86B and "ж" 0x86C, so every key stays distinct.
            const char32_t cp = ToUnicode(lower);
            // Doubled code points leave room to put "ё" right after "е".
            primary[b] = cp == kSmallIo ? kSmallIe * 2 + 1 : cp * 2;
        }
    }
};

const Tables& GetTables() {
    static const Tables tables;
    return tables;
}

}  // namespace

int Collate(std::string_view a, std::string_view b, bool ignoreCase) {
    const Tables& t = GetTables();
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    int caseOrder = 0;
    for (size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x == y) continue;
        if (t.primary[x] != t.primary[y]) return t.primary[x] < t.primary[y] ? -1 : 1;
        // Different bytes with equal keys are the two cases of one letter. Only the first such
        // place counts: "Ab" against "aB" gives 1.
        if (caseOrder == 0) caseOrder = t.upper[x] ? 1 : -1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return ignoreCase ? 0 : caseOrder;
}

}  // namespace cp1251
