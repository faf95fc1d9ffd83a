// The folder walks: the 8-bit walks over every entry (descending always, or never) and
// the wide walks that descend only with a folder callback, which may stop them. A folder
// that is not there lists nothing; one that cannot be listed (its open or a read of its
// entries fails) reports nothing of it: the 8-bit walks go on past it, the wide walks end
// there. The walks do not descend through symbolic links, so a link that points back up the
// tree cannot make a walk endless.
#include "file_system.h"

#include "platform/text/codepage.h"
#include "platform/vcl/files_and_dates/find_files.h"
#include "disk_entries.h"
#include "wildcards.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace {

using disk_entries::Entry;

// The masks as 8-bit texts, taken once so that callbacks may use the list's cursor.
std::vector<std::string> MaskTexts(FOBJLIST<qx>& masks) {
    std::vector<std::string> out;
    for (qx* m = masks.First(); m; m = masks.Next()) out.emplace_back(m->GetLength() ? m->c_str() : "");
    return out;
}

std::vector<std::string> MaskTexts(FOBJLIST<WideString>& masks) {
    std::vector<std::string> out;
    for (WideString* m = masks.First(); m; m = masks.Next()) out.push_back(m->ToAnsiString().str());
    return out;
}

bool AnyMatches(const std::string& name, const std::vector<std::string>& masks) {
    return std::any_of(masks.begin(), masks.end(),
                       [&](const std::string& m) { return WildcardMatch(name.c_str(), m.c_str(), '*', '?'); });
}

// The name into a record's field of MAX_PATH characters, cut to fit.
void CopyName(const std::u16string& name, char16_t* field) {
    const size_t n = std::min(name.size(), static_cast<size_t>(MAX_PATH - 1));
    std::copy_n(name.begin(), n, field);
    field[n] = 0;
}

_wfinddata_t FindDataOf(const Entry& e, const std::u16string& name) {
    _wfinddata_t rec;
    rec.attrib = e.isFolder ? _A_SUBDIR : 0;
    rec.time_write = e.written;
    rec.size = static_cast<uint32_t>(std::min<int64_t>(e.size, UINT32_MAX));
    CopyName(name, rec.name);
    return rec;
}

WIN32_FIND_DATAW FindData64Of(const Entry& e, const std::u16string& name) {
    WIN32_FIND_DATAW rec;
    rec.dwFileAttributes = e.isFolder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    if (!e.name.empty() && e.name[0] == '.') rec.dwFileAttributes |= FILE_ATTRIBUTE_HIDDEN;
    rec.ftLastWriteTime = FileTimeOfUnixTime(e.written, 0);
    rec.nFileSizeHigh = static_cast<DWORD>(static_cast<uint64_t>(e.size) >> 32);
    rec.nFileSizeLow = static_cast<DWORD>(static_cast<uint64_t>(e.size));
    CopyName(name, rec.cFileName);
    return rec;
}

// The settings of one 8-bit walk.
struct Walk8Settings {
    std::vector<std::string> masks;
    const FileFoundCallback& onFile;
    const DirFoundCallback* onDir;
    bool descend;
    bool reportDirs;
    std::vector<vListFailure>* skipped;
};

// The folder's entries; the first folder of the walk that could not be listed (this one or
// one below it).
vListFailure Walk8(const AnsiString& folder, const Walk8Settings& walk) {
    if (walk.onDir && *walk.onDir) {
        bool skip = false;
        (*walk.onDir)(folder, skip);
        if (skip) return {};
    }
    const AnsiString separator(disk_entries::SeparatorOf(folder.str()));
    const std::string linuxFolder = disk_entries::ForOpening(folder.str());
    int error = 0;
    const std::vector<Entry> entries = disk_entries::Read(linuxFolder, &error);
    if (error != 0) {
        if (walk.skipped) walk.skipped->push_back({folder, error});
        return {folder, error};
    }
    vListFailure first;
    for (const Entry& e : entries) {
        const std::string name = cp1251::FromUtf8(e.name);
        const AnsiString path = folder + separator + AnsiString(name);
        // A name the code page cannot spell would reach no file: passed over where the caller
        // hears of it.
        if (walk.skipped && cp1251::ToUtf8(name) != e.name) {
            if (!e.isFolder || walk.descend || walk.reportDirs) walk.skipped->push_back({path, EILSEQ});
            continue;
        }
        TSearchRec rec;
        if (!SearchRecOfEntry((linuxFolder.empty() ? "." : linuxFolder) + "/" + e.name, AnsiString(name), rec)) continue;
        if (!e.isFolder) {
            if (AnyMatches(name, walk.masks)) walk.onFile(path, &rec);
        } else if (walk.descend) {
            if (e.isLink) continue;
            if (vListFailure failed = Walk8(path, walk); failed.error != 0 && first.error == 0) first = failed;
        } else if (walk.reportDirs) {
            walk.onFile(path, &rec);
        }
    }
    return first;
}

