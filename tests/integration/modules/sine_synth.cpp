// A small synth for the host tests, built on our VST layer: every note plays a sine at its
// key's frequency (A4 = 440 Hz) on both outputs from the exact frame its event names, until
// its note off. One parameter, the gain, and a chunk that carries it. It asks for idle calls
// and reads the host's time in every block with events, as the real plug-in does.
// Built with LEGACY_ENTRY_ONLY it exports only `main`, as some Debian plug-ins do; built
// with NO_CHUNK it answers every chunk request with 0 bytes, as a plug-in does that cannot
// give its state.
#include "platform/vst/audioeffectx.h"
#include "platform/vst/plugin_entry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr VstInt32 kVoices = 16;
constexpr VstInt32 kQueue = 256;  // events kept for one block; more are dropped
constexpr double kTwoPi = 6.283185307179586;
constexpr char kChunkTag[4] = {'s', 'i', 'n', 'e'};
constexpr size_t kChunkSize = 8;  // tag, then the gain as little-endian float bits

struct Voice {
    int key = -1;
    double phase = 0.0;
    double step = 0.0;
    float level = 0.0f;
};

struct Pending {
    VstInt32 frame;
    unsigned char status, key, velocity;
};

class SineSynth : public AudioEffectX {
public:
    explicit SineSynth(audioMasterCallback host) : AudioEffectX(host, 1, 1) {
        setNumInputs(0);
        setNumOutputs(2);
        setUniqueID(vstFourCharCode('B', 'r', 'S', 'n'));
        isSynth();
        programsAreChunks();
        canProcessReplacing();
        needIdle();
    }

    VstInt32 processEvents(VstEvents* events) override {
        getTimeInfo(kVstTempoValid);
        for (VstInt32 i = 0; i < events->numEvents && queued_ < kQueue; ++i) {
            const VstEvent* event = vstEventAt(events, i);
            if (!event || event->type != kVstMidiType) continue;
            const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
            queue_[queued_++] = {midi->deltaFrames, static_cast<unsigned char>(midi->midiData[0]),
                                 static_cast<unsigned char>(midi->midiData[1]),
                                 static_cast<unsigned char>(midi->midiData[2])};
        }
        return 1;
    }

    void processReplacing(float**, float** outputs, VstInt32 frames) override {
        VstInt32 next = 0;
        for (VstInt32 i = 0; i < frames; ++i) {
            while (next < queued_ && queue_[next].frame <= i) play(queue_[next++]);
            double sum = 0.0;
            for (Voice& v : voices_) {
                if (v.key < 0) continue;
                sum += v.level * std::cos(kTwoPi * v.phase);
                v.phase = std::fmod(v.phase + v.step, 1.0);
            }
            outputs[0][i] = outputs[1][i] = static_cast<float>(sum * gain_);
        }
        while (next < queued_) play(queue_[next++]);
        queued_ = 0;
    }

    void setParameter(VstInt32 index, float value) override {
        if (index == 0) gain_ = std::clamp(value, 0.0f, 1.0f);
    }
    float getParameter(VstInt32 index) override { return index == 0 ? gain_ : 0.0f; }
    void getParameterName(VstInt32 index, char* text) override {
        if (index == 0) std::strcpy(text, "Gain");
    }
    void getParameterDisplay(VstInt32 index, char* text) override {
        if (index == 0) dB2string(gain_, text, 7);
    }
    void getParameterLabel(VstInt32 index, char* text) override {
        if (index == 0) std::strcpy(text, "dB");
    }
    void getProgramName(char* name) override { std::strcpy(name, "Sine"); }

    VstInt32 getChunk(void** data, bool) override {
#ifdef NO_CHUNK
        *data = nullptr;
        return 0;
#endif
        uint32_t bits;
        std::memcpy(&bits, &gain_, sizeof bits);
        std::memcpy(chunk_.data(), kChunkTag, 4);
        for (int i = 0; i < 4; ++i) chunk_[4 + i] = static_cast<unsigned char>(bits >> (8 * i));
        *data = chunk_.data();
        return static_cast<VstInt32>(chunk_.size());
    }
    // A chunk that is not ours is refused and changes nothing.
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool) override {
        const auto* bytes = static_cast<const unsigned char*>(data);
        if (byteSize != static_cast<VstInt32>(kChunkSize) || std::memcmp(bytes, kChunkTag, 4) != 0) return 0;
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= uint32_t{bytes[4 + i]} << (8 * i);
        float gain;
        std::memcpy(&gain, &bits, sizeof gain);
        if (!(gain >= 0.0f && gain <= 1.0f)) return 0;
        gain_ = gain;
        return 1;
    }

    bool getEffectName(char* name) override { return copy(name, "SineSynth"); }
    bool getVendorString(char* text) override { return copy(text, "Brovanta tests"); }
    bool getProductString(char* text) override { return copy(text, "Sine test synth"); }
    VstInt32 canDo(char* text) override {
        return std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0 ? 1 : -1;
    }

private:
    static bool copy(char* target, const char* text) {
        std::strcpy(target, text);
        return true;
    }

    void play(const Pending& event) {
        const unsigned kind = event.status & 0xf0;
        if (kind == 0x90 && event.velocity > 0) {
            Voice* voice = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.key < 0; });
            if (voice == voices_.end()) return;
            *voice = {event.key, 0.0, 440.0 * std::pow(2.0, (event.key - 69) / 12.0) / sampleRate,
                      event.velocity / 127.0f * 0.5f};
        } else if (kind == 0x80 || kind == 0x90) {
            for (Voice& v : voices_)
                if (v.key == event.key) v.key = -1;
        }
    }

    std::array<Voice, kVoices> voices_{};
    std::array<Pending, kQueue> queue_{};
    VstInt32 queued_ = 0;
    float gain_ = 1.0f;
    std::array<unsigned char, kChunkSize> chunk_{};
};

AudioEffect* createSineSynth(audioMasterCallback host) { return new SineSynth(host); }

}  // namespace

#ifdef LEGACY_ENTRY_ONLY
extern "C" __attribute__((visibility("default"))) AEffect* legacyEntry(audioMasterCallback host) __asm__("main");
extern "C" AEffect* legacyEntry(audioMasterCallback host) { return vst::runPluginEntry(host, createSineSynth); }
#else
VST_PLUGIN_ENTRY(createSineSynth)
#endif
