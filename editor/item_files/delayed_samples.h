#pragma once
// Wave data still on disk (a library folder's, not read yet) read before the editor writes a
// sample out, through the instance whose library folder holds it, so that what is written
// holds the whole wave. A read that fails says so in a "Stop" box naming the file; the
// caller then writes nothing. While a wave is read the editor's windows keep painting (input
// waits for the next idle pass), and notes played meanwhile start their own reads.
class vInstr;
class vSample;
class vSampler;

// True when the sample holds its data now, or has none that a file could give.
bool ReadDelayedSample(vSampler& sampler, vInstr& instr, vSample& sample);
// The same for every sample of the instrument; false at the first that cannot be read.
bool ReadDelayedSamples(vSampler& sampler, vInstr& instr);
