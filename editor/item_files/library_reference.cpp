/*
 * Splits a list text such as "a.bnk,Main,12" into file, bank and index, and leaves the caller's
 * reference untouched unless every part passes.
 */
#include "library_reference.h"

#include <charconv>
#include <string>
#include <vector>

#include "platform/vcl/core/wide_string.h"
#include "storage/files/file_system.h"

namespace {

bool ParseDecimal(const std::string& text, int32_t& value) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text: "12" passes, while "12a" stops at the "a" and fails.
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool ParseLibraryReference(const AnsiString& path, bool fromListText, vLibraryReference& reference) {
    if (!fromListText || FileExistsW(WideString(path))) return false;
    std::vector<std::string> parts(1);
    for (const char c : std::string(path.c_str())) {
        if (c == ',') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    // The file may not be empty but the bank may: "a.bnk,,3" is still a reference.
    if (parts.size() != 3 || parts[0].empty()) return false;
    vLibraryReference parsed;
    parsed.file = AnsiString(parts[0].c_str());
    parsed.bank = AnsiString(parts[1].c_str());
    if (!ParseDecimal(parts[2], parsed.index)) return false;
    reference = parsed;
    return true;
}
