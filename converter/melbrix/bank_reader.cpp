// Sound banks through libgig: SoundFont 2 presets and DLS instruments. A program becomes a
// module of one instrument: each of its regions is a sample with the region's key range
// (in the first of four layers where those keys are free), root key and loop. A SoundFont
// zone also gives its sample's tuning, level and hard pan, a stereo pair one two-channel
// sample, and the zone that plays middle C the instrument's volume envelope. A file is
// checked before libgig opens it.
#include "bank_reader.h"
#include "sf2_zones.h"

#include "program_builder.h"
#include "riff_check.h"

#include <libgig/DLS.h>
#include <libgig/RIFF.h>
#include <libgig/SF.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

namespace melbrix {

namespace {

constexpr int32_t kDrumBank = 128;
// Regions whose data is larger are skipped.
constexpr unsigned long kMaxSampleBytes = 256ul << 20;
// A module tempo and speed whose row is 0.5 s: the envelopes' seconds at 120 beats per minute.
constexpr int32_t kEnvelopeTempo = 125;
constexpr int32_t kEnvelopeSpeed = 25;
// Share of a zone's attenuation that is heard, as the common SoundFont players apply it.
constexpr double kAttenuationScale = 0.4;
// Pans at or beyond these (0.1 % units) put a mono sample hard left or right.
constexpr int32_t kHardPan = 500;
constexpr float kPanLeft = 2.0f;
constexpr float kPanRight = 3.0f;
// The level at which the common SoundFont players sound a zone at their default settings
// (output gain, channel volume and expression, velocity 100, centre pan), against which a
// bank's samples are set.
constexpr double kPlayerLevelDb = -22.0;
// Decay and release fall this far in their stage time, evenly in decibels; the curve
// follows them in steps of kEnvelopeStepDb.
constexpr double kEnvelopeRangeDb = 96.0;
constexpr double kEnvelopeStepDb = 3.0;
// A zone that sustains releases on the curve, after its sustain point, and its note fade
// only ends the voice, long after the curve is silent. But the curve leaves its decay only
// through the sustain point: a note released while it decays would keep decaying. So a zone
// that decays to silence, or reaches its sustain level later than a note is commonly held,
// releases by its note fade: an even fall in amplitude that is as far down as the release,
// kFadeMatchDb below the note, at the same time.
constexpr double kCommonHoldSeconds = 1.0;
constexpr double kFadeMatchDb = 28.0;
constexpr float kMinNoteFade = 0.02f;
constexpr float kMaxNoteFade = 2.0f;

std::string FileName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Channel 0 of interleaved little-endian PCM of 8 (unsigned) or 16 bits.
bool ReadPcm(const void* data, unsigned long bytes, int32_t channels, int32_t bits, std::vector<float>& out) {
    if (!data || channels < 1 || (bits != 8 && bits != 16)) return false;
    const unsigned long frameBytes = static_cast<unsigned long>(channels) * (bits / 8);
    const unsigned long frames = bytes / frameBytes;
    if (frames == 0 || frames > static_cast<unsigned long>(INT32_MAX / 2)) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    out.resize(frames);
    for (unsigned long i = 0; i < frames; ++i) {
        const uint8_t* frame = p + i * frameBytes;
        out[i] = bits == 8 ? (frame[0] - 128) / 128.0f
                           : static_cast<int16_t>(frame[0] | (frame[1] << 8)) / 32768.0f;
    }
    return true;
}

// Releases the frames libgig loaded for a sample when the decoding ends, thrown or not.
template <class Source>
class SampleDataHold {
public:
    explicit SampleDataHold(Source& s) : source(s) {}
    ~SampleDataHold() { source.ReleaseSampleData(); }
    SampleDataHold(const SampleDataHold&) = delete;
    SampleDataHold& operator=(const SampleDataHold&) = delete;

private:
    Source& source;
};

// A looped sample shorter than the plug-in plays gets its loop repeated (the sound stays
// the same): the bank's single-cycle waves are often only a few dozen frames long.
constexpr size_t kShortestLoopedFrames = 64;

void RepeatShortLoop(Sample& sample) {
    Loop& loop = sample.loops.front();
    const size_t length = static_cast<size_t>(loop.end - loop.start);
    if (static_cast<size_t>(sample.Frames()) >= kShortestLoopedFrames || length == 0) return;
    for (ChannelFrames& channel : sample.channels) {
        if (!channel || channel->empty()) continue;
        // The frames may be shared with other programs' samples: the repeat is a copy.
        std::vector<float> repeated(*channel);
        repeated.resize(static_cast<size_t>(loop.end));
        while (repeated.size() < kShortestLoopedFrames)
            for (size_t i = 0; i < length; ++i) repeated.push_back(repeated[loop.start + i]);
        channel = MakeFrames(std::move(repeated));
    }
    loop.end = sample.Frames();
}

// The frames with `frames` of length: cut, or padded with zeros.
ChannelFrames Resized(const ChannelFrames& channel, size_t frames) {
    std::vector<float> copy = channel ? *channel : std::vector<float>();
    copy.resize(frames);
    return MakeFrames(std::move(copy));
}

double StageSeconds(int32_t timecents) { return timecents <= -12000 ? 0.0 : std::exp2(timecents / 1200.0); }

double Gain(double db) { return std::pow(10.0, db / 20.0); }

// Points from the attenuation `fromDb` to `toDb` at kEnvelopeRangeDb per `stageSeconds`.
void FallInDecibels(Envelope& e, double& x, double fromDb, double toDb, double stageSeconds) {
    if (stageSeconds <= 0.0) {
        if (toDb > fromDb) e.points.emplace_back(x, Gain(-toDb));
        return;
    }
    for (double db = fromDb; db < toDb;) {
        const double next = std::min(db + kEnvelopeStepDb, toDb);
        x += stageSeconds * (next - db) / kEnvelopeRangeDb;
        e.points.emplace_back(x, Gain(-next));
        db = next;
    }
}

// The zone's volume envelope as the instrument's volume curve (delay, attack, hold, decay
// to the sustain level, held by a sustain loop; a silent sustain ends the note) and its
// release as the note fade.
void SetVolumeEnvelope(Instrument& instrument, const Sf2Zone& zone) {
    using namespace sf2gen;
    auto e = std::make_unique<Envelope>();
    e->enabled = true;
    const double sustainDb = std::clamp(zone.value[kSustainVolEnv] / 10.0, 0.0, kEnvelopeRangeDb);
    const double release = StageSeconds(zone.value[kReleaseVolEnv]);
    double x = StageSeconds(zone.value[kDelayVolEnv]);
    const double attack = StageSeconds(zone.value[kAttackVolEnv]);
    e->points.emplace_back(0.0, x > 0.0 || attack > 0.0 ? 0.0 : 1.0);
    if (x > 0.0) e->points.emplace_back(x, 0.0);
    x += attack;
    if (attack > 0.0) e->points.emplace_back(x, 1.0);
    x += StageSeconds(zone.value[kHoldVolEnv]);
    if (x > e->points.back().first) e->points.emplace_back(x, 1.0);
    const double decay = StageSeconds(zone.value[kDecayVolEnv]);
    FallInDecibels(*e, x, 0.0, sustainDb, decay);
    const bool sustains = sustainDb < kEnvelopeRangeDb;
    if (!sustains) e->points.back().second = 0.0;
    Loop hold;
    hold.sustain = true;
    hold.x = hold.endX = static_cast<float>(x);
    e->loops.push_back(hold);
    if (sustains) {
        FallInDecibels(*e, x, sustainDb, kEnvelopeRangeDb, release);
        e->points.back().second = 0.0;
    }
    const double sustainReached = decay * sustainDb / kEnvelopeRangeDb;
    const double fade = sustains && sustainReached <= kCommonHoldSeconds
                            ? 2.0 * release
                            : release * kFadeMatchDb / kEnvelopeRangeDb / (1.0 - Gain(-kFadeMatchDb));
    instrument.envelopes[0] = std::move(e);
    instrument.noteFade = std::clamp(static_cast<float>(fade), kMinNoteFade, kMaxNoteFade);
}

class Sf2Library final : public BankLibrary {
public:
    explicit Sf2Library(const std::string& path) : riff(path), file(&riff), fileName(FileName(path)) {}

