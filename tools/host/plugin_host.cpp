/*
 * Drives one plug-in instance through its effect record and answers the calls it makes back. The
 * constructor loads the module, obtains and checks the record, ties it to this object through
 * resvd1 and opens it; the destructor undoes this in reverse. Nearly every request goes through
 * dispatch, while parameters and audio use the record's own function pointers. Calls from the
 * plug-in arrive at the static callback, which finds the instance and passes them to answer.
 * settings_ and timeInfo_ are shared by both directions, so they are updated before the plug-in is
 * told of a change.
 */
#include "plugin_host.h"

#include "host_error.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace vsthost {

namespace {

// The instance whose entry point is running: the plug-in may call back before its record
// reaches us (and before resvd1 names its host).
thread_local PluginHost* loadingHost = nullptr;

constexpr const char* kHostVendor = "Brovanta";
constexpr const char* kHostProduct = "vsthost";
constexpr VstInt32 kHostVersion = 1;
// Generous buffers for the plug-in's text answers, whatever the interface allows.
constexpr size_t kTextBuffer = 512;
// More inputs or outputs than this are taken for a broken record.
constexpr VstInt32 kMaxChannels = 1024;

// Cuts the text to size - 1 characters and always ends it with a zero, so `size` must be at least
// 1.
void copyAnswer(void* target, const char* text, size_t size) {
    if (!target) return;
    const size_t length = std::min(std::strlen(text), size - 1);
    std::memcpy(target, text, length);
    static_cast<char*>(target)[length] = 0;
}

VstIntPtr hostCanDo(const char* text) {
    static constexpr std::string_view kSupported[] = {"sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo",
                                                      "sizeWindow", "supplyIdle"};
    if (!text) return 0;
    // Reads at most 64 characters of the plug-in's string, in case it has no end. The match is
    // exact and case-sensitive.
    const std::string_view asked(text, strnlen(text, 64));
    return std::find(std::begin(kSupported), std::end(kSupported), asked) != std::end(kSupported) ? 1 : 0;
}

// Answers that do not depend on an instance.
VstIntPtr commonAnswer(VstInt32 opcode, void* ptr) {
    switch (opcode) {
    case audioMasterVersion:
        return kVstVersion;
    case audioMasterCanDo:
        return hostCanDo(static_cast<const char*>(ptr));
    case audioMasterGetVendorString:
        copyAnswer(ptr, kHostVendor, kVstMaxVendorStrLen);
        return 1;
    case audioMasterGetProductString:
        copyAnswer(ptr, kHostProduct, kVstMaxProductStrLen);
        return 1;
    case audioMasterGetVendorVersion:
        return kHostVersion;
    case audioMasterGetLanguage:
        return 1;  // English
    default:
        return 0;
    }
}

// The rate test is written as a negated range so that NaN, which fails every comparison, is
// refused too.
void requireSettings(double rate, VstInt32 blockSize) {
    if (!(rate >= 1.0 && rate <= 1.0e6)) throw HostError("the sample rate must lie between 1 and 1000000 Hz");
    if (blockSize < 1 || blockSize > (1 << 20)) throw HostError("the block size must lie between 1 and 1048576");
}

std::string hex(VstInt32 value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(value));
    return text;
}

}  // namespace

