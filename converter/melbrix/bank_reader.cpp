// Sound banks through libgig: SoundFont 2 presets and DLS instruments. A program becomes a
// module of one instrument: each of its regions is a sample with the region's key range
// (in the first of four layers where those keys are free), root key and loop. A file is
// checked before libgig opens it.
#include "converter/melbrix/bank_reader.h"

#include "converter/melbrix/program_builder.h"
#include "converter/melbrix/riff_check.h"

#include <libgig/DLS.h>
#include <libgig/RIFF.h>
#include <libgig/SF.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

namespace melbrix {

namespace {

constexpr int32_t kBaseNoteOrigin = 96;
constexpr int32_t kDrumBank = 128;
// Regions whose data is larger are skipped.
constexpr unsigned long kMaxSampleBytes = 256ul << 20;

std::string FileName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A region's key bound, or the fallback when the region leaves it unset.
int KeyOr(int key, int fallback) { return key >= 0 && key <= 127 ? key : fallback; }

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
        for (int i = 0; i < preset->GetRegionCount(); ++i) {
            sf2::Region* presetRegion = preset->GetRegion(i);
            sf2::Instrument* instrument = presetRegion ? presetRegion->pInstrument : nullptr;
            for (int j = 0; instrument && j < instrument->GetRegionCount(); ++j) {
                sf2::Region* region = instrument->GetRegion(j);
                if (!region || !region->GetSample()) continue;
                sf2::Sample& source = *region->GetSample();
                if (!builder.Add(&source, MakeSample(*region), source.GetTotalFrameCount(),
                                 std::max(KeyOr(region->loKey, 0), KeyOr(presetRegion->loKey, 0)),
                                 std::min(KeyOr(region->hiKey, 127), KeyOr(presetRegion->hiKey, 127)),
                                 [&](Sample& sample) { Decode(source, sample); }))
                    return nullptr;
            }
        }
        return builder.Finish();
    }

private:
    sf2::Preset* Find(int32_t bank, int32_t program) const {
        for (int i = 0; i < file.GetPresetCount(); ++i) {
            sf2::Preset* preset = file.GetPreset(i);
            if (preset->Bank == bank && preset->PresetNum == program) return preset;
        }
        return nullptr;
    }

    // The region's settings, without frames.
    static Sample MakeSample(sf2::Region& region) {
        sf2::Sample& source = *region.GetSample();
        Sample sample;
        sample.name = source.Name;
        sample.rate = source.SampleRate;
        sample.baseValue = kBaseNoteOrigin - region.GetUnityNote();
        if (region.HasLoop && region.LoopEnd > region.LoopStart &&
            region.LoopEnd <= static_cast<unsigned long>(source.GetTotalFrameCount())) {
            Loop loop;
            loop.start = static_cast<int32_t>(region.LoopStart);
            loop.end = static_cast<int32_t>(region.LoopEnd);
            sample.loops.push_back(loop);
        }
        return sample;
    }

    static void Decode(sf2::Sample& source, Sample& sample) {
        const int32_t channels = source.GetChannelCount();
        const int32_t frameSize = source.GetFrameSize();
        if (channels < 1 || frameSize != 2 * channels) return;
        if (static_cast<unsigned long>(source.GetTotalFrameCount()) * frameSize > kMaxSampleBytes) return;
        const SampleDataHold<sf2::Sample> hold(source);
        const sf2::Sample::buffer_t data = source.LoadSampleData();
        ReadPcm(data.pStart, data.Size, channels, 16, sample.channels[0]);
    }

    mutable RIFF::File riff;
    mutable sf2::File file;
    std::string fileName;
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
            if (!builder.Add(source, MakeSample(*region), static_cast<uint64_t>(source->SamplesTotal) * source->Channels,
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
        ReadPcm(data, static_cast<unsigned long>(source.SamplesTotal) * source.FrameSize, source.Channels,
                source.BitDepth, sample.channels[0]);
    }

    RIFF::File riff;
    DLS::File file;
    std::string fileName;
    std::vector<DLS::Instrument*> instruments;
};

}  // namespace

std::unique_ptr<BankLibrary> OpenBankLibrary(const std::string& extension, const std::string& path) {
    try {
        if (const std::string why = CheckSoundBank(extension, path); !why.empty()) {
            std::fprintf(stderr, "melbrix: refused %s: the file %s\n", path.c_str(), why.c_str());
            return nullptr;
        }
        if (extension == "sf2") return std::make_unique<Sf2Library>(path);
        if (extension == "dls") return std::make_unique<DlsLibrary>(path);
    } catch (...) {
    }
    return nullptr;
}

}  // namespace melbrix