    std::vector<int32_t> Banks() const override {
        std::set<int32_t> ids;
        for (int i = 0; i < file.GetPresetCount(); ++i) ids.insert(file.GetPreset(i)->Bank);
        return {ids.begin(), ids.end()};
    }

    std::vector<int32_t> Programs(int32_t bank) const override {
        std::set<int32_t> ids;
        for (int i = 0; i < file.GetPresetCount(); ++i)
            if (file.GetPreset(i)->Bank == bank) ids.insert(file.GetPreset(i)->PresetNum);
        return {ids.begin(), ids.end()};
    }

    bool Names(int32_t bank, int32_t program, std::string& a, std::string& b) const override {
        sf2::Preset* preset = Find(bank, program);
        if (!preset) return false;
        a = preset->Name;
        b = fileName;
        return true;
    }

    std::unique_ptr<Module> Select(int32_t bank, int32_t program) override {
        sf2::Preset* preset = Find(bank, program);
        if (!preset) return nullptr;
        ProgramBuilder builder(preset->Name, bank, program);
        std::vector<Sf2Zone> zones = zoneTable.Resolve(bank, program);
        // Velocity layers cannot be told apart by the plug-in: the zones a full-velocity
        // note plays are taken.
        std::erase_if(zones, [&](const Sf2Zone& z) { return z.velHigh < 127 || !SampleOf(z); });
        std::vector<bool> taken(zones.size());
        for (size_t i = 0; i < zones.size(); ++i) {
            if (taken[i]) continue;
            const Sf2Zone& zone = zones[i];
            sf2::Sample& source = *SampleOf(zone);
            const Sf2Zone* partner = nullptr;
            for (size_t j = i + 1; j < zones.size() && IsStereoHalf(source); ++j) {
                const Sf2Zone& other = zones[j];
                if (taken[j] || other.sample != source.SampleLink || other.keyLow != zone.keyLow ||
                    other.keyHigh != zone.keyHigh || !IsStereoHalf(*SampleOf(other)))
                    continue;
                taken[j] = true;
                partner = &other;
                break;
            }
            const bool zoneIsLeft = !partner || (source.SampleType & sf2::Sample::LEFT_SAMPLE);
            const Sf2Zone& left = zoneIsLeft ? zone : *partner;
            const Sf2Zone* right = zoneIsLeft ? partner : &zone;
            sf2::Sample& leftSource = *SampleOf(left);
            sf2::Sample* rightSource = right ? SampleOf(*right) : nullptr;
            const uint64_t values = FrameCount(leftSource) + (rightSource ? FrameCount(*rightSource) : 0);
            if (!builder.Add({&leftSource, rightSource}, MakeSample(left, right), values, zone.keyLow, zone.keyHigh,
                             [&](Sample& sample) { Decode(leftSource, rightSource, sample); }))
                return nullptr;
        }
        std::unique_ptr<Module> module = builder.Finish();
        if (!module) return nullptr;
        for (Sample& sample : module->samples)
            if (!sample.loops.empty()) RepeatShortLoop(sample);
        // Envelope times are seconds at 120 beats per minute: a row of 0.5 s.
        module->tempo = kEnvelopeTempo;
        module->speed = kEnvelopeSpeed;
        const auto voiced = std::find_if(zones.begin(), zones.end(),
                                         [](const Sf2Zone& z) { return z.keyLow <= kMiddleC && kMiddleC <= z.keyHigh; });
        SetVolumeEnvelope(module->instruments.front(), voiced != zones.end() ? *voiced : zones.front());
        return module;
    }

private:
    sf2::Preset* Find(int32_t bank, int32_t program) const {
        for (int i = 0; i < file.GetPresetCount(); ++i) {
            sf2::Preset* preset = file.GetPreset(i);
            if (preset->Bank == bank && preset->PresetNum == program) return preset;
        }
        return nullptr;
    }

