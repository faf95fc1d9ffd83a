#pragma once
// A sheet: a named script text read from a file. A file whose name holds ".MATH_SRC" (any
// letter case) holds the text as it is; any other holds it scrambled by EnCryptSrc.
#include "platform/vcl/core/ansi_string.h"

#include <memory>

// Scrambles (direction 1) or restores (direction 0) the first length bytes in place; each
// byte moves by an amount set by its place in a cycle of kSheetCycle positions. A format
// constant of the sheet files, not a protection.
void EnCryptSrc(char* buffer, int& length, int direction);

class OneSheet {
public:
    const char* GetSrc() const { return src.get(); }
    void Clear() { src.reset(); }
    int Set(const char* text);
    int Set(const AnsiString& sheetName, const char* text);
    // 1 when the file was read whole; a missing file is not created.
    int LoadSheet(const AnsiString& fileName);
    // 1 when the text was written; the text in memory stays plain either way.
    int SaveSheet(const AnsiString& fileName);

    AnsiString name;

private:
    std::unique_ptr<char[]> src;
};

// The whole file, or false when it cannot be opened read-only or read whole.
bool ReadWholeFile(const AnsiString& fileName, std::string& bytes);
