#pragma once
// Saving a whole file so that a write that fails part-way keeps what the file held
// (platform/win/files/file_replace.h does it on the disk).
#include "xfile.h"

#include <functional>

// Gives the file the content that `write` writes (from the start of the file it is
// handed; true when every write landed). A disk file that holds something gets it in a
// temporary file beside it (beside the target of a symbolic link), committed to disk and
// renamed over it with the old file's permissions; the file object is then open on the
// new content. A disk file that cannot be opened for writing is left as it is. A memory
// file, or a disk file that holds nothing, is emptied, written in place and flushed. true
// when the whole content was written and is in place: a write-out of the file that failed
// (its WriteError, also one the writer's own Flush met) makes it false, with errno its reason.
bool ReplaceFileContent(xFile& file, const std::function<bool(xFile& to)>& write);

// Saves the disk file of that name, missing or not, the same way: `write` writes the
// whole content into the new, empty file it is handed. true when it is in place; when not,
// errno holds the system's reason (the first step that failed).
bool SaveWholeFile(const AnsiString& name, const std::function<bool(xFile& to)>& write);

// The same for writers that open what they write by name: `write` gets the name of a
// new, empty temporary file beside the file and writes the whole content there.
bool SaveWholeFileByName(const AnsiString& name, const std::function<bool(const AnsiString& temporary)>& write);
