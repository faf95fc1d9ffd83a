/*
 * Holds the state behind a file dialog: the current folder, the active filter and the sorted
 * listing, and turns typed text into an action. Open checks a folder and switches to it, and
 * Relist rebuilds the entries after each change of folder or filter. Take either opens a typed
 * folder or returns full paths. Names are kept in code page 1251 while the file system is read as
 * UTF-8, so names that don't survive the conversion both ways are left out.
 */
#include "file_dialog_folder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/text/codepage.h"
#include "platform/text/paths.h"
#include "platform/text/wildcard_match.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string WithSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool IsDirectory(const std::string& systemPath) {
    struct stat info;
    return stat(winpath::ForOpening(systemPath).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool HasExtension(const std::string& name) {
    // A dot followed by a separator belongs to a folder: "/a.b/file" has no extension, while
    // "/a/file." counts as having one.
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && name.find_first_of("\\/", dot) == std::string::npos;
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The names of a multi-select text: each in double quotes; a text without quotes is one name.
std::vector<std::string> QuotedNames(const std::string& text) {
    std::vector<std::string> names;
    // Text between the quoted parts is ignored, and a last quote without a partner takes the rest:
    // "a.txt" "b.txt gives a.txt and b.txt.
    for (size_t at = text.find('"'); at != std::string::npos;) {
        const size_t end = text.find('"', at + 1);
        const std::string name = Trimmed(text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
        if (!name.empty()) names.push_back(name);
        if (end == std::string::npos) break;
        at = text.find('"', end + 1);
    }
    return names;
}

bool NameLess(const FileDialogEntry& a, const FileDialogEntry& b) {
    const std::string& x = a.name.str();
    const std::string& y = b.name.str();
    // Compares as unsigned bytes, so Cyrillic letters, which lie above 0x7F, sort after the Latin
    // ones instead of before them.
    const bool less = std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
        return static_cast<unsigned char>(cp1251::ToUpper(p)) < static_cast<unsigned char>(cp1251::ToUpper(q));
    });
    // Names that differ only in case fall back to a byte comparison, which gives them a fixed
    // order.
    if (less || !cp1251::EqualNoCase(x, y)) return less;
    return x < y;
}

}  // namespace

bool FileNameMatchesMask(const std::string& name, const std::string& mask) {
    // The mask *.* also accepts names without a dot, which a literal match would reject. An empty
    // mask accepts nothing.
    return mask == "*.*" || (!mask.empty() && MatchWildcard(mask.c_str(), name.c_str(), '*', '?', true));
}

FileDialogFolder::FileDialogFolder(const FileDialogRequest& request)
    : request_(request), filters_(ParseFileFilter(request.filter)) {
    // The index counts from 1 and stays at 1 when there are no filters; with three filters, 5
    // becomes 3.
    filterIndex_ = std::clamp(request.filterIndex, 1, std::max(static_cast<int>(filters_.size()), 1));
    const std::string& name = request.fileName.str();
    const size_t separator = name.find_last_of("\\/");
    const std::string nameFolder = separator == std::string::npos ? std::string() : name.substr(0, separator + 1);
    // The first start folder that opens wins: the requested one, then the folder part of the file
    // name, then the process's working directory. Relative starts resolve against that directory
    // too, as folder_ is still empty.
    for (const std::string& start : {request.initialDir.str(), nameFolder, std::string(".")})
        if (!start.empty() && Open(start)) return;
    Open("/");
}

void FileDialogFolder::SetFilterIndex(int index) {
    if (index < 1 || index > static_cast<int>(filters_.size()) || index == filterIndex_) return;
    filterIndex_ = index;
    Relist();
}

AnsiString FileDialogFolder::StartName() const {
    const std::string& name = request_.fileName.str();
    const size_t separator = name.find_last_of("\\/");
    return AnsiString(separator == std::string::npos ? name : name.substr(separator + 1));
}

std::string FileDialogFolder::PathOf(const std::string& name) const {
    const std::string path = WithSlashes(name);
    // An absolute name ignores the current folder. In /home/a, b.txt becomes /home/a/b.txt; the
    // root is handled apart to avoid a double slash.
    if (folder_.empty() || (!path.empty() && path[0] == '/')) return path;
    return folder_ == "/" ? "/" + path : folder_ + "/" + path;
}

