/*
 * Answers the 2.x opcodes on top of the base class. The dispatcher handles its own cases and hands
 * the rest to AudioEffect::dispatcher, so the two switches form one chain; exceptions from either
 * reach the trampoline that started the call. Plug-ins override the virtual methods, whose
 * defaults here mostly decline. In the other direction, wantEvents, needIdle, getTimeInfo and
 * sizeWindow wrap callHost, where an answer of 0 means no or nothing.
 */
#include "audioeffectx.h"

#include "aeffeditor.h"
#include "vst_text.h"

#include <cstdint>

namespace {

// Can-do texts and parameter texts are short; anything longer is cut here.
constexpr size_t kMaxHostTextChars = 255;

// Runs `getter` into a scratch text, hands the host at most `size` bytes, answers 1 or 0.
template <typename Getter>
VstIntPtr answerText(void* hostBuffer, size_t size, Getter getter) {
    if (!hostBuffer) return 0;
    vst::TextAnswer answer;
    const bool ok = getter(answer.buffer());
    // Delivery does not depend on `ok`, which only decides the answer.
    answer.deliver(hostBuffer, size);
    return ok ? 1 : 0;
}

// Replaces a value outside the 32-bit range instead of dropping its high bits: 4294967297 becomes
// `fallback`, not 1.
VstInt32 narrow(VstIntPtr value, VstInt32 fallback) {
    return value >= INT32_MIN && value <= INT32_MAX ? static_cast<VstInt32>(value) : fallback;
}

}  // namespace

AudioEffectX::AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : AudioEffect(audioMaster, numPrograms, numParams) {}

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    switch (opcode) {
    case effProcessEvents:
        return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter: {
        // Null skips HostText because the override has to see the null itself to recognise the
        // question.
        if (!ptr) return string2parameter(index, nullptr) ? 1 : 0;
        vst::HostText text(ptr, kMaxHostTextChars);
        return string2parameter(index, text.text()) ? 1 : 0;
    }
    case effGetParameterProperties:
        return ptr && getParameterProperties(index, static_cast<VstParameterProperties*>(ptr)) ? 1 : 0;
    case effGetProgramNameIndexed:
        return answerText(ptr, kVstMaxProgNameLen, [&](char* text) {
            // The category travels in `value` and the program in `index`. A category that does not
            // fit becomes -1, so it cannot pass for a real one.
            return getProgramNameIndexed(narrow(value, -1), index, text);
        });
    case effGetInputProperties:
        return ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        return ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory:
        return getPlugCategory();
    case effSetBypass:
        return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
        return answerText(ptr, kVstMaxEffectNameLen, [this](char* text) { return getEffectName(text); });
    case effGetVendorString:
        return answerText(ptr, kVstMaxVendorStrLen, [this](char* text) { return getVendorString(text); });
    case effGetProductString:
        return answerText(ptr, kVstMaxProductStrLen, [this](char* text) { return getProductString(text); });
    case effGetErrorText:
        return answerText(ptr, kErrorTextBytes, [this](char* text) { return getErrorText(text); });
    case effGetVendorVersion:
        return getVendorVersion();
    case effCanDo: {
        if (!ptr) return 0;
        vst::HostText text(ptr, kMaxHostTextChars);
        // Returned unchanged rather than reduced to 1 or 0, since -1 and 0 are different answers.
        return canDo(text.text());
    }
    case effIdle:
        return fxIdle();
    case effSetViewPosition:
        return setViewPosition(index, narrow(value, 0)) ? 1 : 0;
    case effKeysRequired:
        // Inverted on the wire since 1.0 hosts: 0 means the plug-in wants key events.
        return keysRequired() ? 0 : 1;
    case effGetVstVersion:
        return getVstVersion();
    case effEditKeyDown:
    case effEditKeyUp: {
        if (!editor) return 0;
        // The modifier bits arrive as a float. Converting one outside the range of the target type
        // is undefined, so those values give 0, as does NaN, which fails both comparisons: 2.0
        // gives 2, 300.0 gives 0.
        const auto modifiers = opt >= 0.0f && opt <= 255.0f ? static_cast<unsigned char>(opt) : 0;
        // `modifiers` is an int, the common type of unsigned char and 0, so it needs the second
        // cast: braces reject a narrowing conversion.
        VstKeyCode key{index, static_cast<unsigned char>(value), static_cast<unsigned char>(modifiers)};
        const bool used = opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key);
        return used ? 1 : 0;
    }
    case effSetEditKnobMode:
        return editor && editor->setKnobMode(narrow(value, 0)) ? 1 : 0;
    default:
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

void AudioEffectX::resume() {
    // An override that does not call this method drops the request, so a synth must then call
    // wantEvents itself.
    if (cEffect.flags & effFlagsIsSynth) wantEvents();
}

VstInt32 AudioEffectX::processEvents(VstEvents*) { return 0; }

bool AudioEffectX::canParameterBeAutomated(VstInt32) { return true; }

bool AudioEffectX::string2parameter(VstInt32, char*) { return false; }

bool AudioEffectX::getParameterProperties(VstInt32, VstParameterProperties*) { return false; }

bool AudioEffectX::getProgramNameIndexed(VstInt32, VstInt32, char*) { return false; }

bool AudioEffectX::getInputProperties(VstInt32, VstPinProperties*) { return false; }

bool AudioEffectX::getOutputProperties(VstInt32, VstPinProperties*) { return false; }

VstPlugCategory AudioEffectX::getPlugCategory() {
    return cEffect.flags & effFlagsIsSynth ? kPlugCategSynth : kPlugCategUnknown;
}

bool AudioEffectX::setBypass(bool) { return false; }

bool AudioEffectX::getEffectName(char*) { return false; }

bool AudioEffectX::getVendorString(char*) { return false; }

bool AudioEffectX::getProductString(char*) { return false; }

VstInt32 AudioEffectX::canDo(char*) { return 0; }

bool AudioEffectX::setViewPosition(VstInt32, VstInt32) { return false; }

void AudioEffectX::wantEvents(VstInt32 filter) { callHost(audioMasterWantMidi, 0, filter); }

bool AudioEffectX::needIdle() { return callHost(audioMasterNeedIdle) != 0; }

VstTimeInfo* AudioEffectX::getTimeInfo(VstInt32 filter) {
    // The host answers with an address in integer form; 0 becomes null, so callers must test the
    // pointer and then the flags before reading optional fields.
    return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, filter));
}

bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height) {
    // The width goes in the index argument and the height in the value argument.
    return callHost(audioMasterSizeWindow, width, height) != 0;
}
