/*
 * Connects the C function pointers of the effect record to the virtual methods of the object
 * behind it. The constructor fills the record and stores `this` in its object field; the
 * trampolines read that field back, call the matching method and stop exceptions there. Opcodes go
 * on to dispatcher, which turns the untyped arguments into typed calls and collects texts in
 * scratch buffers. The record is a member of the instance, so effClose ends the life of both.
 */
#include "audioeffect.h"

#include "aeffeditor.h"
#include "vst_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The extra byte leaves room for the terminating zero after a text of full length.
constexpr size_t kParamTextBytes = kVstMaxParamStrLen + 1;
// Names get more room than the interface's 8 characters, as hosts give them (24 and more):
// up to 15 characters pass whole, so names that differ only at their end stay apart.
constexpr size_t kParamNameBytes = 16;

// The cast back from void* is valid because the constructor stored an AudioEffect pointer, not one
// to a derived class. A null record gives null, which the trampolines answer with 0 or by doing
// nothing.
AudioEffect* instanceOf(AEffect* record) {
    return record ? static_cast<AudioEffect*>(record->object) : nullptr;
}

VstIntPtr dispatchEffect(AEffect* record, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                         float opt) {
    AudioEffect* effect = instanceOf(record);
    if (!effect) return 0;
    // Declared outside the try block so that a close that throws still reaches the delete below
    // and answers 0.
    VstIntPtr result = 0;
    try {
        result = effect->dispatcher(opcode, index, value, ptr, opt);
    } catch (...) {
        result = 0;
    }
    // The host never touches the record again after closing it.
    if (opcode == effClose) delete effect;
    // After effClose the record is gone, since it lived inside the deleted object; only locals may
    // be used from here on.
    return result;
}

// Overwrites the whole block, because a plug-in that threw may have left it half written. Null
// channels are skipped; the caller has already ruled out a null `outputs` and a frame count below
// 1.
void silence(AEffect* record, float** outputs, VstInt32 frames) {
    for (VstInt32 i = 0; i < record->numOutputs; ++i)
        if (outputs[i]) std::fill_n(outputs[i], frames, 0.0f);
}

void processReplacingEffect(AEffect* record, float** inputs, float** outputs, VstInt32 frames) {
    AudioEffect* effect = instanceOf(record);
    if (!effect || !outputs || frames <= 0) return;
    try {
        effect->processReplacing(inputs, outputs, frames);
    } catch (...) {
        silence(record, outputs, frames);
    }
}

// Unlike in the replacing call, a failure leaves the outputs as they are: this call adds to
// buffers that may already hold signal, and zeroing them would erase it.
void processEffect(AEffect* record, float** inputs, float** outputs, VstInt32 frames) {
    AudioEffect* effect = instanceOf(record);
    if (!effect || !outputs || frames <= 0) return;
    try {
        effect->process(inputs, outputs, frames);
    } catch (...) {
    }
}

void setParameterEffect(AEffect* record, VstInt32 index, float value) {
    AudioEffect* effect = instanceOf(record);
    if (!effect) return;
    try {
        effect->setParameter(index, value);
    } catch (...) {
    }
}

float getParameterEffect(AEffect* record, VstInt32 index) {
    AudioEffect* effect = instanceOf(record);
    if (!effect) return 0.0f;
    try {
        return effect->getParameter(index);
    } catch (...) {
        return 0.0f;
    }
}

// Host values are 64 bits wide. Without this test 4294967296 would be cut to 0 and select program
// 0 instead of being ignored.
bool fitsInt32(VstIntPtr value) { return value >= INT32_MIN && value <= INT32_MAX; }

}  // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams) {
    // Fields not set here stay zero from the member initializer, so the flags start empty. One
    // input and two outputs are only defaults, which a derived class changes through the setters.
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEffect;
    cEffect.process = processEffect;
    cEffect.setParameter = setParameterEffect;
    cEffect.getParameter = getParameterEffect;
    cEffect.processReplacing = processReplacingEffect;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    // The way back for instanceOf. Copying is deleted for the class, so no second object can carry
    // a record that points to this one.
    cEffect.object = this;
    cEffect.version = 1;
}

