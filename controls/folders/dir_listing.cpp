/*
 * Turns directory search results into vFileRec entries. Both fill functions pass a callback to the
 * current search object, which reports entries one at a time; the callback filters each, builds a
 * record through SetFrom and links it into the caller's list. The search object is process-wide
 * state that SetDirSearch swaps, so a replacement affects every later listing. The file name check
 * at the end stands apart from this.
 */
#include "dir_listing.h"

#include <ctime>

#include "platform/vcl/files_and_dates/date_time.h"
#include "platform/vcl/files_and_dates/find_files.h"
#include "platform/vcl/core/sys_utils.h"
#include "storage/texts/vformat.h"
#include "storage/files/wildcards.h"

namespace {

// AnsiString counts characters from 1, and the empty test must come first because name[1] needs a
// character.
bool IsSpecialName(const AnsiString& name) { return !name.IsEmpty() && (name[1] == '#' || name[1] == '@'); }

bool IsDotName(const AnsiString& name) { return name == "." || name == ".."; }

// The local date and time of a file time (UTC), with milliseconds; 0 when it cannot be had.
double LocalDateTime(const FILETIME& time) {
    const uint64_t ticks = FileTimeTicks(time);
    constexpr uint64_t kTicksTo1970 = 116444736000000000ULL;
    // The ticks are unsigned, so an earlier time would wrap to a huge value in the subtraction
    // below.
    if (ticks < kTicksTo1970) return 0;
    const time_t seconds = static_cast<time_t>((ticks - kTicksTo1970) / 10000000ULL);
    // The 1970 offset is a whole number of seconds, so the milliseconds can be taken from the full
    // tick count.
    const int ms = static_cast<int>((ticks / 10000ULL) % 1000ULL);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return 0;
    try {
        // tm_year counts from 1900 and tm_mon from 0. A leap second of 60 is lowered to 59 so that
        // it can be encoded.
        return EncodeDate(static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
                          static_cast<uint16_t>(local.tm_mday)) +
               EncodeTime(static_cast<uint16_t>(local.tm_hour), static_cast<uint16_t>(local.tm_min),
                          static_cast<uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec), static_cast<uint16_t>(ms));
    } catch (const EConvertError&) {
        return 0;
    }
}

bool MatchesAny(const AnsiString& name, FOBJLIST<qx>& masks) {
    for (qx* mask = masks.First(); mask; mask = masks.Next()) {
        const AnsiString m = mask->ToAnsiString();
        // "*.*" is tested apart because as a plain wildcard it would demand a dot and miss a name
        // such as "README". An empty mask list matches nothing.
        if (m == "*.*" || WildcardMatchText(name, m, '*', '?')) return true;
    }
    return false;
}

class FileSystemSearch : public vDirSearch {
public:
    void Search(const AnsiString& pathWithMask, int attributes,
                const std::function<void(const TSearchRec& found)>& onFound) override {
        TSearchRec found;
        if (FindFirst(pathWithMask, attributes, found) != 0) return;
        // FindFirst has already filled found with the first entry, so it is reported before
        // FindNext is called.
        do onFound(found);
        while (FindNext(found) == 0);
        FindClose(found);
    }
};

FileSystemSearch fileSystemSearch;
vDirSearch* currentSearch = &fileSystemSearch;

}  // namespace

vDirSearch* SetDirSearch(vDirSearch* search) {
    vDirSearch* previous = currentSearch;
    currentSearch = search ? search : &fileSystemSearch;
    // Null stands for the built-in search, so handing the returned value back to SetDirSearch
    // restores the earlier state in either case.
    return previous == &fileSystemSearch ? nullptr : previous;
}

void vFileRecord::Clear() {
    Size = 0;
    Attributes = 0;
    Date = 0;
    WriteTime = 0;
}

// The key is stored as given; the caller must lower-case it for it to match keys made by SetName.
vFileRec::vFileRec(const AnsiString& key) : LowerName(key) {}

void vFileRec::SetName(const qx& text) {
    vFileRecord::SetName(text);
    LowerName = LowerCase(name);
}

void vFileRec::SetFrom(const TSearchRec& found) {
    SetName(qx(found.Name));
    id = found.Time;
    Size = found.Size;
    Attributes = static_cast<uint16_t>(found.Attr & 0xFFFF);
    // A packed time that cannot be converted leaves Date at 0 and keeps the entry.
    try {
        Date = FileDateToDateTime(found.Time);
    } catch (const EConvertError&) {
        Date = 0;
    }
    WriteTime = LocalDateTime(found.FindData.ftLastWriteTime);
}

void FillArrayByDirContent(const AnsiString& folder, const AnsiString& masks, FOBJLIST<vFileRec>& list, bool append,
                           bool skipSpecial) {
    if (!append) list.DeleteAll();
    FOBJLIST<qx> maskList;
    qx(masks).SplitByString(maskList, ",", true, true);
    // Marks the end of the folders added by this call. Finding file a, folder D1, file b, folder
    // D2 gives D1, D2, a, b. With append, the new folders also go ahead of the entries already in
    // the list.
    FLISTOBJECT<vFileRec>* lastFolder = nullptr;
    bool anyFolder = false;
    currentSearch->Search(folder + "\\*.*", faAnyFile, [&](const TSearchRec& found) {
        if (IsDotName(found.Name) || (skipSpecial && IsSpecialName(found.Name))) return;
        if (found.Attr & faDirectory) {
            auto* entry = new vFileRec;
            entry->SetFrom(found);
            if (!anyFolder) {
                list.AddFirst(entry);
                lastFolder = list.head;
                anyFolder = true;
            } else {
                list.AddAfter(entry, lastFolder);
                lastFolder = lastFolder->next;
            }
        } else if (MatchesAny(found.Name, maskList)) {
            auto* entry = new vFileRec;
            entry->SetFrom(found);
            list.Append(entry);
        }
    });
}

void FillArrayByDirAttr(const AnsiString& pathWithMask, FOBJLIST<vFileRec>& list, int attributes, bool skipSpecial,
                        bool append) {
    if (!append) list.DeleteAll();
    if (attributes == 0) attributes = faArchive;
    currentSearch->Search(pathWithMask, attributes, [&](const TSearchRec& found) {
        if (IsDotName(found.Name) || (skipSpecial && IsSpecialName(found.Name))) return;
        const int a = found.Attr;
        // The comparison is exact, not a bit test. For archive (0x20) it accepts 0x20 and 0x21; an
        // entry with a further bit, such as hidden, is dropped.
        if (a != attributes && a != (attributes | faReadOnly) && a != (attributes | faArchive) &&
            a != (attributes | faReadOnly | faArchive))
            return;
        auto* entry = new vFileRec;
        entry->SetFrom(found);
        list.Append(entry);
    });
}

bool IsValidFileName(const qx& path) {
    const AnsiString text = path.ToAnsiString();
    const AnsiString name = GetFilePathPart(text, 1) + "." + GetFilePathPart(text, 2);
    for (int i = 1; i <= name.Length(); ++i)
        if (name[i] == '\'' || name[i] == '"' || name[i] == ':') return false;
    return true;
}
