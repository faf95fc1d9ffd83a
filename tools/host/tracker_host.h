#pragma once
// The tracker host's private extensions, as this host sends them to a plug-in of the same
// process: events of type 129 carrying effect command words, and "cmnd" command records
// passed through setChunk with a byte size of -1, in the 64-bit layout:
//
//   event 129:  0 u16 type 129, 2 u16 channel (low 4 bits), 4 u32 byte size (not read),
//               8 six u32 command words (byte 0 code, byte 2 x, byte 3 y; 0 ends the list)
//   "cmnd":     0 "cmnd", 4 u8 code, 8 u64 window handle, 16 f64 creation stamp,
//               32 u64 converter path address, 40 u64 capture block address,
//               48 u64 converter object address (56 bytes)
//
// The capture block of command 6 is 1208 bytes (see CaptureBlock).
#include "platform/vst/aeffectx.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vsthost {

class PluginHost;

constexpr uint16_t kTrackerEventType = 129;
constexpr int kTrackerCommandWords = 6;

// A command word: code 0..31 and the parameters x and y (0..255).
uint32_t TrackerCommandWord(int code, int x, int y);
// An event 129 for a channel with at most six words (further ones are left out). Its
// words lie where a standard event keeps its frame offset: it acts at the block's start.
VstEvent TrackerCommandEvent(int channel, const std::vector<uint32_t>& words);

class TrackerCommandRecord {
public:
    static constexpr size_t kSize = 56;
    enum Code : uint8_t { kImportModule = 0, kLinkLibrary = 1, kTellStamp = 2, kConverterPath = 4,
                          kHostWindow = 5, kControlRecorder = 6, kReloadStartupPath = 7 };

    explicit TrackerCommandRecord(uint8_t code);

    void setWindow(uint64_t handle) { putU64(8, handle); }
    void setStamp(double stamp);
    double stamp() const;
    // The addresses must stay valid until the record has been sent.
    void setConverterPath(const char* path) { putU64(32, reinterpret_cast<uintptr_t>(path)); }
    void setCaptureBlock(const void* block) { putU64(40, reinterpret_cast<uintptr_t>(block)); }
    void setConverter(void* converter) { putU64(48, reinterpret_cast<uintptr_t>(converter)); }

    uint8_t* data() { return bytes_.data(); }

private:
    void putU64(size_t offset, uint64_t value);

    std::array<uint8_t, kSize> bytes_{};
};

// The capture settings block of command 6, field by field at its offsets.
struct CaptureBlock {
    static constexpr size_t kSize = 1208;
    enum Action : int32_t { kStart = 0, kStop = 1, kCleanAndStart = 2 };

    int32_t action = kStart;
    int32_t keyLow = 0, keyHigh = 127, velocityLow = 0, velocityHigh = 127, rootKey = 48;
    int32_t firstInput = 0;
    int32_t channels = 2;
    int32_t bitsPerSample = 32;
    bool floatData = true;
    uint32_t sampleRate = 44100;
    bool normalise = false;
    bool monitorOnly = false;
    float startThreshold = 0.002f;
    uint32_t window = 0;
    float fadeOutSeconds = 0.2f;
    float totalSeconds = 0.0f;
    float loopStartSeconds = 0.0f;
    float loopEndSeconds = 0.0f;
    bool loop = false;
    std::string folder;    // three characters, "a05"
    std::string fileName;  // at most 63 bytes
    std::string fullPath;  // at most 1023 bytes

    std::array<uint8_t, kSize> bytes() const;
};

// Sends the record through setChunk with byte size -1; the plug-in's answer.
VstIntPtr SendTrackerCommand(PluginHost& host, TrackerCommandRecord& record);

}  // namespace vsthost
