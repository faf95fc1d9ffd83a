#pragma once
// Folder and path services: creating a folder path level by level, deleting the matching
// content of a folder tree, walking a folder tree with callbacks, testing paths, and the
// temporary and special folders.
//
// Paths are the system's texts: "\" and "/" both separate, and names reach the disk
// through the path layer (platform/text/paths.h), so a differently cased name finds its
// file. A walk builds each entry's path as the folder exactly as the caller gave it, the
// separator ("/" when the folder is written with "/" only, else "\"), and the name.
#include "foundation/obj_list.h"
#include "foundation/qx.h"
#include "platform/vcl/core/ansi_string.h"
#include "platform/vcl/files_and_dates/search_rec.h"
#include "platform/vcl/core/wide_string.h"
#include "platform/win/files/find_data.h"

#include <functional>
#include <vector>

// Callbacks of the walks; an empty folder callback is "not set".
using FileFoundCallback = std::function<void(const AnsiString& path, TSearchRec* found)>;
using DirFoundCallback = std::function<void(const AnsiString& path, bool& skip)>;
using WideFileFoundCallback = std::function<void(const WideString& path, _wfinddata_t* found)>;
using WideFile64FoundCallback = std::function<void(const WideString& path, WIN32_FIND_DATAW* found)>;
using WideDirFoundCallback = std::function<void(const WideString& path, bool& stop)>;

struct vSearInfoSet {
    WideFileFoundCallback onFile;
    bool reportDirs = false;
    WideDirFoundCallback onDir;
    bool skipRootFiles = false;
};

struct vSearInfoSet64 {
    WideFile64FoundCallback onFile;
    bool reportDirs = false;
    WideDirFoundCallback onDir;
    bool skipRootFiles = false;
};

// Creates every missing level of the folder path; true when the folder exists afterwards
// (a file in the way gives false). Leading "\" are dropped (the path is then relative to
// the current folder), a leading "/" keeps it absolute; trailing separators are dropped.
// An empty path is false; a drive form such as "C:" counts as present.
bool ForceDirs(const qx& path);
// The same for a wide path; leading separators are kept and one trailing one is dropped.
bool ForceDirsW(const WideString& path);

// Deletes the entries of folder whose names match mask (case ignored, "*.*" matching every
// name); matching subfolders are cleaned the same way and removed when they end up empty.
// With removeFolder the folder itself is removed afterwards when empty, unless nothing
// matched. Symbolic links are deleted as links, never followed; nothing outside the folder
// is touched. A folder that cannot be listed whole (a read of its entries fails) keeps all
// it holds. The system's error number of the first folder that could not be opened or listed,
// or of the first entry that could not be removed (a subfolder left holding entries the mask
// does not match is no failure); 0 when everything matching went, also from a missing folder.
int DirectoryClean(const AnsiString& folder, const AnsiString& mask, bool removeFolder);

// What DeleteFilesTogether did where it could not simply delete every file.
struct vFilesDelete {
    AnsiString folder;      // the folder, as the caller gave it
    int error = 0;          // the system's error number of the first step that failed; 0: none
    bool removed = false;   // every matching file left the folder (deleted, or kept aside)
    int keptAside = 0;      // files that stay in asideFolder: not deleted, or not put back
    AnsiString asideFolder;  // a hidden folder inside the folder, when keptAside > 0
};

// Deletes the files of one folder (not its subfolders) whose names match one of the masks (as
// DirectoryClean matches), all of them or none: each is first moved into a new hidden folder
// inside the folder, which the system refuses for the same reasons as a deletion (a file it
// may not change, a folder it may not write, a read-only disk), and only once every one is
// there are they deleted. A move that fails puts those moved back, so the folder holds all it
// held (removed false); a folder that cannot be listed loses nothing either. A deletion that
// fails once all are aside leaves that file in the hidden folder (removed true). A folder that
// is not there holds nothing to delete.
vFilesDelete DeleteFilesTogether(const AnsiString& folder, const std::vector<AnsiString>& masks);