bool FileDialogFolder::Open(const std::string& folder) {
    char resolved[PATH_MAX];
    // Resolves "..", links and relative parts, so folder_ is an absolute path. folder_ changes
    // only after all checks have passed, and a failed call leaves folder and listing as they were.
    if (!realpath(winpath::ForOpening(PathOf(folder)).c_str(), resolved)) return false;
    const std::string utf8 = resolved;
    const std::string system = cp1251::FromUtf8(utf8);
    if (cp1251::ToUtf8(system) != utf8 || !IsDirectory(system)) return false;
    // Opened only to prove that the folder can be listed; the handle closes itself on return.
    std::unique_ptr<DIR, int (*)(DIR*)> readable(opendir(resolved), closedir);
    if (!readable) return false;
    folder_ = system;
    Relist();
    return true;
}

void FileDialogFolder::Relist() {
    entries_.clear();
    std::vector<FileDialogEntry> folders, files;
    static const std::vector<AnsiString> kEveryFile;
    const std::vector<AnsiString>& masks =
        filters_.empty() ? kEveryFile : filters_[static_cast<size_t>(filterIndex_ - 1)].masks;
    const std::string linuxFolder = winpath::ToLinux(folder_);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(linuxFolder.c_str()), closedir);
    while (dirent* entry = dir ? readdir(dir.get()) : nullptr) {
        const std::string utf8 = entry->d_name;
        // Skips hidden names along with "." and ".."; the parent entry is added by hand below.
        if (utf8.empty() || utf8[0] == '.') continue;
        const std::string name = cp1251::FromUtf8(utf8);
        if (cp1251::ToUtf8(name) != utf8) continue;
        struct stat info;
        // stat follows links, so a link to a folder is listed as a folder and a broken link is
        // left out.
        if (stat((linuxFolder + "/" + utf8).c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            folders.push_back({AnsiString(name), true});
            continue;
        }
        // Masks apply to files only, as folders must stay reachable under any filter. Without
        // masks every file is listed.
        const bool matches = masks.empty() || std::any_of(masks.begin(), masks.end(), [&](const AnsiString& mask) {
                                 return FileNameMatchesMask(name, Trimmed(mask.str()));
                             });
        if (matches) files.push_back({AnsiString(name), false});
    }
    std::sort(folders.begin(), folders.end(), NameLess);
    std::sort(files.begin(), files.end(), NameLess);
    if (folder_ != "/") entries_.push_back({"..", true});
    entries_.insert(entries_.end(), folders.begin(), folders.end());
    entries_.insert(entries_.end(), files.begin(), files.end());
}

bool FileDialogFolder::Exists(const std::string& path) const {
    struct stat info;
    return stat(winpath::ForOpening(path).c_str(), &info) == 0;
}

FileDialogFolder::Outcome FileDialogFolder::Take(const std::string& typed, std::vector<AnsiString>& chosen) {
    chosen.clear();
    const std::string text = Trimmed(typed);
    std::vector<std::string> names;
    // Fully quoted text is split even without multi-select, so a single quoted name loses its
    // quotes.
    if ((request_.options & ofAllowMultiSelect) || (text.size() > 1 && text.front() == '"' && text.back() == '"'))
        names = QuotedNames(text);
    // Text without quotes is one name, spaces included. If a quote is present but yields no name,
    // the result is Nothing.
    if (names.empty() && !text.empty() && text.find('"') == std::string::npos) names.push_back(text);
    if (names.empty()) return Outcome::Nothing;
    // A single folder name navigates instead of being chosen.
    if (names.size() == 1 && IsDirectory(PathOf(names[0]))) return Open(names[0]) ? Outcome::Opened : Outcome::Nothing;
    for (const std::string& name : names) {
        if (IsSeparator(name.back())) return Outcome::Nothing;
        chosen.emplace_back(PathOf(name));
    }
    if (request_.options & ofFileMustExist) {
        for (const AnsiString& path : chosen) {
            std::string named = path.str();
            // The default extension serves only this lookup: "report" with "txt" is searched as
            // report.txt, but chosen keeps the path without it.
            if (!request_.defaultExt.IsEmpty() && !HasExtension(named)) named += "." + request_.defaultExt.str();
            if (!Exists(named)) {
                chosen.assign(1, path);
                return Outcome::Missing;
            }
        }
    }
    return Outcome::Chosen;
}

std::string FileDialogFolder::TypedFor(const std::vector<AnsiString>& names) {
    // A single name needs no quotes. Several are written in the form QuotedNames reads back, such
    // as "a.txt" "b.txt".
    if (names.size() == 1) return names[0].str();
    std::string text;
    for (const AnsiString& name : names) {
        if (!text.empty()) text += ' ';
        text += '"' + name.str() + '"';
    }
    return text;
}
