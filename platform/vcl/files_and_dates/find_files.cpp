/*
 * Searches a folder by mask over a list of names taken at the start. FindFirst reads and sorts all
 * names into a SearchState and then calls FindNext, which steps through them, filters by mask and
 * attributes and fills the record. The state hangs on the record's FindHandle, so FindFirst must
 * come before FindNext, and FindClose drops it. An entry's details are read only when its turn
 * comes, so one that has vanished by then is skipped.
 */
#include "find_files.h"

#include "folder_reads.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/text/codepage.h"
#include "platform/text/paths.h"
#include "platform/text/wildcard_match.h"

// Held by shared_ptr: copies of a TSearchRec share one position, and FindNext on one advances the
// others too.
struct SearchState {
    std::string folder;              // Linux path
    std::vector<std::string> names;  // disk names, in order
    size_t next = 0;
    std::string mask;  // lower case
};

namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = cp1251::ToLower(c);
    return text;
}

// Both texts must already be in lower case. "name.*" finds "name" by a second try without the
// ".*", made only for names that have no dot; the size test keeps a bare ".*" from becoming an
// empty mask.
bool MaskMatches(const std::string& mask, const std::string& name) {
    if (mask == "*.*" || MatchWildcard(mask.c_str(), name.c_str(), '*', '?')) return true;
    return mask.size() > 2 && mask.ends_with(".*") && name.find('.') == std::string::npos &&
           MatchWildcard(mask.substr(0, mask.size() - 2).c_str(), name.c_str(), '*', '?');
}

// The local time packed as year - 1980 (7 bits), month, day; hours, minutes, seconds / 2,
// held within the years the layout can carry.
int32_t PackedLocalTime(time_t seconds) {
    tm local{};
    // 0 has month 0, which FileDateToDateTime refuses with EConvertError.
    if (!localtime_r(&seconds, &local)) return 0;
    const int year = local.tm_year + 1900;
    if (year < 1980) return (1 << 21) | (1 << 16);  // 1980-01-01 00:00:00
    if (year > 2107) return static_cast<int32_t>(0xFF9FBF7Du);  // 2107-12-31 23:59:58
    const uint32_t date = static_cast<uint32_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
    // Seconds lose their lowest bit: 21 is stored as 10 and reads back as 20.
    const uint32_t time = static_cast<uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    return static_cast<int32_t>(date << 16 | time);
}

int32_t AttributesOf(const std::string& linuxPath, const AnsiString& name, const struct stat& info) {
    int32_t attr = 0;
    if (S_ISDIR(info.st_mode)) attr |= faDirectory;
    if (S_ISREG(info.st_mode)) attr |= faArchive;
    if (::access(linuxPath.c_str(), W_OK) != 0) attr |= faReadOnly;
    if (name.str().starts_with('.')) attr |= faHidden;
    return attr;
}

}  // namespace

bool SearchRecOfEntry(const std::string& linuxPath, const AnsiString& name, TSearchRec& rec) {
    struct stat info;
    // stat describes a link's target. For a dangling link lstat steps in, and the entry is then
    // neither folder nor archive. On failure rec is untouched.
    if (::stat(linuxPath.c_str(), &info) != 0 && ::lstat(linuxPath.c_str(), &info) != 0) return false;
    const uint64_t size = info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0;
    rec.Name = name;
    rec.Attr = AttributesOf(linuxPath, name, info);
    rec.Size = static_cast<int32_t>(std::min<uint64_t>(size, INT32_MAX));
    rec.Time = PackedLocalTime(info.st_mtim.tv_sec);
    rec.FindData = WIN32_FIND_DATAA{};
    rec.FindData.dwFileAttributes = static_cast<DWORD>(rec.Attr);
    rec.FindData.ftLastWriteTime = FileTimeOfUnixTime(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    rec.FindData.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    rec.FindData.nFileSizeLow = static_cast<DWORD>(size);
    // The record was zeroed above, so stopping at MAX_PATH - 1 bytes leaves the closing null in
    // place.
    const size_t length = std::min(name.str().size(), static_cast<size_t>(MAX_PATH - 1));
    std::memcpy(rec.FindData.cFileName, name.c_str(), length);
    return true;
}

int FindFirst(const AnsiString& path, int32_t attr, TSearchRec& rec) {
    FindClose(rec);
    const std::string& text = path.str();
    const size_t cut = text.find_last_of("\\/");
    auto state = std::make_shared<SearchState>();
    // The separator stays on the folder, so "C:\*.wav" searches "C:\" and not "C:".
    const std::string folder = cut == std::string::npos ? std::string() : text.substr(0, cut + 1);
    state->folder = folder.empty() ? "." : winpath::ForOpening(folder);
    state->mask = Lower(cut == std::string::npos ? text : text.substr(cut + 1));
    {
        vFolderReads listing(state->folder);
        while (const char* name = listing.Next()) state->names.emplace_back(name);
        // Asked before Error(), which is nonzero for a missing folder as well.
        if (listing.Missing()) return ERROR_PATH_NOT_FOUND;
        if (listing.Error() != 0) return ERROR_READ_FAULT;
    }
    std::sort(state->names.begin(), state->names.end());
    // Only these four attributes can exclude an entry: attr 0 gives 0x1E, faDirectory gives 0x0E
    // and faAnyFile gives 0. It must be set before the FindNext call below.
    rec.ExcludeAttr = ~attr & (faHidden | faSysFile | faVolumeID | faDirectory);
    rec.FindHandle = std::move(state);
    if (FindNext(rec) == 0) return 0;
    FindClose(rec);
    return ERROR_FILE_NOT_FOUND;
}

int FindNext(TSearchRec& rec) {
    SearchState* state = rec.FindHandle.get();
    if (!state) return ERROR_NO_MORE_FILES;
    while (state->next < state->names.size()) {
        const std::string& diskName = state->names[state->next++];
        const AnsiString name(cp1251::FromUtf8(diskName));
        if (!MaskMatches(state->mask, Lower(name.str()))) continue;
        TSearchRec found;
        // The disk is asked by the unconverted disk name; the converted one serves the mask and
        // the record. Filling a separate record keeps rec at its last entry when this one is
        // passed over or the list ends.
        if (!SearchRecOfEntry(state->folder + "/" + diskName, name, found) || (found.Attr & rec.ExcludeAttr)) continue;
        found.ExcludeAttr = rec.ExcludeAttr;
        // The handle moves into found first, as assigning found to rec would otherwise drop the
        // search.
        found.FindHandle = std::move(rec.FindHandle);
        rec = std::move(found);
        return 0;
    }
    return ERROR_NO_MORE_FILES;
}

void FindClose(TSearchRec& rec) { rec.FindHandle.reset(); }
