#pragma once
// The folder browsers over the shell's folder dialog, and the question that creates a missing
// folder. Neither browser changes the process's current folder (a plug-in shares it with its
// host); an empty start folder opens on the program's folder.
//
// Threads: the user-interface thread.
#include "controls/forms/browse_folder_args.h"
#include "foundation/qx.h"
#include "platform/vcl/forms/dialogs_folder.h"

// The chosen folder, or empty when cancelled or when the choice names no existing folder; a
// choice whose path does not fit MAX_PATH - 1 characters is refused with a "Stop" box.
// callback replaces the built-in one (which selects the start folder and shows the selected
// path as status text) and gets the start folder as its data. The flag is not used.
AnsiString BrowseForDirectory(const AnsiString& title, const AnsiString& startFolder, BFFCALLBACK callback,
                              bool unused);

// As BrowseForDirectory, with args->Panel (when set) shown in the dialog under the folder tree:
// the dialog is placed at (X, Y), or at the mouse cursor when X is -1, and made the panel's
// height and 5 pixels taller. The panel is handed back to its own parent, as hidden as it was,
// when the dialog closes.
AnsiString BrowseForDirectoryExt(BRSTRUCT* args);

// true when the folder of path exists or the user, asked, chose not to create it; false when
// creating it failed (after saying so).
bool AskCreateFolder(const qx& path);
