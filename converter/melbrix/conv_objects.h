#pragma once
// The converter's objects as plain data: every reader (tracker modules, sound banks) fills
// these, and the plug-in reads them through the interfaces of converter_api.h.
#include "converter/converter_api.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace melbrix {

// Copies the text into a buffer of that capacity, cut and terminated.
void CopyText(const std::string& text, char* buffer, int32_t capacity);

struct Loop final : vConvLoop {
    int32_t type = 1;
    int32_t start = 0;
    int32_t end = 0;
    bool enabled = true;
    bool sustain = false;
    float x = 0.0f;
    float endX = 0.0f;

    int32_t GetInt(int32_t which) override;
    bool GetFlag(int32_t which) override;
    float GetFloat(int32_t which) override;
};

struct Envelope final : vConvEnvelope {
    bool enabled = false;
    std::vector<std::pair<double, double>> points;
    std::vector<Loop> loops;

    int32_t GetInt(int32_t which) override;
    bool GetFlag(int32_t which) override;
    void GetPoint(int32_t index, double& x, double& y) override;
    vConvLoop* GetLoop(int32_t index) override;
};

// The frames of one channel, never changed once made: the samples of several programs
// that play one source share them.
using ChannelFrames = std::shared_ptr<const std::vector<float>>;

ChannelFrames MakeFrames(std::vector<float> frames);

// A sample's stored base value is this origin minus its base note; middle C is note 60.
constexpr int32_t kBaseNoteOrigin = 96;
constexpr int32_t kMiddleC = 60;

struct Sample final : vConvSample {
    std::string name;
    ChannelFrames channels[2];  // the right one null for one channel
    uint32_t rate = 44100;
    int32_t baseValue = 36;  // 96 - base note: base note 60
    int32_t fineTune = 0;    // cents
    float defaultVolume = 1.0f;
    float volume = 1.0f;
    float third = 4.0f;  // the pan mode: 4 leaves the voice's pan as computed
    std::vector<Loop> loops;
    int32_t bank = -1;
    int32_t program = -1;

    int32_t Frames() const { return channels[0] ? static_cast<int32_t>(channels[0]->size()) : 0; }
    bool IsStereo() const { return channels[1] && !channels[1]->empty(); }

    int32_t GetInt(int32_t which) override;
    float GetFloat(int32_t which) override;
    void GetFormat(vConvWaveFormat& format) override;
    vConvLoop* GetLoop(int32_t index) override;
    void ReadFrames(float* const* buffers, int32_t start, int32_t frames) override;
    void GetName(char* buffer, int32_t capacity) override;
    bool GetBankProgram(int32_t& bankOut, int32_t& programOut) override;
};

struct Instrument final : vConvInstrument {
    static constexpr int32_t kKeys = 128;
    static constexpr int32_t kEnvelopes = 5;
    using Layer = std::array<int32_t, kKeys>;  // sample number from 1 per key, 0 none

    std::string name;
    float noteFade = 0.0f;
    std::unique_ptr<Envelope> envelopes[kEnvelopes];
    std::vector<Layer> layers;
    std::array<uint8_t, kKeys> keyMap{};
    std::vector<Sample>* samples = nullptr;  // the module's
    int32_t bank = -1;
    int32_t program = -1;

    Instrument();
    vConvEnvelope* GetEnvelope(int32_t index) override;
    int32_t GetSampleAt(int32_t key, int32_t layer) override;
    int32_t GetLayerCount() override { return static_cast<int32_t>(layers.size()); }
    int32_t GetKeyMapEntry(int32_t key) override;
    void GetName(char* buffer, int32_t capacity) override;
    bool GetBankProgram(int32_t& bankOut, int32_t& programOut) override;
    vConvSample* GetSample(int32_t index) override;
    float GetFloat(int32_t which) override;
};

struct Module final : vConvModule {
    int32_t tempo = 125;
    int32_t speed = 6;
    std::vector<Sample> samples;
    std::vector<Instrument> instruments;

    int32_t GetInt(int32_t which) override;
    int32_t GetCount(int32_t which) override;
    vConvSample* GetSample(int32_t index) override;
    vConvInstrument* GetInstrument(int32_t index) override;
};

}  // namespace melbrix
