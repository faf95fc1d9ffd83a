// Folder creation, path tests, the temporary and special folders.
#include "file_system.h"

#include "disk_entries.h"

#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/files_and_dates/file_utils.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr size_t kEnvBufferSize = 260;  // bytes the temporary-folder name may take, terminator included

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// An empty path is taken as the current folder. stat follows symbolic links, so a link to a folder
// counts as one.
bool IsFolderAt(const std::string& linuxPath) {
    struct stat info;
    return stat(linuxPath.empty() ? "." : linuxPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// lstat looks at the link itself, so a link whose target is gone still counts as something in the
// way.
bool ExistsAt(const std::string& linuxPath) {
    struct stat info;
    return lstat(linuxPath.c_str(), &info) == 0;
}

// Creates one folder; one made at the same moment by someone else counts too.
bool MakeFolder(const std::string& linuxPath) {
    // EEXIST alone could also mean a file of that name, hence the second look.
    return mkdir(linuxPath.c_str(), 0777) == 0 || (errno == EEXIST && IsFolderAt(linuxPath));
}

// A drive form such as "C:" stands for a folder that is there.
bool IsDriveForm(const std::u16string& path) { return path.size() < 3 && path.find(u':') != std::u16string::npos; }

// The path without its last component and the separators before it.
std::u16string ParentOf(const std::u16string& path) {
    // The first loop drops the name, the second the run of separators before it: "a\b\\c" gives
    // "a\b", while "/tmp" and "c" both give an empty text.
    size_t end = path.size();
    while (end > 0 && !IsSeparator(path[end - 1])) --end;
    while (end > 0 && IsSeparator(path[end - 1])) --end;
    return path.substr(0, end);
}

// The levels of path (already trimmed) from the top down.
bool ForceLevels(const std::u16string& path) {
    if (path.empty() || IsDriveForm(path)) return true;
    const std::string linuxPath = disk_entries::WideForOpening(WideString(path));
    // The climb ends at the deepest level that exists. With only "a" there, "a\b\c" goes up to
    // "a", then makes "a\b" and "a\b\c" as the calls return; a file in the way makes every level
    // below it fail.
    if (ExistsAt(linuxPath)) return IsFolderAt(linuxPath);
    const std::u16string parent = ParentOf(path);
    if (parent == path) return true;
    // An empty parent means path is the topmost level, relative or directly under "/", so nothing
    // above it needs creating. mkdir makes a single level, so the parent has to come first.
    if (!parent.empty() && !ForceLevels(parent)) return false;
    return MakeFolder(linuxPath);
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : "";
}

std::string XdgFolder(const char* variable, const char* underHome) {
    const char* value = std::getenv(variable);
    // Only an absolute value is accepted; a relative one is ignored like an unset variable, and
    // the default under the home folder is used.
    if (value && *value == '/') return value;
    const std::string home = HomeFolder();
    return home.empty() ? "" : home + "/" + underHome;
}

}  // namespace

bool ForceDirs(const qx& path) {
    if (path.GetLength() == 0) return false;
    std::string text(path.c_str(), static_cast<size_t>(path.GetLength()));
    const size_t first = text.find_first_not_of('\\');
    // "\\data\logs\" ends up as "data\logs". A text of backslashes only becomes empty, which
    // ForceLevels reports as present.
    text = first == std::string::npos ? "" : text.substr(first);
    while (!text.empty() && (text.back() == '\\' || text.back() == '/') && text.size() > 1) text.pop_back();
    // The trimming loop keeps the last character, so "///" arrives here as "/", the root, which
    // needs no creating.
    if (text == "/") return true;
    return ForceLevels(WideString(AnsiString(text)).str());
}

bool ForceDirsW(const WideString& path) {
    if (path.IsEmpty()) return false;
    std::u16string text = ExcludeTrailingBackslashW(path).str();
    // A lone separator is already empty after the trim, and "//" is left as "/"; both count as
    // present.
    if (text.empty() || text == u"/") return true;
    return ForceLevels(text);
}

namespace TolvS {
bool DirExists(const qx& path) {
    return DirectoryExists(AnsiString(path.c_str()));
}
}  // namespace TolvS

bool DirExistsW(const WideString& path) {
    // The empty path is refused first because IsFolderAt would read an empty text as the current
    // folder.
    return !path.IsEmpty() && IsFolderAt(disk_entries::WideForOpening(path));
}

bool FileExistsW(const WideString& path) {
    if (path.IsEmpty()) return false;
    const std::u16string& text = path.str();
    size_t nameStart = text.size();
    while (nameStart > 0 && !IsSeparator(text[nameStart - 1])) --nameStart;
    // Only the last component is tested: "a/.b" is refused, ".a/b" is not. A path ending in a
    // separator has no name to test, so the bound check comes first.
    if (nameStart < text.size() && text[nameStart] == u'.') return false;  // hidden
    const std::string linuxPath = disk_entries::WideForOpening(path);
    struct stat info;
    return stat(linuxPath.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

WideString ExcludeTrailingBackslashW(const WideString& path) {
    const std::u16string& text = path.str();
    // Removes one separator, not a run: "a\\" keeps one, and "/" becomes empty, which ForceDirsW
    // has to allow for.
    if (!text.empty() && IsSeparator(text.back())) return WideString(text.substr(0, text.size() - 1));
    return path;
}

AnsiString GetTempDir() {
    for (const char* variable : {"TEMP", "TMPDIR"}) {
        const char* value = std::getenv(variable);
        // The longest value accepted is 259 bytes; a longer "TEMP" is passed over whole, not cut,
        // and "TMPDIR" is tried next.
        if (value && *value && std::strlen(value) < kEnvBufferSize) return AnsiString(value);
    }
    return AnsiString("/tmp");
}

bool GetSpecialFolderLocation(int folderId, WideString& path) {
    path = WideString();
    std::string folder;
    switch (folderId) {
        case CSIDL_DESKTOP:
        // Without a home folder the text stays empty, so the call fails below instead of returning
        // "/Desktop". Whether the folder exists is not tested.
        case CSIDL_DESKTOPDIRECTORY: folder = HomeFolder().empty() ? "" : HomeFolder() + "/Desktop"; break;
        case CSIDL_PERSONAL:
        case CSIDL_PROFILE: folder = HomeFolder(); break;
        case CSIDL_APPDATA: folder = XdgFolder("XDG_CONFIG_HOME", ".config"); break;
        case CSIDL_LOCAL_APPDATA: folder = XdgFolder("XDG_DATA_HOME", ".local/share"); break;
        default: return false;
    }
    if (folder.empty()) return false;
    path = WideString(disk_entries::Utf8ToUtf16(folder));
    return true;
}

AnsiString FileDlg(bool open, const AnsiString& title, const AnsiString& defaultExt, const AnsiString& filter,
                   const AnsiString& initialDir) {
    std::unique_ptr<TOpenDialog> dialog(open ? new TOpenDialog(nullptr) : new TSaveDialog(nullptr));
    dialog->DefaultExt = defaultExt;
    dialog->Filter = filter;
    dialog->Title = title;
    dialog->InitialDir = initialDir;
    // Added to the options the dialog already has, and before Execute, so that the prompt applies
    // to this run.
    if (!open) dialog->Options |= ofOverwritePrompt;
    return dialog->Execute() ? dialog->FileName : AnsiString();
}
