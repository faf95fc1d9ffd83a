#pragma once
// Wave data still on disk (a library folder's, not read yet) read before the editor writes a
// sample out, through the instance whose library folder holds it, so that what is written
// holds the whole wave. A read that fails says so in a "Stop" box naming the file; the
// caller then writes nothing. While a wave is read the editor's windows keep painting (input
// waits for the next idle pass), and notes played meanwhile start their own reads.
#include "instruments/samples/sample_reads.h"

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

// True when the sample holds its data now, or has none that a file could give.
bool ReadDelayedSample(vSampler& sampler, vInstr& instr, vSample& sample);
// The same for every sample of the instrument; false at the first that cannot be read.
bool ReadDelayedSamples(vSampler& sampler, vInstr& instr);
