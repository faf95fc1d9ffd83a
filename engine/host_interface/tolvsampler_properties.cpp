// What the host asks about the plug-in's shape: its outputs, its name, what it can do.
#include "tolvsampler.h"
#include "engine/library/unread_waves.h"
#include "platform/vst/vst_text.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kCanDo[] = {"receiveVstEvents", "receiveVstMidiEvent", "receiveVstTimeInfo",
                                  "LiveWithoutToolbar"};

}  // namespace

bool vSampler::getOutputProperties(VstInt32 index, VstPinProperties* properties) {
    if (index < 0 || index >= kOutputCount) return false;
    std::snprintf(properties->label, sizeof properties->label, "Out%1d", index / 2 + 1);
    properties->flags = kVstPinIsActive | kVstPinIsStereo;
    properties->arrangementType = 0;
    return true;
}

bool vSampler::getEffectName(char* name) {
    std::strcpy(name, "Brovanta");
    return true;
}

bool vSampler::getErrorText(char* text) {
    // A library that did not load, else the waves of the one that did whose reads failed.
    const AnsiString problem = statusText.IsEmpty() ? UnreadWaves(*this, kErrorTextBytes) : statusText.ToAnsiString();
    if (problem.IsEmpty()) return false;
    vst::copyText(text, problem.c_str(), kErrorTextBytes);
    return true;
}

VstInt32 vSampler::canDo(char* text) {
    for (const char* known : kCanDo)
        if (std::strcmp(text, known) == 0) return 1;
    return 0;
}

bool vSampler::setViewPosition(VstInt32, VstInt32) { return true; }

bool vSampler::keysRequired() { return true; }
