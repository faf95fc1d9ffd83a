/*
 * Builds the labels and default names the lists show, and takes names and extensions out of file
 * paths. The functions share no state.
 */
#include "list_texts.h"

#include <cctype>
#include <cstdio>
#include <string>

AnsiString InstrumentRowLabel(int bank, int n, bool useLetters) {
    char text[16];
    if (!useLetters) {
        std::snprintf(text, sizeof text, "%d", n);
    } else {
        // Each bank takes two letters, one per 64 rows: bank 2, n 70 gives 'a' + 4 + 1 and 70 %
        // 64, so "f06".
        const char letter = static_cast<char>('a' + 2 * bank + (n >= 64 ? 1 : 0));
        std::snprintf(text, sizeof text, "%c%02d", letter, n % 64);
    }
    return AnsiString(text);
}

AnsiString NumberedName(const char* prefix, int number) {
    return AnsiString(prefix) + AnsiString(std::to_string(number).c_str());
}

AnsiString NameOrUntitled(const AnsiString& text) { return text.IsEmpty() ? AnsiString("Untitled") : text; }

AnsiString BareFileName(const AnsiString& path) {
    const std::string text = path.c_str();
    const size_t slash = text.find_last_of("/\\");
    std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    // Only the last extension goes: "kit.v2.wav" becomes "kit.v2".
    if (dot != std::string::npos) name.resize(dot);
    return AnsiString(name.c_str());
}

AnsiString LowerExtension(const AnsiString& path) {
    const std::string text = path.c_str();
    const size_t slash = text.find_last_of("/\\");
    const size_t dot = text.find_last_of('.');
    // A dot before the last separator belongs to a folder, so "a.b/kick" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return AnsiString();
    std::string extension = text.substr(dot);
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return AnsiString(extension.c_str());
}
