#pragma once
// "Save to disk" of an instrument of a folder library: its instrument file and, where they were
// edited, its waves written into its folder. A wave's file is never written over with a wave
// that does not hold the file's whole present content.
class vInstr;
class vSampler;

// A wave whose last read failed is read again first. The instrument is written only when every
// wave that has its data holds its file's whole present content; else the first that does not
// is named with why in a "Stop" box, each time, and nothing is written. A wave still unread
// keeps it unwritten, and nothing is said. A file that could not be written is named. True
// when the instrument was written.
bool SaveInstrToItsFolder(vSampler& sampler, vInstr& instr);
