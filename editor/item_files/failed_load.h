#pragma once
// Files the editor could not read, told in a "Stop" box naming the file.
#include "instruments/samples/sample_reads.h"
#include "platform/vcl/core/ansi_string.h"

struct vFilesDelete;

// A file the user chose or dropped gave nothing to load.
void ReportFailedLoad(const AnsiString& fileName);
// The wave data of a library file could not be read whole, for the reason the read gave:
// the file did not open as a wave, it ended early (it became shorter while it was read), it
// changed on disk since the wave was read, the disk did not give it in time (another read of it
// was under way and did not end), or a read failed (kFailed, with the system's error number).
void ReportFailedRead(const AnsiString& fileName,
                      vSampleReads::vWholeRead outcome = vSampleReads::vWholeRead::kNotRead, int error = 0);
// The box's text: "Error reading :", the file, and the reason.
AnsiString FailedReadText(const AnsiString& fileName, vSampleReads::vWholeRead outcome, int error);
// An instrument's files could not all be deleted: the instrument stays where it is with them
// (files that stay would bring it back at the next listing), or, where they all left its folder
// but some could not be deleted, it is gone and the box names where those stay.
void ReportFailedDelete(const vFilesDelete& failure);