    sf2::Sample* SampleOf(const Sf2Zone& zone) const {
        return zone.sample >= 0 && zone.sample < file.GetSampleCount() ? file.GetSample(zone.sample) : nullptr;
    }

    static bool IsStereoHalf(const sf2::Sample& s) {
        return (s.SampleType & (sf2::Sample::LEFT_SAMPLE | sf2::Sample::RIGHT_SAMPLE)) != 0;
    }

    // A sample's frames: every SoundFont sample, each half of a stereo pair too, is one
    // channel of 16-bit words in the sample pool (libgig counts a half as two channels).
    // Null when the header points outside the pool or the sample is too large. Frames that
    // a module still holds are handed out again rather than decoded anew.
    ChannelFrames Frames(const sf2::Sample& source) const {
        std::weak_ptr<const std::vector<float>>& held = decoded[&source];
        if (ChannelFrames frames = held.lock()) return frames;
        std::vector<float> frames = Decoded(source);
        if (frames.empty()) return nullptr;
        ChannelFrames shared = MakeFrames(std::move(frames));
        held = shared;
        return shared;
    }

    std::vector<float> Decoded(const sf2::Sample& source) const {
        std::vector<float> frames;
        RIFF::List* sdta = riff.GetSubList(LIST_TYPE_SDTA);
        RIFF::Chunk* pool = sdta ? sdta->GetSubChunk(CHUNK_ID_SMPL) : nullptr;
        const uint64_t count = source.End > source.Start ? source.End - source.Start : 0;
        if (!pool || count == 0 || count * 2 > kMaxSampleBytes || (uint64_t{source.End}) * 2 > pool->GetSize())
            return frames;
        std::vector<int16_t> words(count);
        pool->SetPos(static_cast<RIFF::file_offset_t>(source.Start) * 2);
        if (pool->ReadInt16(words.data(), count) != count) return frames;
        frames.resize(count);
        std::transform(words.begin(), words.end(), frames.begin(), [](int16_t w) { return w / 32768.0f; });
        return frames;
    }

