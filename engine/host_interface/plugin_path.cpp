#include "plugin_path.h"

#include "platform/win/system/modules.h"

namespace {

// Longest module file name taken; a longer one counts as unknown.
constexpr DWORD kModuleNameBytes = 4096;

bool IsDelimiter(char c) { return c == '/' || c == '\\'; }

}  // namespace

AnsiString PluginFolder() {
    char name[kModuleNameBytes];
    const DWORD length = GetModuleFileNameA(ThisModuleHandle(), name, kModuleNameBytes);
    if (length == 0 || length >= kModuleNameBytes) return AnsiString();
    DWORD end = length;
    while (end > 0 && !IsDelimiter(name[end - 1])) --end;
    // The delimiter itself goes too, unless it is the root.
    if (end > 1) --end;
    return AnsiString(name, static_cast<int>(end));
}

AnsiString ExpandPluginPath(const AnsiString& path) {
    const std::string& text = path.str();
    if (text.empty() || text[0] != '\\' || (text.size() > 1 && text[1] == '\\')) return path;
    return PluginFolder() + "\\" + path.SubString(2, path.Length() - 1);
}

AnsiString CollapsePluginPath(const AnsiString& path) {
    const std::string folder = PluginFolder().LowerCase().str();
    const std::string lower = path.LowerCase().str();
    if (folder.empty() || lower.size() <= folder.size() || lower.compare(0, folder.size(), folder) != 0 ||
        !IsDelimiter(lower[folder.size()]))
        return path;
    return AnsiString(lower.substr(folder.size()));
}
