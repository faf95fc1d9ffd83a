#include "demo_bank.h"

#include "engine/library/library_folder_names.h"
#include "instruments/chunks/bank_records.h"
#include "instruments/chunks/bank_chunks.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/model/instr_profile.h"
#include "instruments/samples/sample.h"
#include "instruments/samples/sample_settings_text.h"
#include "instruments/waves/wave_file_description.h"
#include "platform/text/codepage.h"
#include "storage/files/dfile.h"
#include "storage/files/file_system.h"
#include "storage/files/mfile.h"
#include "demo_waves.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace demo {

namespace {

// The bank's creation stamp (days since 1899-12-30): fixed, so that the generator makes
// the same bytes on every run.
constexpr double kDemoStamp = 45292.5;
constexpr char kLibraryName[] = "Demo";

struct SampleSource {
    const char* name;
    const std::vector<float>* frames;
    int32_t baseNote;
    uint8_t keyLow = 0;
    uint8_t keyHigh = 127;
};

// A mono sample holding the frames, its zone 0 covering them without loop.
vSample* NewSample(const SampleSource& source, uint16_t index) {
    const int32_t g = vSample::kGuardCount;
    const auto frames = static_cast<int32_t>(source.frames->size());
    auto* data = new vArray<float>();
    data->Resize(frames + 2 * g);
    std::copy(source.frames->begin(), source.frames->end(), data->data + g);
    auto* sample = new vSample();
    sample->leftChannel = data;
    sample->header.SetName(source.name);
    sample->header.index = index;
    sample->header.rate = kDemoRate;
    sample->header.baseValue = vSampleHeader::kBaseNoteOrigin - source.baseNote;
    sample->header.keyLow = source.keyLow;
    sample->header.keyHigh = source.keyHigh;
    sample->PrepareData(g);
    return sample;
}

// How an instrument spreads its notes across the stereo pair: each key's place in the
// key pan table (k / 128 - 0.5), scaled and moved.
struct KeySpread {
    float scale;
    float offset;
};

// An instrument with its profile "main" releasing over `release` seconds and panning by
// key, placed at bank 0 and the program.
vInstr* NewInstrument(vInstrLibrary& library, const char* name, int32_t program, float release, KeySpread spread) {
    auto* instr = new vInstr();
    instr->SetName(name);
    vProfRecord& profile = instr->GetOrCreateProfile(0, "main")->record;
    profile.noteFade = release;
    profile.randomPan = 0;
    profile.keyBasedPan = 1;
    profile.randomPanScale = spread.scale;
    profile.randomPanOffset = spread.offset;
    library.AddInstr(instr);
    library.PlaceInstr(instr, 0, program);
    return instr;
}

void AddPad(vInstrLibrary& library, const LoopedWave& pad) {
    constexpr float kRelease = 0.9f;
    // Low keys a little to the left, high ones to the right.
    vInstr* instr = NewInstrument(library, "Warm Pad", kPadProgram, kRelease, {3.0f, 0.09f});
    vSample* sample = NewSample({"pad", &pad.frames, 48}, 0);
    // Zone 0 loops forward over the repeating part for as long as the note is held.
    vWaveZoneRecord& zone = sample->FindZone(0)->record;
    zone.loopType = vWaveZoneRecord::kForward;
    zone.loopEnabled = 1;
    zone.start = 0;
    zone.loopStart = pad.attack;
    zone.end = pad.attack + pad.loop - 1;
    instr->AddSample(sample);
}

// The pad's place, made from a WAVE file: an instrument named after the file with the
// file as its one sample.
bool AddWaveInstrument(vInstrLibrary& library, const std::string& waveFile) {
    constexpr float kRelease = 0.9f;
    vInstr* instr = NewInstrument(library, "", kPadProgram, kRelease, {3.0f, 0.09f});
    // The command line's UTF-8 name as the system's text.
    const AnsiString name(cp1251::FromUtf8(waveFile));
    return instr->LoadWave(0, name, nullptr, nullptr, 0) != nullptr;
}

// The loudest frame value of the frames.
float Peak(const float* frames, int32_t count) {
    float peak = 0.0f;
    for (int32_t i = 0; i < count; ++i) peak = std::max(peak, std::fabs(frames[i]));
    return peak;
}

// A wave louder than the pad it stands for plays at the volume that brings its loudest
// frame down to the pad's, so that the phrase stays under full scale as it does with the
// pad. The volume is cut to the three decimals its file name keeps, never rounded up.
void LevelWave(vInstr& instr, float padPeak) {
    constexpr double kDecimals = 1000.0;
    for (int32_t i = 0; i < instr.samples.GetCount(); ++i) {
        vSample& sample = *instr.samples[i];
        float peak = 0.0f;
        for (const vArray<float>* channel : {sample.leftChannel, sample.rightChannel})
            if (channel) peak = std::max(peak, Peak(channel->data, channel->count));
        if (peak > padPeak)
            sample.header.volume = static_cast<float>(std::floor(kDecimals * padPeak / peak) / kDecimals);
    }
}

void AddPluck(vInstrLibrary& library, const std::vector<float>& pluck) {
    constexpr float kRelease = 0.3f;
    // Right of the pad, the higher notes further out.
    vInstr* instr = NewInstrument(library, "Pluck", kPluckProgram, kRelease, {2.0f, 0.05f});
    instr->AddSample(NewSample({"pluck", &pluck, 57}, 0));
}

void AddDrums(vInstrLibrary& library, const std::vector<float>& kick, const std::vector<float>& snare,
              const std::vector<float>& hat) {
    // Drums ring out after a short note-off.
    constexpr float kRelease = 0.5f;
    // Kick and snare in the middle, the hi-hat to the left.
    vInstr* instr = NewInstrument(library, "Drums", kDrumProgram, kRelease, {-6.0f, -1.3125f});
    const SampleSource drums[] = {{"kick", &kick, kKickKey, kKickKey, kKickKey},
                                {"snare", &snare, kSnareKey, kSnareKey, kSnareKey},
                                {"hat", &hat, kHatKey, kHatKey, kHatKey}};
    uint16_t index = 0;
    for (const SampleSource& source : drums) instr->AddSample(NewSample(source, index++));
}

// The instrument's folder under the root: "a.grp/00.i" for bank 0, program 0.
AnsiString InstrumentFolder(const AnsiString& root, const vInstr& instr) {
    const std::string name = FormatInstrFolderName(instr.header.bank, instr.header.program).ToAnsiString().str();
    return root + "/" + AnsiString(name.substr(0, 1).c_str()) + ".grp/" + AnsiString(name.substr(1).c_str()) + ".i";
}

// The instrument file without samples, and each sample as a wave file named by the
// instrument and the sample's settings, as the plug-in writes an instrument folder.
bool WriteInstrument(const AnsiString& root, vInstr& instr) {
    const AnsiString folder = InstrumentFolder(root, instr);
    if (!ForceDirs(qx(folder))) return false;
    dFile body;
    if (body.Create(folder + "/body.qdi", 0) != 0 || instr.SaveToFile(body, false) != 1) return false;
    const AnsiString name = SafePathComponent(qx(instr.GetName())).ToAnsiString();
    for (int32_t i = 0; i < instr.samples.GetCount(); ++i) {
        vSample& sample = *instr.samples[i];
        const AnsiString file = name + "," + SampleSettingsText(sample.header).ToAnsiString() + ".wav";
        if (!sample.SaveWave(folder + "/" + file)) return false;
    }
    return true;
}

// The root as the bank names it: inside the plug-in's folder "\" and the rest of the way
// (the plug-in finds it there wherever the two are moved together), else the whole path.
std::string StoredRoot(const std::filesystem::path& absolute, const std::filesystem::path& pluginFolder) {
    if (pluginFolder.empty()) return absolute.string();
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::weakly_canonical(pluginFolder, error);
    if (error) return absolute.string();
    const std::filesystem::path inside =
        std::filesystem::weakly_canonical(absolute, error).lexically_relative(folder);
    if (error || inside.empty() || *inside.begin() == "..") return absolute.string();
    std::string stored(1, '\\');
    stored += inside.string();
    std::replace(stored.begin(), stored.end(), '/', '\\');
    return stored;
}

}  // namespace

