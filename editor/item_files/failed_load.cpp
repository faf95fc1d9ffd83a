/*
 * Turns failed loads, reads and deletes into the texts of "Stop" boxes. The read text is built
 * apart from its box, so it can be had without showing one; the load and delete texts are put
 * together where they are shown.
 */
#include "failed_load.h"

#include "storage/files/file_system.h"
#include "storage/system/message_boxes.h"

#include <cstring>
#include <string>

void ReportFailedLoad(const AnsiString& fileName) { StopMessage("Error loading :" + fileName, "Stop"); }

AnsiString FailedReadText(const AnsiString& fileName, vSampleReads::vWholeRead outcome, int error) {
    // Stays empty for an outcome none of the tests below names, such as kNotRead, so the text then
    // ends after the file name.
    AnsiString reason;
    if (outcome == vSampleReads::vWholeRead::kTimedOut) reason = "\nThe disk did not give the wave data in time.";
    if (outcome == vSampleReads::vWholeRead::kEndedEarly)
        reason = "\nThe file ended early: the wave keeps the frames it still held.";
    if (outcome == vSampleReads::vWholeRead::kChanged)
        reason = "\nThe file changed on disk since the wave was read: the wave does not hold what the file holds now.";
    // Only this outcome uses `error`; for the others its value does not matter.
    if (outcome == vSampleReads::vWholeRead::kFailed)
        reason = "\nThe system could not read the file: " + AnsiString(std::strerror(error)) + ".";
    return "Error reading :" + fileName + reason;
}

void ReportFailedRead(const AnsiString& fileName, vSampleReads::vWholeRead outcome, int error) {
    StopMessage(FailedReadText(fileName, outcome, error), "Stop");
}

void ReportFailedDelete(const vFilesDelete& failure) {
    const AnsiString reason = AnsiString(std::strerror(failure.error)) + ".";
    const AnsiString kept = AnsiString(std::to_string(failure.keptAside).c_str()) + " of its files ";
    AnsiString what;
    // `removed` is tested first because files can be kept aside in both cases, and only it tells
    // "2 of its files could not be deleted" from "2 of its files could not be put back".
    if (failure.removed)
        what = "The instrument is deleted, but " + kept + "could not be and stay in " + failure.asideFolder + ": ";
    else if (failure.keptAside > 0)
        what = "The instrument stays, but " + kept + "could not be put back from " + failure.asideFolder + ": ";
    else
        what = "The instrument stays, as its files could not be deleted: ";
    StopMessage("Error deleting :" + failure.folder + "\n" + what + reason, "Stop");
}
