#include "failed_load.h"

#include "storage/system/message_boxes.h"

void ReportFailedLoad(const AnsiString& fileName) { StopMessage("Error loading :" + fileName, "Stop"); }

void ReportFailedRead(const AnsiString& fileName, bool timedOut) {
    const AnsiString reason = timedOut ? AnsiString("\nThe disk did not give the wave data in time.") : AnsiString();
    StopMessage("Error reading :" + fileName + reason, "Stop");
}
