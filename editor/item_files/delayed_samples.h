#pragma once
// Wave data still on disk (a library folder's, not read yet) read before the editor writes a
// sample out, through the instance whose library folder holds it, so that what is written
// holds the whole wave; and the one question every road asks before it writes a wave to a
// file, puts it on the clipboard or removes the file it came from: whether the wave holds its
// file's whole present content. A wave that does not is named in a "Stop" box with why; the
// caller then writes nothing. While a wave is read the editor's windows keep painting (input
// waits for the next idle pass), and notes played meanwhile start their own reads.
#include "instruments/samples/sample_reads.h"
#include "platform/vcl/core/ansi_string.h"

class vInstr;
class vSample;
class vSampler;

// While one lives, the whole-wave reads the calling thread makes by any road (a library save,
// the load of an instrument's waves) keep the editor's windows painting between their pieces,
// input waiting for the next idle pass, and let notes played meanwhile start their reads.
class vReadsKeepPainting {
public:
    vReadsKeepPainting();

private:
    vSampleReads::vBetweenPieces between_;
};

// True when the sample holds its data now, or has none that a file could give; its data is
// read whole first where only its file holds it.
bool ReadDelayedSample(vSampler& sampler, vInstr& instr, vSample& sample);
// The same for every sample of the instrument; false at the first that cannot be read.
bool ReadDelayedSamples(vSampler& sampler, vInstr& instr);

// True when the wave holds its file's whole present content (its data read whole first where
// only the file holds it), or names no file, or an edit emptied it of frames that did. Else it
// ended early, a read of it failed, or the file changed on disk since the wave was read: the
// "Error reading" box names the file and why.
bool HoldsItsFile(vSampler& sampler, vInstr& instr, vSample& sample);
// The same for every sample of the instrument; false at the first that does not.
bool HoldTheirFiles(vSampler& sampler, vInstr& instr);
// The same for every wave of the libraries the instance works on (its own, and the one it
// plays); with unreadToo false, a wave never read (its data only on disk, no read of it
// failed) is passed over and stays unread.
bool LibraryHoldsItsFiles(vSampler& sampler, bool unreadToo);

// Before the wave, or the instrument with its waves, is written to `target`, a file the user
// named: true when each wave holds its file whole. A wave that does not is never written over
// its own file, nor when it holds no data (the "Error reading" box names the file and why);
// to another file only when the user answers Yes to a box that names the wave's file and why.
bool MayWriteWaveTo(vSampler& sampler, vInstr& instr, vSample& sample, const AnsiString& target);
bool MayWriteInstrTo(vSampler& sampler, vInstr& instr, const AnsiString& target);
// Whether `path` names the wave's own file, however spelt.
bool IsItsFile(vSampler& sampler, vInstr& instr, const vSample& sample, const AnsiString& path);
