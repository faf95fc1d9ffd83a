/*
 * Carries out small jobs on the registry, windows, processes and folders, each function standing
 * alone and keeping no state between calls. File names are matched in Windows-1251 upper case,
 * while the disk is reached through paths converted by winpath. Failures come back as an empty
 * text, a zero or false, or are not reported at all.
 */
#include "system_helpers.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/text/printf_format.h"
#include "platform/text/codepage.h"
#include "platform/text/paths.h"
#include "platform/win/windows/foreground_window.h"
#include "platform/win/system/process_start.h"
#include "platform/win/system/registry.h"
#include "platform/win/windows/windows_model.h"
#include "storage/memory/tmem.h"
#include "storage/files/wildcards.h"

namespace {

// The highest number GetUniqueFileNameInDir tries.
constexpr int32_t kLastUniqueNumber = 2147483646;

bool WriteDefaultValue(const std::string& keyPath, const AnsiString& value) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    // A null value name addresses the key's default value; the size includes the terminating zero,
    // as REG_SZ data expects.
    const LONG status = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                       static_cast<DWORD>(value.Length() + 1));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

AnsiString Quoted(const AnsiString& text) {
    // AnsiString positions start at 1. The length test comes first so that an empty text is not
    // indexed and a lone quote is not taken for a quoted text.
    if (text.Length() >= 2 && text[1] == '"' && text[text.Length()] == '"') return text;
    return "\"" + text + "\"";
}

// lstat does not follow links, so a link whose target is gone still counts as a taken name.
bool Exists(const std::string& systemPath) {
    struct stat status {};
    return ::lstat(winpath::ForOpening(systemPath).c_str(), &status) == 0;
}

std::string Upper(std::string text) {
    for (char& c : text) c = cp1251::ToUpper(c);
    return text;
}

}  // namespace

void RegisterFileType(const AnsiString& extension, const AnsiString& typeKey, const AnsiString& description,
                      const AnsiString& icon, const AnsiString& program) {
    std::string bare = extension.str();
    std::erase(bare, '.');
    if (bare.empty() || program.IsEmpty()) return;
    const std::string type = typeKey.str();
    // The calls run left to right and stop at the first failure; keys written before it stay.
    if (!WriteDefaultValue(std::string(".").append(bare), typeKey) || !WriteDefaultValue(type, description)) return;
    if (!icon.IsEmpty() && !WriteDefaultValue(type + "\\DefaultIcon", icon)) return;
    // For the program C:\a.exe the stored command is "C:\a.exe" "%1"; the quotes keep paths with
    // blanks in one piece.
    WriteDefaultValue(type + "\\shell\\open\\command", Quoted(program) + " \"%1\"");
}

bool CallExecutable(const AnsiString& commandLine, const AnsiString& windowClass, const AnsiString& windowTitle) {
    if (!windowClass.IsEmpty() || !windowTitle.IsEmpty()) {
        const HWND window = FindWindowA(windowClass.IsEmpty() ? nullptr : windowClass.c_str(),
                                        windowTitle.IsEmpty() ? nullptr : windowTitle.c_str());
        if (window) {
            SetForegroundWindow(window);
            return true;
        }
    }
    StartProgram(SplitCommandLine(commandLine.str()));
    return true;
}

// With f0.txt and f1.txt in the folder, the pattern f%d.txt gives f2.txt. The result is the bare
// name without the folder, and nothing is created, so the name is not reserved.
AnsiString GetUniqueFileNameInDir(AnsiString folder, AnsiString pattern) {
    if (!HasExactlyOneConversion(pattern.c_str(), kIntegerConversions)) return AnsiString();
    // The limit is one below the int32_t maximum, so the last ++n ends the loop without
    // overflowing.
    for (int32_t n = 0; n <= kLastUniqueNumber; ++n) {
        std::string name;
        const PrintfArg argument(n);
        if (!FormatPrintf(name, pattern.c_str(), &argument, 1)) return AnsiString();
        if (!Exists(folder.str() + name)) return AnsiString(name);
    }
    return AnsiString();
}

int GetNumFilesInDir(const AnsiString&, const AnsiString& pattern) {
    const std::string linuxPattern = winpath::ToLinux(pattern.str());
    const size_t slash = linuxPattern.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : linuxPattern.substr(0, slash + 1);
    const std::string lastPart = slash == std::string::npos ? linuxPattern : linuxPattern.substr(slash + 1);
    // Windows-1251 has one byte per letter, so ? matches one whole Russian letter and not half of
    // its UTF-8 form.
    std::string mask = Upper(cp1251::FromUtf8(lastPart));
    if (mask == "*.*") mask.erase(1);  // "*": as on Windows, also names without a dot
    if (mask.empty()) return 0;

    const std::string opened = winpath::ResolveCase(folder);
    DIR* dir = ::opendir(opened.c_str());
    if (!dir) return 0;
    int count = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // Passes over the entries "." and ".." as well as hidden names.
        if (name[0] == '.') continue;
        if (!MatchWildcard(mask.c_str(), Upper(cp1251::FromUtf8(name)).c_str(), '*', '?')) continue;
        const std::string path = opened + "/" + name;
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        // A file without the owner's write permission is what counts as read-only here.
        if ((status.st_mode & S_IWUSR) == 0) continue;
        ++count;
    }
    ::closedir(dir);
    return count;
}

AnsiString LoadStringFrom(const AnsiString& fileName) {
    TMEM buffer;
    if (!buffer.LoadFrom(fileName, true) || !buffer.data) return AnsiString();
    return AnsiString(buffer.data);
}

bool SaveStringTo(const AnsiString& fileName, const AnsiString& text) {
    TMEM buffer;
    buffer.Assign(text);
    return buffer.SaveTo(fileName);
}