// The settings of one wide walk.
template <class Callback>
struct WideWalk {
    std::vector<std::string> masks;
    const Callback& onFile;
    bool reportDirs;
    const WideDirFoundCallback& onDir;
    bool skipRootFiles;
    bool hiddenFound;
};

template <class Callback>
bool WalkWide(const WideString& folder, const WideWalk<Callback>& walk, bool isRoot) {
    const bool descend = static_cast<bool>(walk.onDir);
    const char16_t separator = static_cast<char16_t>(disk_entries::SeparatorOf(folder.str()));
    int error = 0;
    const std::vector<Entry> entries = disk_entries::Read(disk_entries::WideForOpening(folder), &error);
    if (error != 0) return false;
    for (const Entry& e : entries) {
        if (!walk.hiddenFound && e.name[0] == '.') continue;
        const std::u16string name = disk_entries::Utf8ToUtf16(e.name);
        const WideString path = folder + WideString(std::u16string(1, separator) + name);
        auto rec = [&] {
            if constexpr (std::is_same_v<Callback, WideFileFoundCallback>) return FindDataOf(e, name);
            else return FindData64Of(e, name);
        }();
        if (!e.isFolder) {
            if (descend && isRoot && walk.skipRootFiles) continue;
            std::string lower = WideString(name).ToAnsiString().str();
            for (char& c : lower) c = cp1251::ToLower(c);
            if (AnyMatches(lower, walk.masks)) walk.onFile(path, &rec);
            continue;
        }
        if (walk.reportDirs) walk.onFile(path, &rec);
        if (!descend) continue;
        bool stop = false;
        walk.onDir(path, stop);
        if (stop) return false;
        if (!e.isLink && !WalkWide(path, walk, false)) return false;
    }
    return true;
}

}  // namespace

vListFailure ListDirContent(const AnsiString& folder, FOBJLIST<qx>& masks, const FileFoundCallback& onFile,
                            const DirFoundCallback& onDir, std::vector<vListFailure>* skipped) {
    return Walk8(folder, Walk8Settings{MaskTexts(masks), onFile, &onDir, true, false, skipped});
}

vListFailure ListDirContentNoDirs(const AnsiString& folder, FOBJLIST<qx>& masks, const FileFoundCallback& onFile,
                                  bool reportDirs, std::vector<vListFailure>* skipped) {
    return Walk8(folder, Walk8Settings{MaskTexts(masks), onFile, nullptr, false, reportDirs, skipped});
}

bool ListDirContentExt(const WideString& folder, FOBJLIST<WideString>& masks, const WideFileFoundCallback& onFile,
                       bool reportDirs, const WideDirFoundCallback& onDir) {
    return WalkWide(folder, WideWalk<WideFileFoundCallback>{MaskTexts(masks), onFile, reportDirs, onDir, false, false},
                    true);
}

bool ListDirContentExt64(const WideString& folder, FOBJLIST<WideString>& masks,
                         const WideFile64FoundCallback& onFile, bool reportDirs, const WideDirFoundCallback& onDir) {
    return WalkWide(folder, WideWalk<WideFile64FoundCallback>{MaskTexts(masks), onFile, reportDirs, onDir, false, true},
                    true);
}

bool ListDirContentExt2(const WideString& folder, FOBJLIST<WideString>& masks, vSearInfoSet* set, bool isRoot) {
    if (!set) return false;
    return WalkWide(folder,
                    WideWalk<WideFileFoundCallback>{MaskTexts(masks), set->onFile, set->reportDirs, set->onDir,
                                                    set->skipRootFiles, false},
                    isRoot);
}

bool ListDirContentExt64_2(const WideString& folder, FOBJLIST<WideString>& masks, vSearInfoSet64* set, bool isRoot) {
    if (!set) return false;
    return WalkWide(folder,
                    WideWalk<WideFile64FoundCallback>{MaskTexts(masks), set->onFile, set->reportDirs, set->onDir,
                                                      set->skipRootFiles, true},
                    isRoot);
}
