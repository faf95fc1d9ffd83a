/*
 * Runs a whole-file save through the caller's writer and, when it fails, shows the system's reason
 * in a box.
 */
#include "item_file_save.h"

#include <cerrno>
#include <cstring>

#include "storage/files/replace_file.h"
#include "storage/system/message_boxes.h"

AnsiString FailedSaveText(const AnsiString& fileName, int error) {
    const AnsiString reason = error != 0 ? "\nThe system could not save it: " + AnsiString(std::strerror(error)) + "." : "";
    return "Error saving :" + fileName + reason;
}

void ReportFailedSave(const AnsiString& fileName, int error) { StopMessage(FailedSaveText(fileName, error), "Stop"); }

bool SaveItemFile(const AnsiString& fileName, const std::function<bool(xFile& to)>& write) {
    if (SaveWholeFile(fileName, write)) return true;
    // errno is read straight after the failed save, before another call can change it.
    ReportFailedSave(fileName, errno);
    return false;
}