    static uint64_t FrameCount(const sf2::Sample& source) {
        return source.End > source.Start ? source.End - source.Start : 0;
    }

    // The frames of the zone's sample, with the right half of a stereo pair as its second
    // channel.
    void Decode(const sf2::Sample& left, const sf2::Sample* right, Sample& sample) const {
        sample.channels[0] = Frames(left);
        if (!right || !sample.channels[0]) return;
        sample.channels[1] = Frames(*right);
        const size_t frames = std::max(sample.channels[0]->size(), sample.channels[1] ? sample.channels[1]->size() : 0);
        for (ChannelFrames& channel : sample.channels)
            if (!channel || channel->size() != frames) channel = Resized(channel, frames);
    }

    // The zone's settings without frames: its tuning, level, pan and loop.
    Sample MakeSample(const Sf2Zone& z, const Sf2Zone* right) const {
        sf2::Sample& source = *SampleOf(z);
        Sample sample;
        sample.name = source.Name;
        sample.rate = source.SampleRate;

        using namespace sf2gen;
        const int32_t root = z.value[kOverridingRootKey] >= 0 && z.value[kOverridingRootKey] <= 127
                                 ? z.value[kOverridingRootKey]
                                 : source.IsUnpitched() ? kMiddleC : std::min<int32_t>(source.OriginalPitch, 127);
        const int32_t cents = std::clamp(z.value[kCoarseTune], -120, 120) * 100 + std::clamp(z.value[kFineTune], -99, 99) +
                              static_cast<int8_t>(source.PitchCorrection);
        const int32_t semitones = (cents + (cents >= 0 ? 50 : -50)) / 100;
        sample.baseValue = kBaseNoteOrigin - (root - semitones);
        sample.fineTune = cents - semitones * 100;
        const double attenuation = std::clamp(z.value[kInitialAttenuation], 0, 1440) * kAttenuationScale;
        sample.volume = static_cast<float>(Gain(kPlayerLevelDb - attenuation / 10.0));
        if (!right) {
            const int32_t pan = z.value[kPan];
            sample.third = pan <= -kHardPan ? kPanLeft : pan >= kHardPan ? kPanRight : sample.third;
        }

        const int32_t modes = z.value[kSampleModes] & 3;
        const int64_t loopStart = static_cast<int64_t>(source.StartLoop) - source.Start +
                                  z.value[kStartLoopOffset] + 32768ll * z.value[kStartLoopCoarseOffset];
        const int64_t loopEnd = static_cast<int64_t>(source.EndLoop) - source.Start + z.value[kEndLoopOffset] +
                                32768ll * z.value[kEndLoopCoarseOffset];
        if ((modes == 1 || modes == 3) && loopStart >= 0 && loopEnd > loopStart &&
            loopEnd <= static_cast<int64_t>(FrameCount(source))) {
            Loop loop;
            loop.start = static_cast<int32_t>(loopStart);
            loop.end = static_cast<int32_t>(loopEnd);
            loop.sustain = modes == 3;
            sample.loops.push_back(loop);
        }
        return sample;
    }

