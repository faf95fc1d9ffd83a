/*
 * Plays held, looped notes through a sampler and renders them block by block, so that a benchmark
 * can time the voices alone. HeldNotes builds a synthetic sample, an instrument and a chord of
 * note-on events, sends the chord once and renders the warm-up blocks; later Block calls carry the
 * same voices on. OneAfterAnother swaps a function pointer that the renderers share, so it has to
 * be alive while the blocks to compare are rendered.
 */
#include "voice_render_setup.h"

#include "engine/rendering/std_res.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/model/instr_profile.h"
#include "instruments/samples/sample.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <stdexcept>

namespace voice_render_bench {
namespace {

// The sample: two seconds of a rich tone at 44.1 kHz, looping over its last 1.5 s.
constexpr int32_t kSampleRate = 44100;
constexpr int32_t kSampleFrames = 2 * kSampleRate;
// Frame 22050; with the last frame at 88199 the loop spans 66150 frames, which is 1.5 s.
constexpr int32_t kLoopStart = kSampleRate / 2;
constexpr double kToneHertz = 220.0;
constexpr int32_t kHarmonics = 8;
constexpr float kAmplitude = 0.05f;
// Notes spread over two octaves on the 16 MIDI channels.
constexpr int32_t kMidiChannels = 16;
constexpr int32_t kLowestKey = 48;
constexpr int32_t kKeySpan = 24;
constexpr int32_t kBaseNote = 60;
constexpr int32_t kVelocity = 100;
// Curve flag bits of the profile: volume, pan and pitch; the two filter curves.
constexpr uint32_t kMixCurves = 0x07;
constexpr uint32_t kFilterCurves = 0x18;
constexpr int32_t kCubicMode = 2;
// Blocks rendered before measuring, so that every voice has run its first ticks.
constexpr int32_t kWarmUpBlocks = 4;

float Tone(int32_t channel, int32_t i) {
    // Harmonic h is weighted 1/h, and the channel number shifts the phase by that many radians, so
    // left and right differ. The eight weights add up to about 2.72, which keeps the scaled peak
    // below 0.14.
    double value = 0.0;
    for (int32_t h = 1; h <= kHarmonics; ++h)
        value += std::sin(2.0 * std::numbers::pi * kToneHertz * h * i / kSampleRate + channel) / h;
    return kAmplitude * static_cast<float>(value);
}

vSample* MakeSample(int32_t channels) {
    auto* sample = new vSample();
    const int32_t g = vSample::kGuardCount;
    vArray<float>** arrays[] = {&sample->leftChannel, &sample->rightChannel};
    for (int32_t c = 0; c < channels; ++c) {
        auto* data = new vArray<float>();
        // Guard frames lie on both sides of the sound, so frame 0 is at index g.
        data->Resize(kSampleFrames + 2 * g);
        for (int32_t i = 0; i < kSampleFrames; ++i) data->data[g + i] = Tone(c, i);
        *arrays[c] = data;
    }
    sample->header.channels = channels;
    sample->header.rate = kSampleRate;
    sample->header.baseValue = vSampleHeader::kBaseNoteOrigin - kBaseNote;
    sample->header.index = 0;
    sample->PrepareData(g);
    sample->GetOrCreateZone(0, 0, vWaveZoneRecord::kForward, 0, kLoopStart, kSampleFrames - 1, 1);
    return sample;
}

}  // namespace

// Each voice of the group renders its count samples through its own loops.
void RenderOneAfterAnother(vVoiceRenderer* const* group, int32_t voices, int32_t count) {
    for (int32_t v = 0; v < voices; ++v) {
        vVoiceRenderer& r = *group[v];
        // Lowering remaining to count limits this run to the group's share; the rest is put back
        // afterwards. With 100 remaining and a count of 64, Run sees 64 and 36 is stored for
        // later.
        const int32_t after = r.remaining - count;
        r.remaining = count;
        r.Run();
        r.remaining = after;
    }
}

// The pointer is static, so the swap reaches the whole process. Nested objects must end in reverse
// order for the first value to come back.
OneAfterAnother::OneAfterAnother() : saved(vVoiceRenderer::sideBySide) {
    vVoiceRenderer::sideBySide = RenderOneAfterAnother;
}

OneAfterAnother::~OneAfterAnother() { vVoiceRenderer::sideBySide = saved; }

HeldNotes::HeldNotes(const Setup& s) : setup(s) {
    std::string folder = (std::filesystem::temp_directory_path() / "voice_render_bench.XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so the path is copied to configHome
    // only after it.
    if (!mkdtemp(folder.data())) throw std::runtime_error("no temporary folder");
    configHome = folder;
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);

    sampler = std::make_unique<vSampler>();
    sampler->setSampleRate(static_cast<float>(setup.rate));
    sampler->setBlockSize(setup.block);
    sampler->resume();
    sampler->resampler->SetMode(kCubicMode);

    auto* instr = new vInstr(sampler.get());
    vInstr::vProf* profile = instr->GetOrCreateProfile(0, "bench");
    // All five curves give 0x07 | 0x18 = 0x1F; without a filter 0x07 is left, and with the
    // filter's curves alone 0x18.
    profile->record.curveFlags =
        (setup.mixCurves ? kMixCurves : 0) | (setup.filter == Filter::None ? 0 : kFilterCurves);
    profile->record.filterKind = setup.filter == Filter::Ladder ? vProfRecord::kLadder : vProfRecord::kTwoPole;
    instr->AddSample(MakeSample(setup.channels));
    sampler->ownLibrary->AddInstr(instr);
    sampler->ownLibrary->PlaceInstr(instr, 0, 0);

    // outputs points into these vectors, so they must not be resized once the pointers are taken.
    buffers.assign(vSampler::kOutputCount, std::vector<float>(static_cast<size_t>(setup.block)));
    for (std::vector<float>& buffer : buffers) outputs.push_back(buffer.data());

    std::vector<VstMidiEvent> notes(static_cast<size_t>(setup.voices));
    std::vector<VstEvent*> pointers;
    for (int32_t i = 0; i < setup.voices; ++i) {
        VstMidiEvent& e = notes[static_cast<size_t>(i)];
        std::memset(&e, 0, sizeof e);
        e.type = kVstMidiType;
        e.byteSize = sizeof e;
        // Channels change fastest: note 17 goes to channel 1 with key 49. After 16 * 24 = 384
        // notes the pairs repeat, so note 384 has the channel and key of note 0.
        e.midiData[0] = static_cast<char>(0x90 | (i % kMidiChannels));
        e.midiData[1] = static_cast<char>(kLowestKey + (i / kMidiChannels) % kKeySpan);
        e.midiData[2] = static_cast<char>(kVelocity);
        pointers.push_back(reinterpret_cast<VstEvent*>(&e));
    }
    std::vector<uint8_t> list(vstEventsSize(pointers.size()));
    auto* events = reinterpret_cast<VstEvents*>(list.data());
    events->numEvents = static_cast<VstInt32>(pointers.size());
    std::memcpy(list.data() + offsetof(VstEvents, events), pointers.data(), sizeof(VstEvent*) * pointers.size());
    // The events and their list are locals that last until the constructor ends, so they outlive
    // the first blocks rendered below.
    sampler->processEvents(events);
    for (int32_t i = 0; i < kWarmUpBlocks; ++i) Block();
}

HeldNotes::~HeldNotes() {
    // The sampler goes before the folder its settings were directed to.
    sampler.reset();
    std::filesystem::remove_all(configHome);
}

void HeldNotes::Block() { sampler->processReplacing(nullptr, outputs.data(), setup.block); }

int32_t HeldNotes::SoundingVoices() const {
    int32_t sounding = 0;
    for (int32_t i = 0; i < sampler->voices.count; ++i) sounding += sampler->voices.data[i].free ? 0 : 1;
    return sounding;
}

}  // namespace voice_render_bench
