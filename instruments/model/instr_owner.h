#pragma once
// vInstrOwner: what the instrument model asks of the plug-in object whose voices play it.
//
// The model is read by the audio threads of every instance that can reach it (the key map,
// tables, sample data, zones, curves) while other threads change it, without a lock. The
// model first unpublishes what it will free or replace, then calls its owner here; the
// owner has every instance end, at the start of its next audio call, the voices that hold
// it, and returns once no audio call under way can still reach it (audio_readers.h).
//
// Both operations are called on a non-audio thread (the editor, the host's chunk and
// program calls, library loading); never from processEvents or processReplacing. They
// may wait for the audio threads, but must not call back into the model object they were
// given other than to read it.
//
// The owner outlives every instrument that points to it: an owner that destroys its
// libraries does so while these operations still work.
class vInstr;
class vSample;

class vInstrOwner {
public:
    // Ends every voice that plays a sample of the instrument. Called before profiles or
    // samples of the instrument are destroyed or replaced.
    virtual void StopInstrumentVoices(vInstr* instr) = 0;

    // Ends every voice that plays the sample. Called before the sample is destroyed,
    // before its wave data is freed or replaced and before a zone of it goes.
    virtual void DetachSampleVoices(vSample* sample) = 0;

protected:
    ~vInstrOwner() = default;
};
