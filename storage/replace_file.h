#pragma once
// Saving a whole file so that a write that fails part-way keeps what the file held.
#include "storage/xfile.h"

#include <functional>

// Gives the file the content that `write` writes (from the start of the file it is
// handed; true when every write landed). A disk file that holds something gets it in a
// temporary file beside it (beside the target of a symbolic link), committed to disk and
// renamed over it with the old file's permissions; the file object is then open on the
// new content. A disk file that cannot be opened for writing is left as it is. A memory
// file, or a disk file that holds nothing, is emptied and written in place. true when the
// whole content was written and is in place.
bool ReplaceFileContent(xFile& file, const std::function<bool(xFile& to)>& write);