// Tests: asked with the file's Linux path before each move aside (step 0), move back (1) and
// deletion (2) of DeleteFilesTogether; an error number other than 0 fails that step as the
// system would. Any thread; null: none.
using FilesDeleteFaultHook = int (*)(const char* linuxPath, int step);
void SetFilesDeleteFaultHook(FilesDeleteFaultHook hook);

// A folder a walk could not list, as the walk built its path, and the system's error number;
// error 0 when every folder listed.
struct vListFailure {
    AnsiString folder;
    int error = 0;
};

// The walks. A file is reported once, when its name matches a mask of the list (tested in
// list order; an empty list reports no files). The 8-bit walks match names as they are;
// the wide walks lower-case the name first, so upper-case letters in a mask never match.
// A folder that is not there lists nothing. A folder that cannot be listed (its open, other
// than for a missing folder, or a read of its entries fails) has none of its entries
// reported: the 8-bit walks go on past it and return the first such folder, the wide walks
// end there and return false.
//
// The 8-bit walks with skipped given add to it every folder they could not list and every
// entry whose name the code page cannot spell (error EILSEQ, the path showing "?" for what
// it lacks), which they then pass over; without it such an entry is reported with that path.
//
// Every entry, descending into every subfolder. onDir, when set, is called with the path
// of every folder listed (the starting one first) and may skip that folder's subtree.
vListFailure ListDirContent(const AnsiString& folder, FOBJLIST<qx>& masks, const FileFoundCallback& onFile,
                            const DirFoundCallback& onDir, std::vector<vListFailure>* skipped = nullptr);
// The folder itself only; with reportDirs its subfolders are reported too (no mask test).
vListFailure ListDirContentNoDirs(const AnsiString& folder, FOBJLIST<qx>& masks, const FileFoundCallback& onFile,
                                  bool reportDirs, std::vector<vListFailure>* skipped = nullptr);
// Hidden entries (names beginning with ".") are not found. With onDir set the walk
// descends: onDir is called for each subfolder before it is listed, and setting stop ends
// the whole walk with false (as a folder that cannot be listed does). Without onDir it does not descend.
bool ListDirContentExt(const WideString& folder, FOBJLIST<WideString>& masks, const WideFileFoundCallback& onFile,
                       bool reportDirs, const WideDirFoundCallback& onDir);
// As ListDirContentExt, hidden entries included.
bool ListDirContentExt64(const WideString& folder, FOBJLIST<WideString>& masks,
                         const WideFile64FoundCallback& onFile, bool reportDirs, const WideDirFoundCallback& onDir);
// As ListDirContentExt with the record's settings; with onDir set, isRoot and
// skipRootFiles leave out the files of the starting folder.
bool ListDirContentExt2(const WideString& folder, FOBJLIST<WideString>& masks, vSearInfoSet* set, bool isRoot);
bool ListDirContentExt64_2(const WideString& folder, FOBJLIST<WideString>& masks, vSearInfoSet64* set, bool isRoot);

namespace TolvS {
bool DirExists(const qx& path);
}
bool DirExistsW(const WideString& path);
// A file (not a folder, not hidden) exists at the path.
bool FileExistsW(const WideString& path);
// Without one trailing separator.
WideString ExcludeTrailingBackslashW(const WideString& path);

// The "TEMP" environment variable (a value of 260 bytes or more counts as missing), else
// "TMPDIR", else "/tmp".
AnsiString GetTempDir();

// Shell special-folder numbers this system resolves.
constexpr int CSIDL_DESKTOP = 0x00;
constexpr int CSIDL_PERSONAL = 0x05;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x10;
constexpr int CSIDL_APPDATA = 0x1A;
constexpr int CSIDL_LOCAL_APPDATA = 0x1C;
constexpr int CSIDL_PROFILE = 0x28;
// The freedesktop.org folder standing for a shell special folder; false with path empty
// for a number not listed above or without a home folder.
bool GetSpecialFolderLocation(int folderId, WideString& path);

// Runs an open or a save dialog (the save dialog asks before naming an existing file) and
// returns the name chosen, or the empty text when the dialog is cancelled.
AnsiString FileDlg(bool open, const AnsiString& title, const AnsiString& defaultExt, const AnsiString& filter,
                   const AnsiString& initialDir);
