/*
 * Turns an instrument's bank and program into a folder name and back, and tests or cleans other
 * names. The library load tests a bank letter and two digits apart, then parses them joined. No
 * state is kept between calls.
 */
#include "library_folder_names.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kCleanTable[] = "*_?_:_";

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

qx FormatInstrFolderName(int32_t bank, int32_t program) {
    const char letter = static_cast<char>('a' + 2 * bank + (program >= kFolderPrograms ? 1 : 0));
    qx name;
    name.Printf("%c%02d", letter, program >= kFolderPrograms ? program - kFolderPrograms : program);
    return name;
}

void ParseInstrFolderName(const char* name, int32_t& bank, int32_t& program) {
    if (!name || !name[0]) {
        bank = -1;
        program = 0;
        return;
    }
    // For "d06" d is 3: bank 1, and the odd letter makes 6 into program 70. A letter below 'a'
    // gives a negative bank, which IsLibraryPosition refuses.
    const int32_t d = static_cast<unsigned char>(name[0]) - 'a';
    bank = d >> 1;
    const long number = std::strtol(name + 1, nullptr, 10);
    // Clamped before the narrowing, so a long row of digits neither wraps nor overflows when 64 is
    // added.
    program = static_cast<int32_t>(number > 0xFFFF ? 0xFFFF : (number < -0xFFFF ? -0xFFFF : number));
    if (d & 1) program += kFolderPrograms;
}

bool IsLibraryPosition(int32_t bank, int32_t program) {
    return bank >= 0 && bank < kLibraryBanks && program >= 0 && program < 2 * kFolderPrograms;
}

bool IsBankFolderName(const qx& name) { return name.GetLength() == 1 && name.c_str()[0] >= 'a' && name.c_str()[0] <= 'z'; }

bool IsInstrFolderName(const qx& name) {
    const char* t = name.c_str();
    return name.GetLength() == 2 && IsAsciiDigit(t[0]) && IsAsciiDigit(t[1]) && (t[0] - '0') * 10 + (t[1] - '0') < kFolderPrograms;
}

bool IsCleanFileName(const qx& text) {
    return text.IsEmpty() || std::strpbrk(text.c_str(), "?*:") == nullptr;
}

qx CleanFileName(const qx& text) {
    qx copy(text);
    copy.TranslateChars(kCleanTable, 0);
    return copy;
}

qx SafePathComponent(const qx& name) {
    if (name.IsEmpty()) return qx("_");
    qx safe(name);
    char* t = safe.c_str();
    bool leading = true;
    for (int32_t i = 0; i < safe.Length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        if ((leading && c == '.') || c < 32 || c == 127 || std::strchr("\\/:*?", c)) t[i] = '_';
        // Follows the character read, not the '_' written over it, so "..a.b" becomes "__a.b".
        leading = leading && c == '.';
    }
    return safe;
}