PluginHost::PluginHost(const std::string& modulePath, HostSettings settings) : settings_(settings) {
    requireSettings(settings.sampleRate, settings.blockSize);
    module_ = std::make_unique<PluginModule>(modulePath);
    // Filled in before the entry point runs, because the plug-in may already ask for the time from
    // inside it.
    timeInfo_.sampleRate = settings.sampleRate;
    timeInfo_.tempo = 120.0;
    timeInfo_.timeSigNumerator = 4;
    timeInfo_.timeSigDenominator = 4;
    timeInfo_.flags = kVstTempoValid | kVstTimeSigValid | kVstPpqPosValid | kVstBarsValid;

    AEffect* effect = nullptr;
    loadingHost = this;
    try {
        effect = module_->entry()(&PluginHost::callback);
    } catch (...) {
        // Cleared on both ways out, so that a later callback without resvd1 does not reach this
        // host through a stale pointer.
        loadingHost = nullptr;
        throw HostError(modulePath + ": the plug-in failed in its entry point");
    }
    loadingHost = nullptr;
    if (!effect) throw HostError(modulePath + ": the entry point returned no effect");
    // The magic is checked before any other field is used: a record without it may not be an
    // AEffect at all.
    if (effect->magic != kEffectMagic)
        throw HostError(modulePath + ": the entry point returned a record with magic " + hex(effect->magic) +
                        " instead of " + hex(kEffectMagic));
    if (!effect->dispatcher) throw HostError(modulePath + ": the effect record has no dispatcher");
    // Closes the instance before throwing. effect_ is still null here, so dispatch cannot be used,
    // and a constructor that throws never runs the destructor that would otherwise send effClose.
    auto refuse = [&](const std::string& reason) {
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        throw HostError(modulePath + ": " + reason);
    };
    if (!effect->processReplacing && !effect->process) refuse("the effect record has no process routine");
    if (effect->numInputs < 0 || effect->numOutputs < 0 || effect->numInputs > kMaxChannels ||
        effect->numOutputs > kMaxChannels)
        refuse("the effect record reports impossible input/output counts");

    // From here on callbacks find this host through the record. Both this and effect_ must be set
    // before effOpen, during which the plug-in may call back.
    effect->resvd1 = reinterpret_cast<VstIntPtr>(this);
    effect_ = effect;
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(settings_.sampleRate));
    dispatch(effSetBlockSize, 0, settings_.blockSize);
}

// The body runs before the members are destroyed, so effClose is sent while module_ still keeps
// the plug-in's code loaded.
PluginHost::~PluginHost() {
    if (!effect_) return;
    if (resumed_) dispatch(effMainsChanged, 0, 0);
    dispatch(effClose);
    effect_ = nullptr;
}

// Needs effect_, which is set once the constructor has accepted the record.
VstIntPtr PluginHost::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

// The buffer starts zeroed, so a plug-in that ignores the opcode yields an empty string. The
// return value is not looked at, and the length stops at 511 characters even if the plug-in wrote
// no final zero.
std::string PluginHost::textAnswer(VstInt32 opcode, VstInt32 index) {
    char text[kTextBuffer] = {};
    dispatch(opcode, index, 0, text);
    return std::string(text, strnlen(text, sizeof text - 1));
}

std::string PluginHost::effectName() { return textAnswer(effGetEffectName, 0); }

std::string PluginHost::vendorString() { return textAnswer(effGetVendorString, 0); }

std::string PluginHost::productString() { return textAnswer(effGetProductString, 0); }

std::string PluginHost::errorText() {
    char text[kTextBuffer] = {};
    // Unlike textAnswer, this trusts the return value: on 0 whatever is in the buffer is dropped.
    if (dispatch(effGetErrorText, 0, 0, text) == 0) return {};
    return std::string(text, strnlen(text, sizeof text - 1));
}

VstInt32 PluginHost::vendorVersion() { return static_cast<VstInt32>(dispatch(effGetVendorVersion)); }

VstInt32 PluginHost::plugCategory() { return static_cast<VstInt32>(dispatch(effGetPlugCategory)); }

VstInt32 PluginHost::vstVersion() { return static_cast<VstInt32>(dispatch(effGetVstVersion)); }

VstInt32 PluginHost::canDo(const std::string& text) {
    // dispatch takes a non-const pointer, so the plug-in gets a writable, zero-terminated copy.
    std::vector<char> asked(text.begin(), text.end());
    asked.push_back(0);
    return static_cast<VstInt32>(dispatch(effCanDo, 0, 0, asked.data()));
}

// The check comes first, so a refused rate leaves the instance running as it was. The state is
// remembered before suspend() clears it; an instance that was suspended stays suspended.
void PluginHost::setSampleRate(double rate) {
    requireSettings(rate, settings_.blockSize);
    const bool wasResumed = resumed_;
    suspend();
    settings_.sampleRate = rate;
    timeInfo_.sampleRate = rate;
    dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    if (wasResumed) resume();
}

