#pragma once
// The recycle bin of a Linux desktop: the freedesktop.org trash of the user's home,
// ${XDG_DATA_HOME:-$HOME/.local/share}/Trash, with a "files" folder holding what was
// removed and an "info" folder holding, per entry, where it came from and when.
//
// An entry is moved, never copied: a file on another file system than the trash is
// refused and stays where it is. A symbolic link is moved as the link itself.
#include <string>

namespace trash {

// The trash folder named by the environment now; empty when neither variable gives an
// absolute folder.
std::string TrashFolder();

// Moves the file or folder at linuxPath into the trash under a name not yet taken there
// and records its origin. False, with nothing moved and no record left, on any failure.
bool MoveToTrash(const std::string& linuxPath);

}  // namespace trash
