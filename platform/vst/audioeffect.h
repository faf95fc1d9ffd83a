#pragma once
// Base class of a plug-in instance. It owns the effect record the host holds, routes the
// host's dispatcher calls to virtual methods and keeps the values every plug-in has
// (host callback, editor, sample rate, block size, program and parameter counts).
//
// Threads: the process calls and setParameter/getParameter may come from the host's audio
// thread; everything else from its other threads. The trampolines that the effect record
// points at catch every exception: a failing call answers 0 or silence, never unwinds
// into the host.
#include "aeffect.h"

class AEffEditor;

class AudioEffect {
public:
    AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    virtual ~AudioEffect();  // deletes the editor still registered
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    // Maps an opcode to the virtual method below. Non-audio threads, except effProcessEvents.
    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(VstInt32 frames) { blockSize = frames; }

    // Audio thread: must not allocate, lock or touch files.
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;
    // Deprecated accumulating call; adds nothing unless overridden.
    virtual void process(float** inputs, float** outputs, VstInt32 sampleFrames);
    virtual void setParameter(VstInt32 index, float value);
    virtual float getParameter(VstInt32 index);

    virtual VstInt32 getProgram() { return curProgram; }
    virtual void setProgram(VstInt32 program) { curProgram = program; }
    virtual void setProgramName(char* name);
    // Text getters write a zero-terminated text; the dispatcher cuts it to the host's buffer.
    virtual void getProgramName(char* name);
    virtual void getParameterLabel(VstInt32 index, char* label);
    virtual void getParameterDisplay(VstInt32 index, char* text);
    virtual void getParameterName(VstInt32 index, char* text);
    // Chunks: the data stays owned by the plug-in until the next chunk call.
    virtual VstInt32 getChunk(void** data, bool isPreset = false);
    virtual VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset = false);

    AEffect* getAeffect() { return &cEffect; }
    // Registers the editor (owned from then on) and sets or clears the has-editor flag.
    void setEditor(AEffEditor* newEditor);
    AEffEditor* getEditor() const { return editor; }
    float getSampleRate() const { return sampleRate; }
    VstInt32 getBlockSize() const { return blockSize; }

    // The shape the host reads from the effect record.
    void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
    void setNumInputs(VstInt32 count) { cEffect.numInputs = count; }
    void setNumOutputs(VstInt32 count) { cEffect.numOutputs = count; }
    void setInitialDelay(VstInt32 samples) { cEffect.initialDelay = samples; }
    void canProcessReplacing(bool state = true) { setFlag(effFlagsCanReplacing, state); }
    void programsAreChunks(bool state = true) { setFlag(effFlagsProgramChunks, state); }
    void hasVu(bool state = true) { setFlag(effFlagsHasVu, state); }
    void canMono(bool state = true) { setFlag(effFlagsCanMono, state); }

    // Host calls; 0 when there is no host callback.
    VstInt32 getMasterVersion();
    VstInt32 getCurrentUniqueId();

    // Value texts of at most maxLen characters plus the terminating zero, independent of
    // the process locale. dB2string writes "-oo" for a gain of 0 or less.
    static void float2string(float value, char* text, VstInt32 maxLen);
    static void dB2string(float value, char* text, VstInt32 maxLen);

protected:
    VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);
    void setFlag(VstInt32 flag, bool state);

    audioMasterCallback audioMaster;
    AEffEditor* editor = nullptr;
    float sampleRate = 44100.0f;
    VstInt32 blockSize = 1024;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 curProgram = 0;
    AEffect cEffect{};
};