void PluginHost::setBlockSize(VstInt32 frames) {
    requireSettings(settings_.sampleRate, frames);
    const bool wasResumed = resumed_;
    suspend();
    // Stored before the dispatch, so a plug-in that asks for the block size while handling the
    // opcode gets the new one.
    settings_.blockSize = frames;
    dispatch(effSetBlockSize, 0, frames);
    if (wasResumed) resume();
}

// resume and suspend do nothing when the state already fits, so the plug-in sees effMainsChanged
// only on a real change.
void PluginHost::resume() {
    if (resumed_) return;
    dispatch(effMainsChanged, 0, 1);
    resumed_ = true;
}

void PluginHost::suspend() {
    if (!resumed_) return;
    dispatch(effMainsChanged, 0, 0);
    resumed_ = false;
}

float PluginHost::parameter(VstInt32 index) { return effect_->getParameter(effect_, index); }

void PluginHost::setParameter(VstInt32 index, float value) { effect_->setParameter(effect_, index, value); }

std::string PluginHost::parameterName(VstInt32 index) {
    return textAnswer(effGetParamName, index);
}

std::string PluginHost::parameterFullName(VstInt32 index) {
    VstParameterProperties properties{};
    if (dispatch(effGetParameterProperties, index, 0, &properties) != 0) {
        // The label field may be filled to its last byte without a zero, so its size bounds the
        // read. An empty label falls back to the short name.
        const std::string label(properties.label, strnlen(properties.label, sizeof properties.label));
        if (!label.empty()) return label;
    }
    return parameterName(index);
}

std::string PluginHost::parameterDisplay(VstInt32 index) {
    return textAnswer(effGetParamDisplay, index);
}

std::string PluginHost::parameterLabel(VstInt32 index) {
    return textAnswer(effGetParamLabel, index);
}

VstInt32 PluginHost::program() { return static_cast<VstInt32>(dispatch(effGetProgram)); }

void PluginHost::setProgram(VstInt32 program) {
    // Valid programs are 0 to numPrograms - 1; with numPrograms 0 every number is refused.
    if (program < 0 || program >= effect_->numPrograms)
        throw HostError("program " + std::to_string(program) + " does not exist; the plug-in has " +
                        std::to_string(effect_->numPrograms));
    dispatch(effSetProgram, 0, program);
}

std::string PluginHost::programName() { return textAnswer(effGetProgramName, 0); }

void PluginHost::requireChunks() const {
    if (!(effect_->flags & effFlagsProgramChunks))
        throw HostError("the plug-in does not keep its programs and banks as chunks");
}

