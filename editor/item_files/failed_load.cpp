#include "failed_load.h"

#include "storage/system/message_boxes.h"

void ReportFailedLoad(const AnsiString& fileName) { StopMessage("Error loading :" + fileName, "Stop"); }

void ReportFailedRead(const AnsiString& fileName) { StopMessage("Error reading :" + fileName, "Stop"); }
