#pragma once
// vInstrOwner: what the instrument model asks of the plug-in object whose voices play it.
//
// The model is read by the host's audio thread (key map, tables, sample data, zones)
// while the user-interface thread changes it, without a lock. Before the model frees
// something a voice may still be reading (a sample, its wave data, its zones, a profile
// with its curves) it calls its owner here, and the owner ends or detaches the voices
// concerned. Each operation returns only when no voice of the audio thread can still
// reach what is about to go.
//
// Both operations are called on a non-audio thread (the editor, the host's chunk and
// program calls, library loading); never from processEvents or processReplacing. They
// may wait for the audio thread, but must not call back into the model object they were
// given other than to read it.
//
// The owner outlives every instrument that points to it: an owner that destroys its
// libraries does so while these operations still work.
class vInstr;
class vSample;

class vInstrOwner {
public:
    // Ends at once every voice that plays a sample of the instrument, and lets go of
    // anything of the editor that shows one of its curves (vInstr::OwnsCurve). Called
    // before profiles of the instrument are destroyed.
    virtual void StopInstrumentVoices(vInstr* instr) = 0;

    // Every voice that plays the sample is flagged free and its sample pointer cleared;
    // the active voice list is marked for rebuilding. Called before the sample is
    // destroyed, before its wave data is freed or replaced and before a zone of it goes.
    virtual void DetachSampleVoices(vSample* sample) = 0;

protected:
    ~vInstrOwner() = default;
};