// The plug-in hands out a pointer to its own memory, so the bytes are copied before returning.
// Size 0 gives an empty vector, even with a null pointer.
std::vector<uint8_t> PluginHost::getChunk(bool program) {
    requireChunks();
    void* data = nullptr;
    const VstIntPtr size = dispatch(effGetChunk, program ? 1 : 0, 0, &data);
    if (size < 0 || (size > 0 && !data)) throw HostError("the plug-in answered the chunk request with no data");
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

VstIntPtr PluginHost::setChunk(const std::vector<uint8_t>& data, bool program) {
    requireChunks();
    if (data.size() > static_cast<size_t>(INT32_MAX)) throw HostError("the chunk is larger than 2 GiB");
    // The plug-in gets its own copy with a zero byte after the end: some plug-ins keep text
    // chunks and read them as terminated strings.
    std::vector<uint8_t> copy(data);
    copy.push_back(0);
    // The size passed is that of the original data, without the added zero. The copy lives only
    // until this call returns.
    return dispatch(effSetChunk, program ? 1 : 0, static_cast<VstIntPtr>(data.size()), copy.data());
}

VstIntPtr PluginHost::setChunkRaw(void* data, VstIntPtr byteSize, bool program) {
    return dispatch(effSetChunk, program ? 1 : 0, byteSize, data);
}

VstIntPtr PluginHost::processEvents(VstEvents* events) { return dispatch(effProcessEvents, 0, 0, events); }

// Zero or negative frame counts are ignored. `frames` may be less than the block size but never
// more, since the plug-in was told that maximum.
void PluginHost::processBlock(float** inputs, float** outputs, VstInt32 frames) {
    if (frames <= 0) return;
    if (frames > settings_.blockSize) throw HostError("a block longer than the block size was asked for");
    if (effect_->processReplacing) {
        effect_->processReplacing(effect_, inputs, outputs, frames);
        return;
    }
    // The older process routine adds to the output buffers instead of overwriting them, so they
    // are cleared first to give the same result as processReplacing.
    for (VstInt32 i = 0; i < effect_->numOutputs; ++i) std::fill_n(outputs[i], frames, 0.0f);
    effect_->process(effect_, inputs, outputs, frames);
}

void PluginHost::idle() { dispatch(effIdle); }

// Position and tempo come from the caller; this only derives the rest. At 44100 Hz, sample 22050
// gives 5.0e8 nanoseconds.
void PluginHost::setTransport(double samplePos, double quarters, double tempo) {
    timeInfo_.samplePos = samplePos;
    timeInfo_.sampleRate = settings_.sampleRate;
    timeInfo_.nanoSeconds = samplePos / settings_.sampleRate * 1.0e9;
    timeInfo_.ppqPos = quarters;
    timeInfo_.tempo = tempo;
    // Rounds down to the bar's first quarter: with the constructor's 4/4, quarter 9.5 gives
    // floor(2.375) * 4 = 8.
    timeInfo_.barStartPos = std::floor(quarters / timeInfo_.timeSigNumerator) * timeInfo_.timeSigNumerator;
    timeInfo_.flags = kVstTransportPlaying | kVstNanosValid | kVstPpqPosValid | kVstTempoValid | kVstBarsValid |
                      kVstTimeSigValid;
}

// Called from the plug-in's code, so no exception may leave it; any failure is answered with 0.
VstIntPtr PluginHost::callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                               float opt) {
    try {
        // resvd1 is empty until the constructor has accepted the record, and loadingHost covers
        // that time. With neither, only answers that need no instance can be given.
        PluginHost* host = effect && effect->resvd1 ? reinterpret_cast<PluginHost*>(effect->resvd1) : loadingHost;
        return host ? host->answer(opcode, index, value, ptr, opt) : commonAnswer(opcode, ptr);
    } catch (...) {
        return 0;
    }
}

// What the plug-in asks for is kept in atomics, since this may run on an audio thread while
// another thread reads them.
VstIntPtr PluginHost::answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float) {
    switch (opcode) {
    case audioMasterWantMidi:
        askedForMidi_ = true;
        return 1;
    case audioMasterGetTime:
        ++timeInfoRequests_;
        // The plug-in gets a pointer to the member itself, not a copy, so a later setTransport
        // changes what it sees there.
        return reinterpret_cast<VstIntPtr>(&timeInfo_);
    case audioMasterIOChanged:
        return 1;  // counts are read from the record before every block
    case audioMasterNeedIdle:
        askedForIdle_ = true;
        return 1;
    case audioMasterSizeWindow:
        requestedWidth_ = index;
        requestedHeight_ = static_cast<VstInt32>(value);
        return 1;
    case audioMasterGetSampleRate:
        // The answer is an integer, so a fractional rate loses its fraction here; timeInfo_
        // carries it in full.
        return static_cast<VstIntPtr>(settings_.sampleRate);
    case audioMasterGetBlockSize:
        return settings_.blockSize;
    case audioMasterGetCurrentProcessLevel:
        return processLevel_.load();
    case audioMasterGetAutomationState:
        return kVstAutomationOff;
    case audioMasterUpdateDisplay:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
        return 1;
    default:
        return commonAnswer(opcode, ptr);
    }
}

}  // namespace vsthost
