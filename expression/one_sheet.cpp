/*
 * Holds a script text in memory and moves it between disk and buffer, scrambling or restoring it
 * when the file name calls for it. Loading reads the whole file, restores the bytes and then
 * copies them into a zero-terminated buffer; saving reverses this from a temporary copy.
 */
#include "one_sheet.h"

#include "platform/text/paths.h"
#include "platform/win/files/file_replace.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Both constants define the file format; changing either makes existing scrambled files
// unreadable.
constexpr int kSheetCycle = 7;
constexpr int kSheetStep = 23;

// Pos counts from 1, so the mark may stand anywhere in the name, as in "a.math_src.bak".
bool IsPlainSheetFile(const AnsiString& fileName) { return fileName.UpperCase().Pos(".MATH_SRC") > 0; }

}  // namespace

void EnCryptSrc(char* buffer, int& length, int direction) {
    for (int i = 0; i < length; ++i) {
        // Amounts run 23, 46 and so on up to 161 at i = 6, then restart at 23.
        const int amount = (i % kSheetCycle + 1) * kSheetStep;
        const int byte = static_cast<unsigned char>(buffer[i]);
        // The sum wraps at 256, so the inverse is exact: 200 + 161 is stored as 105, and 105 - 161
        // wraps back to 200.
        buffer[i] = static_cast<char>(direction ? byte + amount : byte - amount);
    }
}

bool ReadWholeFile(const AnsiString& fileName, std::string& bytes) {
    FILE* file = std::fopen(winpath::ForOpening(fileName.str()).c_str(), "rb");
    if (!file) return false;
    bytes.clear();
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
    // Tells a read error from the end of the file; must be asked before the file is closed.
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

int OneSheet::Set(const char* text) {
    Clear();
    const size_t n = text ? std::strlen(text) : 0;
    // make_unique zero-fills the array, so the extra byte terminates the text; a null text becomes
    // an empty one.
    src = std::make_unique<char[]>(n + 1);
    if (n) std::memcpy(src.get(), text, n);
    return 1;
}

int OneSheet::Set(const AnsiString& sheetName, const char* text) {
    name = sheetName;
    return Set(text);
}

int OneSheet::LoadSheet(const AnsiString& fileName) {
    name = fileName;
    Clear();
    std::string bytes;
    // An empty file counts as a failure; the sheet is then left without name and text.
    if (!ReadWholeFile(fileName, bytes) || bytes.empty()) {
        name = AnsiString();
        return 0;
    }
    int length = static_cast<int>(bytes.size());
    if (!IsPlainSheetFile(fileName)) EnCryptSrc(bytes.data(), length, 0);
    src = std::make_unique<char[]>(bytes.size() + 1);
    std::memcpy(src.get(), bytes.data(), bytes.size());
    return 1;
}

int OneSheet::SaveSheet(const AnsiString& fileName) {
    const bool scrambled = !IsPlainSheetFile(fileName);
    // An absent or empty text returns 0 before the disk is touched, so an existing file stays.
    const int n = src ? static_cast<int>(std::strlen(src.get())) : 0;
    if (n == 0) return 0;
    // The scrambled form is written from a copy, so that the text stays as it is.
    std::string bytes(src.get(), static_cast<size_t>(n));
    int length = n;
    if (scrambled) EnCryptSrc(bytes.data(), length, 1);
    return ReplaceDiskFile(winpath::ForOpening(fileName.str()),
                           [&](std::FILE* to) { return std::fwrite(bytes.data(), bytes.size(), 1, to) == 1; })
               ? 1
               : 0;
}
