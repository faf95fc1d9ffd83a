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
    // The folder's own spelling: a file system that tells cases apart may hold another folder
    // whose name differs only in case, inside it or beside it.
    const std::string folder = PluginFolder().str();
    const std::string& text = path.str();
    if (folder.empty() || text.size() <= folder.size() || !IsDelimiter(text[folder.size()])) return path;
    for (size_t i = 0; i < folder.size(); ++i)
        if (text[i] != folder[i] && !(IsDelimiter(text[i]) && IsDelimiter(folder[i]))) return path;
    // One "\" before the rest whatever the separators were; more would make it a share name.
    size_t rest = folder.size();
    while (rest < text.size() && IsDelimiter(text[rest])) ++rest;
    // Appended, not prefixed: GCC 12 warns on "\\" + text (-Wrestrict).
    std::string collapsed(1, '\\');
    collapsed += text.substr(rest);
    for (char& c : collapsed)
        if (c == '/') c = '\\';
    return AnsiString(collapsed.c_str());
}