std::vector<uint8_t> MakeDemoBank(const std::filesystem::path& root, const std::filesystem::path& pluginFolder,
                                  const std::string& waveFile, std::string& why) {
    const std::vector<float> pluck = MakePluck(), kick = MakeKick(), snare = MakeSnare(), hat = MakeHat();
    vInstrLibrary library;
    if (waveFile.empty()) {
        AddPad(library, MakePad());
    } else if (!AddWaveInstrument(library, waveFile)) {
        why = waveFile + " does not load as a WAVE file: " + WaveFileRefusal(waveFile);
        return {};
    }
    AddPluck(library, pluck);
    AddDrums(library, kick, snare, hat);
    if (vInstr* wave = waveFile.empty() ? nullptr : library.GetInstr(0, kPadProgram)) {
        const std::vector<float> pad = MakePad().frames;
        LevelWave(*wave, Peak(pad.data(), static_cast<int32_t>(pad.size())));
    }

    // The root as the system's text, whole in the path block.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(root, error);
    const std::string path = cp1251::FromUtf8(StoredRoot(absolute, pluginFolder));
    vLibraryPathBlock block;
    if (error || path.empty() || path.size() >= sizeof block.path) {
        why = root.string() + " is too long a path for the bank chunk";
        return {};
    }
    std::memcpy(block.path, path.c_str(), path.size() + 1);

    why = "the library could not be written into " + absolute.string();
    std::filesystem::remove_all(absolute, error);
    if (error) return {};
    const AnsiString rootText(cp1251::FromUtf8(absolute.string()).c_str());
    for (vInstr* instr = library.instruments.First(); instr; instr = library.instruments.Next())
        if (!WriteInstrument(rootText, *instr)) return {};

    vBankHeader header;
    std::memcpy(header.libraryName, kLibraryName, sizeof kLibraryName);
    header.instanceId = kDemoStamp;
    mFile file;
    if (!SaveBankToFile(file, library, header, block)) {
        why = "the bank chunk could not be written";
        return {};
    }
    const uint8_t* bytes = file.stream->Memory();
    return std::vector<uint8_t>(bytes, bytes + file.GetSize());
}

}  // namespace demo
