#pragma once
// Instrument lists: a list (vObjLib) of named groups (vObjGroup) of entries (vLibObjRec), kept
// in a plain text file. For every group the file holds the line <GRP name="..."> , one line per
// entry with six fields joined by "*" (name, info, path, mark, extra, number) and the line
// </GRP>; lines end with LF alone. Texts are Windows-1251 bytes; they become file names only at
// the path layer.
//
// Paths of entries whose files lie under the list's folder are kept relative to it: a "\", then
// the rest of the path with "\" between its parts. The folder keeps its case and is compared as
// the file system compares names, case counting, so a resolved path names the real file; lists
// written elsewhere in lower case still resolve through the path layer's case-insensitive lookup.
//
// A list read from or written to a file remembers what the file held then, so that a list
// edited elsewhere meanwhile (another editor on the same file) is not written over unseen, and
// whether the file could be read at all, so that a list that never showed it does not lose it.
//
// Threads: the caller's (the editor's user-interface thread).
#include <cstdint>
#include <string>

#include "foundation/named_object.h"
#include "foundation/obj_list.h"

class vObjLib;

// One entry: its name is the display name.
class vLibObjRec : public vNamedObject {
public:
    AnsiString Mark;
    AnsiString Info;
    AnsiString Path;   // list-relative ("\..."), absolute, or a converter bank reference
    AnsiString Extra;  // kept through reading and writing
    int32_t Number = 1;
};

// A group: its name is shown in the group grid.
class vObjGroup : public vNamedObject {
public:
    explicit vObjGroup(vObjLib* owner) : Owner(owner) {}

    // A new entry with these texts at the owner's InsertPos (after the entry at InsertPos - 1,
    // after the first entry for 0, appended when outside 0 .. entry count); a path under the
    // owner's folder is stored relative to it.
    vLibObjRec* AddFile(const AnsiString& name, const AnsiString& path, const AnsiString& info,
                        const AnsiString& mark);
    // The full path of an entry path: relative ones joined to the owner's folder, others as
    // they are.
    AnsiString ResolvePath(const AnsiString& path) const;
    // The position of that very entry in Items; -1 when it is not there.
    int IndexOf(const vLibObjRec* entry) const;
    int Count() const { return Items.count; }
    vLibObjRec* At(int index) { return Items[index]; }

    vObjLib* Owner;
    int32_t SelRow = -1;  // remembered entry row (index among the entries shown)
    int32_t TopRow = -1;  // remembered top row of the entry grid
    AnsiString SelPath;   // path of the remembered entry
    FOBJLIST<vLibObjRec> Items;
};

class vObjLib : public vNamedObject {
public:
    // Masks and search emptied, every group deleted, none current; Modified set.
    void Clear() override;
    // Nothing when the file does not exist; else FileName and Folder from the name, and the
    // file's text read by LoadFrom (a file that cannot be read as an empty text, FileUnread set).
    void LoadFromFile(const AnsiString& fileName, bool append);
    // Reads list text; without append the list is cleared first. Malformed lines are skipped;
    // Modified is cleared at the end. false when memory ran out (what was read stays).
    bool LoadFrom(const AnsiString& text, bool append);
    // The list's text as written to its file.
    AnsiString SaveToText() const;
    // Writes the list as fileName: beside the old file, then renamed over it, so a failed write
    // leaves the old file whole. The old file is also kept as fileName + ".bak" (where that can
    // be made) until the new one reads back equal; a backup a failed save of this file left
    // stays as it is until a save succeeds, and the backup of a file that could not be read
    // stays after it. FileName and Folder become those of fileName in any case. true, with
    // Modified cleared, when the new file holds the list; false (Modified kept, errno the
    // reason) when the write or the read-back failed.
    bool SaveTo(const AnsiString& fileName);
    // Whether FileName now holds other bytes than the list last read from it or wrote to it
    // (also a file it could not read that reads now): another editor or program wrote it since.
    // A file that is missing or cannot be read counts as unchanged. FileLooksChanged only
    // compares its size and time with those seen then: cheap enough for every idle pass.
    bool FileChanged();
    bool FileLooksChanged() const;
    // The entry filter: SearchText in the lower-case name or the mark, else every non-empty
    // mask against the lower-case name, the mark as stored and the lower-case info.
    bool Matches(const vLibObjRec& entry) const;
    // Makes current the first group bearing the name of the group at index; false outside.
    bool SelectGroup(int index);
    bool SelectGroupByName(const AnsiString& groupName);
    // The first group of that name (case counts); null when none.
    vObjGroup* FindGroup(const AnsiString& groupName);
    // The first of base + "1", base + "2" ... that no group bears.
    AnsiString MakeGroupName(const AnsiString& base) const;
    // The first name pattern gives for 1, 2, 3 ... that no group bears; empty when the pattern
    // does not hold exactly one integer conversion or every number is taken.
    AnsiString UniqueGroupName(const AnsiString& pattern) const;
    // Appends a new group of that name.
    vObjGroup* AddGroup(const AnsiString& groupName);
    int GroupIndex(const vObjGroup* group) const;
    // FileName, and Folder as its folder part with the separator.
    void SetFileName(const AnsiString& fileName);
    // Whether the list file gives the text back whole: it parts an entry's fields at "*" and
    // its lines at LF, and ends a group's name at its first double quote (an empty name
    // makes no group).
    static bool FitsEntryField(const AnsiString& text);
    // The text made to read back whole as an entry's field: "*" and line breaks become "_",
    // and a field that starts its line loses the "<" that would make it a group's closing line.
    static std::string FittedEntryField(std::string text, bool startsLine);
    static bool FitsGroupName(const AnsiString& name);

    FOBJLIST<vObjGroup> Groups;
    AnsiString NameMask, MarkMask, InfoMask;  // lower case; empty: no condition
    AnsiString SearchText;                    // lower case; when set it replaces the masks
    AnsiString FileName;                      // empty for an unnamed list
    AnsiString Folder;                        // FileName's folder, ending with its separator
    bool Modified = false;
    // FileName names a file that could not be read (the list shows none of it) and that no
    // save has replaced since.
    bool FileUnread = false;
    vObjGroup* Current = nullptr;
    // Where AddFile inserts new entries (set by the list's browser); -1 appends.
    int32_t InsertPos = -1;

private:
    // What FileName held when the list last read it or wrote it, with its size and time then.
    void NoteFile(std::string bytes, int64_t size, int64_t time);
    std::string fileText_;
    int64_t fileSize_ = -1;
    int64_t fileTime_ = 0;
    // A save of FileName failed after moving the old file to its backup: the backup stays.
    bool backupHeld_ = false;
};
