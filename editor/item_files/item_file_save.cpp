#include "item_file_save.h"

#include "storage/files/replace_file.h"
#include "storage/system/message_boxes.h"

void ReportFailedSave(const AnsiString& fileName) { StopMessage("Error saving :" + fileName, "Stop"); }

bool SaveItemFile(const AnsiString& fileName, const std::function<bool(xFile& to)>& write) {
    if (SaveWholeFile(fileName, write)) return true;
    ReportFailedSave(fileName);
    return false;
}
