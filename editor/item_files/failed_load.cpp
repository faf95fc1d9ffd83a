#include "failed_load.h"

#include "storage/system/message_boxes.h"

void ReportFailedLoad(const AnsiString& fileName) { StopMessage("Error loading :" + fileName, "Stop"); }

void ReportFailedRead(const AnsiString& fileName, vSampleReads::vWholeRead outcome) {
    AnsiString reason;
    if (outcome == vSampleReads::vWholeRead::kTimedOut) reason = "\nThe disk did not give the wave data in time.";
    if (outcome == vSampleReads::vWholeRead::kEndedEarly)
        reason = "\nThe file ended early: the wave keeps the frames it still held.";
    StopMessage("Error reading :" + fileName + reason, "Stop");
}
