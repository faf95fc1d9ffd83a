// Paths of the disk-based library: the root, the instrument folders and the stored
// (root-relative, lower-case) sample paths.
#include "library_folder_names.h"
#include "engine/host_interface/plugin_path.h"
#include "engine/host_interface/tolvsampler.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

constexpr char kDefaultLibrary[] = "\\iLib";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Trailing separators off, but a root of separators alone stays.
AnsiString WithoutTrailingSeparators(const AnsiString& path) {
    const std::string& text = path.str();
    // Stops at one character, so "/" stays "/" while "/lib//" becomes "/lib".
    size_t end = text.size();
    while (end > 1 && IsSeparator(text[end - 1])) --end;
    return AnsiString(text.data(), static_cast<int>(end));
}

// Lower case with every separator as "\", for comparing paths.
std::string ComparableForm(const AnsiString& path) {
    std::string text = path.LowerCase().str();
    for (char& c : text)
        if (c == '/') c = '\\';
    return text;
}

bool IsAbsolute(const std::string& path) {
    // A network path, a drive path or a leading '/'; a single leading backslash counts as
    // relative.
    return path.rfind("\\\\", 0) == 0 || path.find(":\\") != std::string::npos || (!path.empty() && path[0] == '/');
}

}  // namespace

AnsiString vSampler::LibraryPath() const {
    const std::lock_guard<std::mutex> hold(pathLock);
    // Copied out under the lock, as SetLibraryPath rewrites the block in place; strnlen keeps the
    // read inside the block.
    return AnsiString(pathBlock.path, static_cast<int>(strnlen(pathBlock.path, sizeof pathBlock.path)));
}

void vSampler::SetLibraryPath(const AnsiString& path) {
    const std::lock_guard<std::mutex> hold(pathLock);
    std::memset(pathBlock.path, 0, sizeof pathBlock.path);
    // At most one byte less than the block is copied, so the last zero from the memset stays as
    // the end; a longer path is cut.
    std::memcpy(pathBlock.path, path.c_str(), std::min(static_cast<size_t>(path.Length()), sizeof pathBlock.path - 1));
}

AnsiString vSampler::GetLibraryRoot() const {
    AnsiString root = ExpandPluginPath(LibraryPath());
    // With no path set, the library is the default folder beside the plugin's files.
    if (root.Length() == 0) root = PluginFolder() + kDefaultLibrary;
    return WithoutTrailingSeparators(root);
}

AnsiString vSampler::GetInstrFolder(int32_t bank, int32_t program) const {
    return GetFolderOfName(FormatInstrFolderName(bank, program));
}

AnsiString vSampler::GetFolderOfName(const qx& name) const {
    const AnsiString text = name.ToAnsiString();
    if (text.Length() == 0) return GetLibraryRoot();
    // SubString counts from 1: "b06" gives "b.grp\06.i" under the root.
    return GetLibraryRoot() + "\\" + text.SubString(1, 1) + ".grp\\" + text.SubString(2, text.Length() - 1) + ".i";
}

AnsiString vSampler::MakeLibraryRelative(const AnsiString& path) const {
    if (!diskLibrary) return path;
    const std::string root = ComparableForm(GetLibraryRoot());
    const std::string p = ComparableForm(path);
    const size_t rootLength = root.size() > 1 && root.back() == '\\' ? root.size() - 1 : root.size();
    // The length test comes first, so the index below stays in range and the root itself is no
    // relative path. The separator test keeps neighbours out: with root "c:\lib", "c:\lib\a.wav"
    // gives "a.wav", but "c:\library\a.wav" has 'r' at index 6 and comes back as it was passed,
    // case included.
    if (rootLength == 0 || p.size() <= rootLength + 1 || p.compare(0, rootLength, root, 0, rootLength) != 0 ||
        p[rootLength] != '\\')
        return path;
    return AnsiString(p.substr(rootLength + 1));
}

AnsiString vSampler::ResolveLibraryPath(const AnsiString& stored) const {
    // Relative paths are joined to the root of the moment, so they follow the library when its
    // root changes.
    if (!diskLibrary || IsAbsolute(stored.str())) return stored;
    return GetLibraryRoot() + "\\" + stored;
}
