#pragma once
// Saving one item file from the editor: a save that does not land says so in a "Stop" box
// naming the file; the file that stood there stays whole (storage/files/replace_file.h).
#include <functional>

#include "platform/vcl/core/ansi_string.h"

class xFile;

// "Error saving :" and the file, with the system's reason when its error number is given.
AnsiString FailedSaveText(const AnsiString& fileName, int error);
// Tells the user that `fileName` could not be saved, and why when the system's error number
// is given.
void ReportFailedSave(const AnsiString& fileName, int error = 0);
// `write` writes the whole item into the new file it is handed; true when the file holds it.
bool SaveItemFile(const AnsiString& fileName, const std::function<bool(xFile& to)>& write);