// The delete needs the complete AEffEditor type, hence the include above; with no editor
// registered it does nothing.
AudioEffect::~AudioEffect() { delete editor; }

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    // Runs `getter` into a scratch text and hands the host at most `size` bytes of it.
    auto answerText = [ptr](size_t size, auto getter) -> VstIntPtr {
        if (!ptr) return 0;
        // Getters are not told a length, so they must not write straight into the host's buffer.
        // One that throws skips deliver.
        vst::TextAnswer answer;
        getter(answer.buffer());
        answer.deliver(ptr, size);
        return 0;
    };

    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        return 0;
    case effSetProgram:
        if (fitsInt32(value)) setProgram(static_cast<VstInt32>(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (ptr) {
            vst::HostText name(ptr, kVstMaxProgNameLen);
            setProgramName(name.text());
        }
        return 0;
    case effGetProgramName:
        return answerText(kVstMaxProgNameLen, [this](char* text) { getProgramName(text); });
    case effGetParamLabel:
        return answerText(kParamTextBytes, [this, index](char* text) { getParameterLabel(index, text); });
    case effGetParamDisplay:
        return answerText(kParamTextBytes, [this, index](char* text) { getParameterDisplay(index, text); });
    case effGetParamName:
        return answerText(kParamNameBytes, [this, index](char* text) { getParameterName(index, text); });
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        if (fitsInt32(value)) setBlockSize(static_cast<VstInt32>(value));
        return 0;
    case effMainsChanged:
        if (value)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
        // The conditional binds weaker than &&, so a missing editor, a null `ptr` and a false from
        // getRect all answer 0.
        return editor && ptr && editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case effEditOpen:
        return editor && editor->open(ptr) ? 1 : 0;
    case effEditClose:
        if (editor) editor->close();
        return 0;
    case effEditIdle:
        if (editor) editor->idle();
        return 0;
    case effGetChunk: {
        if (!ptr) return 0;
        void** data = static_cast<void**>(ptr);
        *data = nullptr;
        // The pointer was cleared first, so a getChunk that stores nothing leaves the host with
        // null rather than an old value. A nonzero index asks for the preset instead of the whole
        // bank.
        return getChunk(data, index != 0);
    }
    case effSetChunk:
        // A byte size of -1 marks a host's private command record instead of chunk data.
        if (!ptr || value < -1 || value > INT32_MAX) return 0;
        // The cast loses nothing after the range check, but -1 is passed on as it is: an override
        // must test for it before using the size as a length.
        return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default:
        return 0;
    }
}

void AudioEffect::process(float**, float**, VstInt32) {}

void AudioEffect::setParameter(VstInt32, float) {}

float AudioEffect::getParameter(VstInt32) { return 0.0f; }

void AudioEffect::setProgramName(char*) {}

void AudioEffect::getProgramName(char* name) { *name = 0; }

void AudioEffect::getParameterLabel(VstInt32, char* label) { *label = 0; }

void AudioEffect::getParameterDisplay(VstInt32, char* text) { *text = 0; }

void AudioEffect::getParameterName(VstInt32, char* text) { *text = 0; }

VstInt32 AudioEffect::getChunk(void**, bool) { return 0; }

VstInt32 AudioEffect::setChunk(void*, VstInt32, bool) { return 0; }

void AudioEffect::setEditor(AEffEditor* newEditor) {
    editor = newEditor;
    // Keeps the flag in step with the pointer, so the host is told of an editor exactly when the
    // dispatcher has one to call.
    setFlag(effFlagsHasEditor, newEditor != nullptr);
}

VstInt32 AudioEffect::getMasterVersion() { return static_cast<VstInt32>(callHost(audioMasterVersion)); }

VstInt32 AudioEffect::getCurrentUniqueId() { return static_cast<VstInt32>(callHost(audioMasterCurrentId)); }

void AudioEffect::float2string(float value, char* text, VstInt32 maxLen) {
    // A negative length would turn into a huge size_t, so it is raised to 0 first.
    vst::formatFixed(value, text, static_cast<size_t>(std::max<VstInt32>(maxLen, 0)));
}

// Converts a linear gain with 20 * log10(value): 1.0 gives 0, 0.5 about -6.02 and 10.0 gives 20.
// Gains of 0 or less are caught first, as the logarithm has no finite value there.
void AudioEffect::dB2string(float value, char* text, VstInt32 maxLen) {
    if (value <= 0.0f)
        vst::copyText(text, "-oo", static_cast<size_t>(std::max<VstInt32>(maxLen, 0)) + 1);
    else
        float2string(static_cast<float>(20.0 * std::log10(value)), text, maxLen);
}

// Passes the instance's own record along, which tells the host which plug-in is calling.
VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

void AudioEffect::setFlag(VstInt32 flag, bool state) {
    if (state)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}
