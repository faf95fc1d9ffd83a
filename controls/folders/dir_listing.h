#pragma once
// Folder listings into lists of entry records: every entry of a folder with files filtered by
// masks (folders first), or the entries of one attribute set; and the check that a file name
// holds no character the preset and language files refuse.
//
// Threads: the caller's.
#include <cstdint>
#include <functional>

#include "foundation/named_object.h"
#include "foundation/obj_list.h"
#include "foundation/qx.h"
#include "platform/vcl/core/ansi_string.h"

struct TSearchRec;

// One directory entry: the name is the entry's name without the folder, id the packed local
// date and time of its last write.
class vFileRecord : public vNamedObject {
public:
    vFileRecord() { vFileRecord::Clear(); }
    void Clear() override;
    virtual void SetName(const qx& text) { name = text.ToAnsiString(); }

    int32_t Size = 0;         // bytes (low 32 bits)
    uint16_t Attributes = 0;  // 0x10 folder, 0x01 read-only, 0x20 archive ...
    double Date = 0;          // the packed time as a date-time value
    double WriteTime = 0;     // the last write in local time, with milliseconds
};

// An entry with its search key, the name in ASCII lower case.
class vFileRec : public vFileRecord {
public:
    vFileRec() = default;
    // A search key without the other data.
    explicit vFileRec(const AnsiString& key);
    vFileRec(const vFileRec& other) = default;
    vFileRec& operator=(const vFileRec& other) = default;
    void SetName(const qx& text) override;
    // The entry's data, from a search result.
    void SetFrom(const TSearchRec& found);

    AnsiString LowerName;
};

// Entry lists are searched by their keys.
inline const AnsiString& ListItemName(const vFileRec& item) { return item.LowerName; }

// The folder search behind the listings: every entry that the search of pathWithMask with that
// attribute set reports, in its order. Tests put a fake one in place.
class vDirSearch {
public:
    virtual ~vDirSearch() = default;
    virtual void Search(const AnsiString& pathWithMask, int attributes,
                        const std::function<void(const TSearchRec& found)>& onFound) = 0;
};
// Installs a search for the whole process (null: the file system's); returns the one before.
vDirSearch* SetDirSearch(vDirSearch* search);

// Lists folder (not its subfolders) into list: folders always, at the front in the order found;
// files that match one of the comma-separated masks ("*" any run, "?" one character, case
// counts; "*.*" takes every name) at the tail. "." and ".." are left out, and with skipSpecial
// the names beginning with "#" or "@". Without append the list is emptied first; a folder that
// cannot be read adds nothing.
void FillArrayByDirContent(const AnsiString& folder, const AnsiString& masks, FOBJLIST<vFileRec>& list, bool append,
                           bool skipSpecial);

// Lists the entries of pathWithMask whose attributes are attributes (0: archive), optionally
// with read-only and archive added, in the order found, at the tail of list.
void FillArrayByDirAttr(const AnsiString& pathWithMask, FOBJLIST<vFileRec>& list, int attributes, bool skipSpecial,
                        bool append);

// The name and extension of path hold none of the characters "'", '"' and ":".
bool IsValidFileName(const qx& path);
