#pragma once
// The 2.x extension of the plug-in base: events, names, can-do answers, pin and parameter
// properties, and the host calls that came with them (time information, idle, window size).
#include "aeffectx.h"
#include "audioeffect.h"

#include <cstddef>

class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    // Tells the host that a synth wants MIDI events.
    void resume() override;

    // Audio thread, just before processReplacing; the events are valid only during the call.
    virtual VstInt32 processEvents(VstEvents* events);

    virtual bool canParameterBeAutomated(VstInt32 index);
    // `text` null asks whether the plug-in can convert at all.
    virtual bool string2parameter(VstInt32 index, char* text);
    virtual bool getParameterProperties(VstInt32 index, VstParameterProperties* properties);
    virtual bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text);
    virtual bool getInputProperties(VstInt32 index, VstPinProperties* properties);
    virtual bool getOutputProperties(VstInt32 index, VstPinProperties* properties);
    // Synth when the synth flag is set, unknown otherwise.
    virtual VstPlugCategory getPlugCategory();
    virtual bool setBypass(bool onOff);
    virtual bool getEffectName(char* name);
    virtual bool getVendorString(char* text);
    virtual bool getProductString(char* text);
    // The plug-in's last problem, for the host to show (effGetErrorText; the host's buffer
    // holds kErrorTextBytes); false when there is none.
    static constexpr size_t kErrorTextBytes = 256;
    virtual bool getErrorText(char* /*text*/) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    // 1 yes, -1 no, 0 don't know.
    virtual VstInt32 canDo(char* text);
    virtual VstInt32 getVstVersion() { return kVstVersion; }
    virtual bool setViewPosition(VstInt32 x, VstInt32 y);
    // Idle call from the host (effIdle), after needIdle; returns 0.
    virtual VstInt32 fxIdle() { return 0; }
    virtual bool keysRequired() { return false; }

    void isSynth(bool state = true) { setFlag(effFlagsIsSynth, state); }

    // Host calls.
    void wantEvents(VstInt32 filter = 1);
    bool needIdle();
    // The host's time information, with at least the fields of `filter` valid where the host
    // has them; null when the host gives none. Safe on the audio thread.
    VstTimeInfo* getTimeInfo(VstInt32 filter);
    bool sizeWindow(VstInt32 width, VstInt32 height);
};
