#pragma once
// The program's working folder, the temporary folder and the free space of the drive it
// works on, with the warnings the user gets when a folder cannot be chosen or the drive
// is nearly full; and TUniCopier, a list of files removed together into the recycle bin.
//
// Threads: the caller's; the checks may show a modal message box. The current folder is
// the process's, shared by every thread.
#include "foundation/fobject.h"
#include "foundation/obj_list.h"
#include "platform/vcl/core/ansi_string.h"

#include <cstdint>

class DiskInfoHolder {
public:
    // Below this many free bytes the user is warned.
    static constexpr uint64_t kLowSpaceBytes = 2000000;
    // freeSpace when the drive cannot be queried.
    static constexpr uint64_t kUnknownSpace = ~uint64_t{0};

    // The "TEMP" variable (at most 260 characters), or "c:\temp" when it is unset or empty.
    AnsiString GetTempDir();
    // Returns to programDir and then moves to folder (a relative one taken from there);
    // false, after telling the user which folder failed, when either move fails.
    bool SetCurDir(AnsiString& folder);
    // Records the current folder, the temporary folder and the free space; false, after
    // warning the user, when the drive is nearly full.
    bool FillProgramWorkDir();
    // The warning step of FillProgramWorkDir over the recorded freeSpace.
    bool CheckFreeSpace();

    AnsiString programDir;
    AnsiString tempDir;
    uint64_t freeSpace = 0;
};

// The unit's one instance; nothing fills it until a caller runs FillProgramWorkDir.
extern DiskInfoHolder diskInfoHolder;

// Item names are full file paths.
class TUniCopier : public FOBJLIST<FOBJECT> {
public:
    // Moves every listed file to the recycle bin in one operation; true when all went.
    // A list with an empty name, or a name holding a zero byte, is refused whole.
    bool MoveAllToBasket();
};