    mutable RIFF::File riff;
    mutable sf2::File file;
    Sf2Zones zoneTable{riff};
    std::string fileName;
    mutable std::map<const sf2::Sample*, std::weak_ptr<const std::vector<float>>> decoded;
};

class DlsLibrary final : public BankLibrary {
public:
    explicit DlsLibrary(const std::string& path) : riff(path), file(&riff), fileName(FileName(path)) {
        for (DLS::Instrument* i = file.GetFirstInstrument(); i; i = file.GetNextInstrument()) instruments.push_back(i);
    }

    std::vector<int32_t> Banks() const override {
        std::set<int32_t> ids;
        for (DLS::Instrument* i : instruments) ids.insert(BankOf(*i));
        return {ids.begin(), ids.end()};
    }

    std::vector<int32_t> Programs(int32_t bank) const override {
        std::set<int32_t> ids;
        for (DLS::Instrument* i : instruments)
            if (BankOf(*i) == bank) ids.insert(static_cast<int32_t>(i->MIDIProgram & 0x7F));
        return {ids.begin(), ids.end()};
    }

    bool Names(int32_t bank, int32_t program, std::string& a, std::string& b) const override {
        DLS::Instrument* instrument = Find(bank, program);
        if (!instrument) return false;
        a = instrument->pInfo ? instrument->pInfo->Name : std::string();
        b = fileName;
        return true;
    }

    std::unique_ptr<Module> Select(int32_t bank, int32_t program) override {
        DLS::Instrument* instrument = Find(bank, program);
        if (!instrument) return nullptr;
        ProgramBuilder builder(instrument->pInfo ? instrument->pInfo->Name : std::string(), bank, program);
        for (DLS::Region* region = instrument->GetFirstRegion(); region; region = instrument->GetNextRegion()) {
            DLS::Sample* source = region->GetSample();
            if (!source) continue;
            if (!builder.Add({source, nullptr}, MakeSample(*region), static_cast<uint64_t>(source->SamplesTotal) * source->Channels,
                             region->KeyRange.low, region->KeyRange.high,
                             [&](Sample& sample) { Decode(*source, sample); }))
                return nullptr;
        }
        return builder.Finish();
    }

private:
    // The bank select (controller 0) of the instrument; drum kits form bank 128.
    static int32_t BankOf(const DLS::Instrument& i) { return i.IsDrum ? kDrumBank : i.MIDIBankCoarse & 0x7F; }

