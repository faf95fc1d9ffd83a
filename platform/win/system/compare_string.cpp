/*
 * Compares two Windows-1251 texts through the shared collation, after turning each pointer and
 * count into a view.
 */
#include "compare_string.h"

#include <optional>
#include <string_view>

#include "platform/text/collation.h"

namespace {

std::optional<std::string_view> TextOf(LPCSTR text, int count) {
    if (!text || count < -1) return std::nullopt;
    // An explicit count is taken as it is, so zero bytes inside it belong to the text.
    return count == -1 ? std::string_view(text) : std::string_view(text, static_cast<size_t>(count));
}

}  // namespace

int CompareStringA(LCID, DWORD flags, LPCSTR text1, int count1, LPCSTR text2, int count2) {
    const auto a = TextOf(text1, count1);
    const auto b = TextOf(text2, count2);
    if (!a || !b) return 0;
    // Adding 2 turns -1, 0 and 1 into 1, 2 and 3.
    return cp1251::Collate(*a, *b, (flags & NORM_IGNORECASE) != 0) + CSTR_EQUAL;
}
