#pragma once
// One plug-in instance driven as a host drives it: load, open, set rate and block size,
// resume, parameters, programs, chunks, events and audio blocks, then suspend and close.
// The host callback answers what a headless offline host knows (version 2400, sample rate,
// block size, time information, can-do answers) and records what the plug-in asked for.
//
// Everything runs on the caller's thread; the calls to processEvents/processBlock play the
// part of the audio thread. A live player (vsthost's editor) may call processBlock from an
// audio thread of its own while the caller's thread serves the editor: the callback's records
// of what the plug-in asked are safe from either thread then. Errors are HostError with a
// message for the user.
#include "platform/vst/aeffectx.h"
#include "plugin_module.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vsthost {

struct HostSettings {
    double sampleRate = 44100.0;
    VstInt32 blockSize = 512;
};

class PluginHost {
public:
    // Loads the module, runs its entry, checks the record and opens the instance with the
    // given sample rate and block size (still suspended).
    explicit PluginHost(const std::string& modulePath, HostSettings settings = {});
    // Suspends when resumed, then closes the instance; the plug-in deletes itself.
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    AEffect* effect() const { return effect_; }
    const PluginModule& module() const { return *module_; }
    double sampleRate() const { return settings_.sampleRate; }
    VstInt32 blockSize() const { return settings_.blockSize; }

    // Any opcode, unchecked: for calls the helpers below do not cover.
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);

    std::string effectName();
    std::string vendorString();
    std::string productString();
    VstInt32 vendorVersion();
    VstInt32 plugCategory();
    VstInt32 vstVersion();
    VstInt32 canDo(const std::string& text);
    // The problem the plug-in reports (effGetErrorText); empty when it reports none.
    std::string errorText();

    // Rate and block size while suspended; a resumed instance is suspended and resumed.
    void setSampleRate(double rate);
    void setBlockSize(VstInt32 frames);
    void resume();
    void suspend();
    bool resumed() const { return resumed_; }

    float parameter(VstInt32 index);
    void setParameter(VstInt32 index, float value);
    std::string parameterName(VstInt32 index);
    // The whole name from effGetParameterProperties where the plug-in answers it, else the
    // (often shortened) effGetParamName.
    std::string parameterFullName(VstInt32 index);
    std::string parameterDisplay(VstInt32 index);
    std::string parameterLabel(VstInt32 index);

    VstInt32 program();
    void setProgram(VstInt32 program);
    std::string programName();

    // Chunks: `program` selects the current program's chunk, otherwise the bank's.
    // Throws HostError when the plug-in does not keep its state in chunks.
    std::vector<uint8_t> getChunk(bool program);
    VstIntPtr setChunk(const std::vector<uint8_t>& data, bool program);
    // Passes data and byte size through unchecked, for host-private records.
    VstIntPtr setChunkRaw(void* data, VstIntPtr byteSize, bool program);

    // Events for the next block; the list is valid only during the call.
    VstIntPtr processEvents(VstEvents* events);
    // One block of at most blockSize() frames; the buffer lists hold numInputs/numOutputs entries.
    void processBlock(float** inputs, float** outputs, VstInt32 frames);

    // effIdle, as hosts send it to a plug-in that asked for idle calls.
    void idle();

    // Process level answered: realtime while a live player runs, offline otherwise.
    void setRealtime(bool realtime) {
        processLevel_.store(realtime ? kVstProcessLevelRealtime : kVstProcessLevelOffline);
    }
    // Any answer to the process-level question, as hosts give it (unknown, user, ...).
    void setProcessLevel(VstInt32 level) { processLevel_.store(level); }

    // The time information handed to the plug-in; the renderer moves it along.
    VstTimeInfo& timeInfo() { return timeInfo_; }
    void setTransport(double samplePos, double quarters, double tempo);

    // What the plug-in asked of the host.
    bool askedForIdle() const { return askedForIdle_; }
    bool askedForMidi() const { return askedForMidi_; }
    int timeInfoRequests() const { return timeInfoRequests_; }
    VstInt32 requestedWidth() const { return requestedWidth_; }
    VstInt32 requestedHeight() const { return requestedHeight_; }

    // The callback every instance shares; finds its host through the record's resvd1.
    static VstIntPtr callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                              float opt);

private:
    VstIntPtr answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    std::string textAnswer(VstInt32 opcode, VstInt32 index);
    void requireChunks() const;

    HostSettings settings_;
    std::unique_ptr<PluginModule> module_;
    AEffect* effect_ = nullptr;
    bool resumed_ = false;
    VstTimeInfo timeInfo_{};
    std::atomic<bool> askedForIdle_{false};
    std::atomic<bool> askedForMidi_{false};
    std::atomic<int> timeInfoRequests_{0};
    std::atomic<VstInt32> requestedWidth_{0};
    std::atomic<VstInt32> requestedHeight_{0};
    std::atomic<VstInt32> processLevel_{kVstProcessLevelOffline};
};

}  // namespace vsthost