    DLS::Instrument* Find(int32_t bank, int32_t program) const {
        for (DLS::Instrument* i : instruments)
            if (BankOf(*i) == bank && static_cast<int32_t>(i->MIDIProgram & 0x7F) == program) return i;
        return nullptr;
    }

    static Sample MakeSample(DLS::Region& region) {
        DLS::Sample& source = *region.GetSample();
        Sample sample;
        sample.name = source.pInfo ? source.pInfo->Name : std::string();
        sample.rate = source.SamplesPerSecond;
        sample.baseValue = kBaseNoteOrigin - region.UnityNote;
        if (region.SampleLoops > 0 && region.pSampleLoops) {
            const DLS::sample_loop_t& l = region.pSampleLoops[0];
            const uint64_t end = static_cast<uint64_t>(l.LoopStart) + l.LoopLength;
            if (l.LoopLength > 0 && end <= source.SamplesTotal) {
                Loop loop;
                loop.start = static_cast<int32_t>(l.LoopStart);
                loop.end = static_cast<int32_t>(end);
                sample.loops.push_back(loop);
            }
        }
        return sample;
    }

    static void Decode(DLS::Sample& source, Sample& sample) {
        if (static_cast<unsigned long>(source.SamplesTotal) * source.FrameSize > kMaxSampleBytes) return;
        const SampleDataHold<DLS::Sample> hold(source);
        const void* data = source.LoadSampleData();
        std::vector<float> frames;
        if (ReadPcm(data, static_cast<unsigned long>(source.SamplesTotal) * source.FrameSize, source.Channels,
                    source.BitDepth, frames))
            sample.channels[0] = MakeFrames(std::move(frames));
    }

    RIFF::File riff;
    DLS::File file;
    std::string fileName;
    std::vector<DLS::Instrument*> instruments;
};

}  // namespace

std::unique_ptr<Module> SelectWholeLibrary(BankLibrary& library) {
    auto whole = std::make_unique<Module>();
    const std::vector<int32_t> banks = library.Banks();
    for (size_t position = 0; position < banks.size(); ++position) {
        for (int32_t program : library.Programs(banks[position])) {
            std::unique_ptr<Module> one = library.Select(banks[position], program);
            if (!one) continue;
            const auto offset = static_cast<int32_t>(whole->samples.size());
            if (whole->instruments.empty()) {
                whole->tempo = one->tempo;
                whole->speed = one->speed;
            }
            for (Sample& sample : one->samples) whole->samples.push_back(std::move(sample));
            Instrument& instrument = whole->instruments.emplace_back(std::move(one->instruments.front()));
            instrument.bank = static_cast<int32_t>(position);
            for (Instrument::Layer& layer : instrument.layers)
                for (int32_t& n : layer)
                    if (n > 0) n += offset;
        }
    }
    if (whole->instruments.empty()) return nullptr;
    for (Instrument& instrument : whole->instruments) instrument.samples = &whole->samples;
    return whole;
}

std::unique_ptr<BankLibrary> OpenBankLibrary(const std::string& extension, const std::string& path) {
    try {
        if (const std::string why = CheckSoundBank(extension, path); !why.empty()) {
            std::fprintf(stderr, "melbrix: refused %s: the file %s\n", path.c_str(), why.c_str());
            return nullptr;
        }
        if (extension == "sf2") return std::make_unique<Sf2Library>(path);
        if (extension == "dls") return std::make_unique<DlsLibrary>(path);
    } catch (...) {
        std::fprintf(stderr, "melbrix: refused %s: libgig cannot read it\n", path.c_str());
    }
    return nullptr;
}

}  // namespace melbrix
