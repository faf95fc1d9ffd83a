// Values a file gives a sample (its stored header, or the settings its library file name
// carries) play and save as stored where a sample can play them, whichever reader takes the
// file; only numbers that are none, infinite or of absurd size are bounded: such a note
// plays no louder than the bound, and a library save names its files with plain numbers
// that read back as they were loaded. The same holds for what an instrument file gives its
// header, its profiles and their curves.
#include "engine/host_interface/chunks_helpers.h"
#include "engine/host_interface/sampler_fixture.h"
#include "engine/voices/note_fixture.h"
#include "instruments/chunks/chunk_stream.h"
#include "instruments/curves/param_curve.h"
#include "instruments/model/instr_profile.h"
#include "integration/audio_checks.h"
#include "storage/files/dfile.h"
#include "storage/files/mfile.h"
#include "storage/packed/stored_value.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using note_testing::PlayingSampler;

constexpr int32_t kBaseNote = 60;
constexpr int32_t kRenderFrames = 4096;
// A voice's gain moves by 0.001 a frame: the loudest volume, 15.85, takes about 16,000.
constexpr int32_t kLoudRenderFrames = 17000;
constexpr int32_t kSineFrames = 20000;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
const char kProbeName[] = "Probe";

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A stored header field at its offset in the 88-byte record.
struct Field {
    size_t offset;
    uint32_t bits;
};
Field F32(size_t offset, float v) { return {offset, std::bit_cast<uint32_t>(v)}; }
Field I32(size_t offset, int32_t v) { return {offset, static_cast<uint32_t>(v)}; }

// Offsets of the header record (vSampleHeader).
constexpr size_t kRate = 40, kBaseValue = 44, kShift = 48, kDefaultVolume = 52, kVolume = 56, kPanMode = 84;
constexpr size_t kNameOffset = 8;

// The bytes with the fields written into the one header named kProbeName.
std::string Patched(std::string bytes, const std::vector<Field>& fields) {
    const size_t name = bytes.find(std::string(kProbeName) + '\0');
    EXPECT_NE(name, std::string::npos);
    if (name == std::string::npos) return bytes;
    for (const Field& f : fields)
        for (int b = 0; b < 4; ++b) bytes[name - kNameOffset + f.offset + b] = static_cast<char>(f.bits >> (8 * b));
    return bytes;
}

// Every file name under the folder, and whether one of them holds a word that is no number.
bool NamesHoldNoNumber(const fs::path& folder, std::string& names) {
    bool found = false;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        names += name + "\n";
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        found = found || name.find("nan") != std::string::npos || name.find("inf") != std::string::npos;
    }
    return found;
}

// The left output of `frames` of a note at the base key on the instrument at bank 0,
// program 0, every value checked to be a number.
std::vector<float> NoteRender(PlayingSampler& play, int32_t frames = kRenderFrames) {
    play.left.clear();
    play.Send(std::vector<note_testing::Midi>{note_testing::NoteOn(kBaseNote, 127)});
    play.RenderFor(frames, 512);
    const auto odd = std::find_if(play.left.begin(), play.left.end(), [](float v) { return !std::isfinite(v); });
    EXPECT_TRUE(odd == play.left.end()) << "output " << *odd << " at frame " << odd - play.left.begin();
    return play.left;
}

float PeakOfNote(PlayingSampler& play, int32_t frames = kRenderFrames) {
    return integration::peak(NoteRender(play, frames));
}

vInstr* InstrAt00(PlayingSampler& play) { return play.sampler.ownLibrary->GetInstr(0, 0); }

struct FileValues : testing::Test {
    FileValues() {
        maker.instr->SetName("Keys");
        vSample* sample = maker.AddSine({.frames = kSineFrames, .baseNote = kBaseNote});
        sample->header.SetName(kProbeName);
    }

    // The source of each reader, as the product writes it.
    std::string SampleFileBytes(PlayingSampler& from) {
        const std::string path = dir.file("source.qdis");
        dFile file;
        EXPECT_EQ(file.Create(path.c_str(), 0), 0);
        EXPECT_EQ(from.instr->GetSample(0)->SaveToFile(file), 1);
        file.Close();
        return FileBytes(path);
    }
    std::string InstrFileBytes(PlayingSampler& from) {
        const std::string path = dir.file("source.qdi");
        dFile file;
        EXPECT_EQ(file.Create(path.c_str(), 0), 0);
        EXPECT_EQ(from.instr->SaveToFile(file, true), 1);
        file.Close();
        return FileBytes(path);
    }
    std::string BankChunkBytes(PlayingSampler& from) {
        const std::vector<uint8_t> chunk = chunk_testing::GetChunk(from.sampler, false);
        return std::string(chunk.begin(), chunk.end());
    }

    // Saves the instrument at 0, 0 into a library folder of its own, then loads that folder
    // into a fresh plug-in object: the sample's values as the folder's names give them back.
    void SaveAndReadBack(PlayingSampler& play, const vSampleHeader& loaded, const std::string& folder) {
        const fs::path root = dir.path() / folder;
        fs::create_directories(root);
        std::strcpy(play.sampler.pathBlock.path, root.string().c_str());
        play.sampler.diskLibrary = true;
        vInstr* instr = InstrAt00(play);
        ASSERT_NE(instr, nullptr);
        instr->header.bank = instr->header.program = 0;
        ASSERT_TRUE(play.sampler.SaveInstrToFolder(*instr, true, true));
        std::string names;
        EXPECT_FALSE(NamesHoldNoNumber(root, names)) << names;

        PlayingSampler back;
        std::strcpy(back.sampler.pathBlock.path, root.string().c_str());
        back.sampler.LoadStartupPath();
        vInstr* again = InstrAt00(back);
        ASSERT_NE(again, nullptr);
        ASSERT_EQ(again->samples.GetCount(), 1) << names;
        vSample& sample = *again->samples[0];
        back.sampler.LoadDelayedSample(*again, sample);
        EXPECT_FALSE(sample.IsUnloaded()) << "the saved wave reads back";
        const vSampleHeader& h = sample.header;
        EXPECT_EQ(h.rate, loaded.rate);
        EXPECT_EQ(h.volume, loaded.volume);
        EXPECT_EQ(h.defaultVolume, loaded.defaultVolume);
        EXPECT_EQ(h.freqShift, loaded.freqShift);
        EXPECT_EQ(h.panMode, loaded.panMode);
    }

    sampler_testing::ScopedConfigHome home;
    testing_support::TempDir dir;
    PlayingSampler maker;
};

// A reader: the product's bytes (as a maker's instrument gives them) in, the instrument at
// bank 0, program 0 of `play` out.
struct Reader {
    const char* name;
    std::function<std::string(FileValues&, PlayingSampler& maker)> source;
    std::function<bool(FileValues&, PlayingSampler&, const std::string& bytes, int n)> load;
};

// The instrument file as the body of a library folder's instrument, the folder loaded.
Reader LibraryFolderReader() {
    return {"instrument file of a library folder", &FileValues::InstrFileBytes,
            [](FileValues& t, PlayingSampler& play, const std::string& bytes, int n) {
                const fs::path root = t.dir.path() / ("lib" + std::to_string(n));
                WriteFile(root / "a.grp" / "00.i" / "body.qdi", bytes);
                std::strcpy(play.sampler.pathBlock.path, root.string().c_str());
                play.sampler.LoadStartupPath();
                vInstr* instr = InstrAt00(play);
                return instr && instr->samples.GetCount() == 1;
            }};
}

Reader BankChunkReader() {
    return {"bank chunk", &FileValues::BankChunkBytes,
            [](FileValues&, PlayingSampler& play, const std::string& bytes, int) {
                return chunk_testing::SetChunk(play.sampler, std::vector<uint8_t>(bytes.begin(), bytes.end()), false) ==
                       1;
            }};
}

Reader SampleFileReader() {
    return {"sample file opened into an instrument", &FileValues::SampleFileBytes,
            [](FileValues& t, PlayingSampler& play, const std::string& bytes, int n) {
                const std::string path = t.dir.file("wave" + std::to_string(n) + ".qdis");
                WriteFile(path, bytes);
                return play.instr->ImportFile(path.c_str(), 0);
            }};
}

// The maker's wave as a library folder's file whose name carries the settings after the
// name, key, velocity and root key fields: its input is the rest of the name (empty: none).
Reader WaveNameReader() {
    return {"library wave file name", [](FileValues&, PlayingSampler&) { return std::string(); },
            [](FileValues& t, PlayingSampler& play, const std::string& tail, int n) {
                const fs::path root = t.dir.path() / ("names" + std::to_string(n));
                const std::string name = "Keys,'C-0'-'G-10',0-127,'C-5'" + tail + ".wav";
                fs::create_directories(root / "a.grp" / "00.i");
                if (!t.maker.instr->GetSample(0)->SaveWave((root / "a.grp" / "00.i" / name).string().c_str()))
                    return false;
                std::strcpy(play.sampler.pathBlock.path, root.string().c_str());
                play.sampler.LoadStartupPath();
                vInstr* instr = InstrAt00(play);
                if (!instr || instr->samples.GetCount() != 1) return false;
                play.sampler.LoadDelayedSample(*instr, *instr->samples[0]);
                return !instr->samples[0]->IsUnloaded();
            }};
}

// Pitches, pan modes and rates that are no number, infinite or beyond any a voice plays.
TEST_F(FileValues, StoredHeadersPlayAndSaveWithinTheirRanges) {
    const Reader readers[] = {SampleFileReader(), LibraryFolderReader(), BankChunkReader()};
    const struct {
        const char* what;
        std::vector<Field> fields;
    } cases[] = {
        {"shift NaN, pan mode inf", {F32(kShift, kNaN), F32(kPanMode, kInf)}},
        {"shift -inf, pan mode NaN", {F32(kShift, -kInf), F32(kPanMode, kNaN)}},
        {"shift 1e30", {F32(kShift, 1e30f)}},
        {"rate 0", {I32(kRate, 0)}},
        {"rate below 0", {I32(kRate, INT32_MIN)}},
        {"base value lowest", {I32(kBaseValue, INT32_MIN)}},
        {"base value highest", {I32(kBaseValue, INT32_MAX)}},
    };
    int n = 0;
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        const std::string plain = reader.source(*this, maker);
        PlayingSampler normal;
        ASSERT_TRUE(reader.load(*this, normal, plain, n++));
        const float bound = PeakOfNote(normal);
        ASSERT_GT(bound, 0.1f) << "the plain file plays";
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            PlayingSampler play;
            ASSERT_TRUE(reader.load(*this, play, Patched(plain, c.fields), n));
            EXPECT_LE(PeakOfNote(play), bound * 1.001f);
            vInstr* instr = InstrAt00(play);
            ASSERT_NE(instr, nullptr);
            ASSERT_EQ(instr->samples.GetCount(), 1);
            const vSampleHeader loaded = instr->samples[0]->header;
            SaveAndReadBack(play, loaded, "saved" + std::to_string(n++));
        }
    }
}

// A library wave whose file name carries words or numbers no header field can hold (the
// volumes are the next test's).
TEST_F(FileValues, SettingsInLibraryFileNamesPlayAndSaveWithinTheirRanges) {
    const std::string tails[] = {"",  // the plain file, the bound
                                 ",nan,nan,4.000,0.000,0", ",1.000,-inf,infinity,-nan,0", ",1,1,4,-1e39,0",
                                 ",-1,-2,nan,1e30,0"};
    const Reader reader = WaveNameReader();
    float bound = 0.0f;
    int n = 0;
    for (const std::string& tail : tails) {
        SCOPED_TRACE(tail);
        PlayingSampler play;
        ASSERT_TRUE(reader.load(*this, play, tail, n++));
        const float peak = PeakOfNote(play);
        if (tail.empty()) {
            bound = peak;
            ASSERT_GT(bound, 0.1f) << "the plain file plays";
            continue;
        }
        EXPECT_LE(peak, bound * 1.001f);
        const vSampleHeader loaded = InstrAt00(play)->samples[0]->header;
        SaveAndReadBack(play, loaded, "saved" + std::to_string(n++));
    }
}

// A volume and a default volume as a file stores them, through the roads a user takes: a
// library folder's wave file name carrying them, a sample file opened into an instrument,
// a bank chunk. Every level a file may mean (above 1 too) loads, plays and saves as stored;
// only one that is no number (the creation value 1), infinite or of absurd size (+24 dB,
// kLoudestStoredGain) or below 0 (silent) is bounded.
TEST_F(FileValues, StoredVolumesPlayAndSaveAsTheyMean) {
    const struct {
        const char* text;  // in a file name
        float stored;
        float read;
    } rows[] = {
        {"1.000", 1.0f, 1.0f},  // first: the peak every other row's is measured against
        {"0.500", 0.5f, 0.5f},
        {"1.500", 1.5f, 1.5f},
        {"4.000", 4.0f, 4.0f},
        {"1e30", 1e30f, kLoudestStoredGain},
        {"inf", kInf, kLoudestStoredGain},
        {"nan", kNaN, 1.0f},
        {"-1", -1.0f, 0.0f},
    };
    const Reader readers[] = {WaveNameReader(), SampleFileReader(), BankChunkReader()};
    int n = 0;
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        const std::string plain = reader.source(*this, maker);
        float unit = 0.0f;  // the peak at volume 1
        for (const auto& row : rows) {
            SCOPED_TRACE(row.text);
            PlayingSampler play;
            const std::string text = row.text;
            const std::string input = &reader == &readers[0]
                                          ? "," + text + "," + text + ",4.000,0.000,0"
                                          : Patched(plain, {F32(kVolume, row.stored), F32(kDefaultVolume, row.stored)});
            ASSERT_TRUE(reader.load(*this, play, input, n++));
            const vSampleHeader loaded = InstrAt00(play)->samples[0]->header;
            EXPECT_EQ(loaded.volume, row.read);
            EXPECT_EQ(loaded.defaultVolume, row.read);
            // A note of the top velocity plays at trunc(127 x volume) / 127.
            const float peak = PeakOfNote(play, kLoudRenderFrames);
            if (&row == &rows[0]) unit = peak;
            ASSERT_GT(unit, 0.1f) << "the file at volume 1 plays";
            EXPECT_NEAR(peak, unit * std::trunc(127.0 * row.read) / 127.0, unit * 1e-5);
            // Saved as the host keeps the plug-in and restored, and saved into a library folder.
            PlayingSampler restored;
            ASSERT_EQ(chunk_testing::SetChunk(restored.sampler, chunk_testing::GetChunk(play.sampler, false), false), 1);
            ASSERT_NE(InstrAt00(restored), nullptr);
            ASSERT_EQ(InstrAt00(restored)->samples.GetCount(), 1);
            EXPECT_EQ(InstrAt00(restored)->samples[0]->header.volume, row.read);
            SaveAndReadBack(play, loaded, "saved" + std::to_string(n++));
        }
    }
}

// The curve of a kind of profile 0.
vParamCurve& CurveOf(vInstr& instr, int32_t kind) { return *instr.GetProfile(0)->GetCurve(kind); }

// New Y values for the curve's points.
void SetYs(vParamCurve& curve, const std::vector<float>& ys) {
    ASSERT_EQ(static_cast<size_t>(curve.PointCount()), ys.size());
    const std::vector<float> xs(curve.X.data, curve.X.data + curve.PointCount());
    curve.SetPoints(xs.data(), ys.data(), curve.PointCount());
}

// What a memory file holds.
std::string BytesOf(mFile& file) {
    std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
    file.Seek(0, 0);
    EXPECT_TRUE(bytes.empty() || file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), 1) == 1);
    return bytes;
}

// The bytes of the instrument at bank 0, program 0 with its samples, as an instrument file holds them.
std::string SavedInstr(PlayingSampler& play) {
    mFile out;
    EXPECT_EQ(InstrAt00(play)->SaveToFile(out, true), 1);
    return BytesOf(out);
}

// An instrument file's header, profiles and curves through every reader of instruments and
// profiles. Values a file may hold (volumes above 1, a pitch curve beyond -8..8 within its
// own range, an inverted range, a time scale of 0, a forward loop over the last point) load
// as stored: a note plays as the instrument that wrote the file plays it, and a save
// writes that instrument's bytes. Numbers that are none, infinite or beyond any a voice can
// play read as the file holding the values the reader makes of them, which load as stored.
TEST_F(FileValues, InstrumentHeadersProfilesAndCurvesPlayAndSaveAsTheyMean) {
    using Change = std::function<void(vInstr&)>;
    constexpr float kLargest = std::numeric_limits<float>::max();
    // The widest value a pitch curve keeps: 768 semitones at the least shift scale.
    constexpr float kWidestPitch = 30720.0f;
    // The first kHeaderCases change the header or the samples, which a profile file does not hold.
    constexpr size_t kHeaderCases = 4;
    const struct {
        const char* what;
        Change stored;  // what the file holds
        Change read;    // what it is read as, where not as stored
    } cases[] = {
        {"sample volume 1.5, default volume 4",
         [](vInstr& i) { i.GetSample(0)->header.volume = 1.5f, i.GetSample(0)->header.defaultVolume = 4.0f; }, {}},
        {"instrument shift NaN, gain inf", [](vInstr& i) { i.header.freqShift = kNaN, i.header.gain = kInf; },
         [](vInstr& i) { i.header.freqShift = 0.0f, i.header.gain = 1.0f; }},
        {"instrument shift 1e30", [](vInstr& i) { i.header.freqShift = 1e30f; },
         [](vInstr& i) { i.header.freqShift = vSampleHeader::kWidestPitch; }},
        {"instrument shift -inf", [](vInstr& i) { i.header.freqShift = -kInf; },
         [](vInstr& i) { i.header.freqShift = -vSampleHeader::kWidestPitch; }},
        {"profile numbers NaN and inf",
         [](vInstr& i) {
             vProfRecord& r = i.GetProfile(0)->record;
             r.noteFade = r.randomPanScale = kNaN;
             r.glideSpeed = r.freqShiftScale = kInf;
             r.randomPanOffset = -kInf;
         },
         [](vInstr& i) {
             vProfRecord& r = i.GetProfile(0)->record;
             r.noteFade = 0.2f, r.randomPanScale = 1.0f, r.glideSpeed = 127.0f, r.freqShiftScale = 16.0f;
             r.randomPanOffset = -0.5f;
         }},
        {"volume Y inf and NaN", [](vInstr& i) { SetYs(CurveOf(i, vInstr::vProf::kVolume), {kInf, kNaN}); },
         [](vInstr& i) { SetYs(CurveOf(i, vInstr::vProf::kVolume), {kLoudestStoredGain, 0.5f}); }},
        {"volume Y 1e30, its range NaN and inf",
         [](vInstr& i) {
             vParamCurve& c = CurveOf(i, vInstr::vProf::kVolume);
             SetYs(c, {1e30f, 1e30f});
             c.record.minimum = kNaN, c.record.maximum = kInf;
         },
         [](vInstr& i) {
             vParamCurve& c = CurveOf(i, vInstr::vProf::kVolume);
             SetYs(c, {kLoudestStoredGain, kLoudestStoredGain});
             c.record.minimum = 0.0f, c.record.maximum = kLoudestStoredGain;
         }},
        {"pan Y -1e30 and 1e30", [](vInstr& i) { SetYs(CurveOf(i, vInstr::vProf::kPanning), {-1e30f, 1e30f}); },
         [](vInstr& i) { SetYs(CurveOf(i, vInstr::vProf::kPanning), {0.0f, 1.0f}); }},
        {"pitch Y inf and NaN", [](vInstr& i) { SetYs(CurveOf(i, vInstr::vProf::kPitch), {kInf, kNaN}); },
         [](vInstr& i) { SetYs(CurveOf(i, vInstr::vProf::kPitch), {kWidestPitch, 0.0f}); }},
        {"pitch Y and range 1e30 either way",
         [](vInstr& i) {
             vParamCurve& c = CurveOf(i, vInstr::vProf::kPitch);
             SetYs(c, {-1e30f, 1e30f});
             c.record.minimum = -1e30f, c.record.maximum = 1e30f;
         },
         [](vInstr& i) {
             vParamCurve& c = CurveOf(i, vInstr::vProf::kPitch);
             SetYs(c, {-kWidestPitch, kWidestPitch});
             c.record.minimum = -kWidestPitch, c.record.maximum = kWidestPitch;
         }},
        {"volume X NaN, inf and falling",
         [](vInstr& i) {
             const float xs[] = {kNaN, 0.01f, kInf, 0.005f}, ys[] = {1.0f, 0.5f, 0.25f, 0.0f};
             CurveOf(i, vInstr::vProf::kVolume).SetPoints(xs, ys, 4);
         },
         [](vInstr& i) {
             const float xs[] = {0.0f, 0.01f, 0.01f, 0.01f}, ys[] = {1.0f, 0.5f, 0.25f, 0.0f};
             CurveOf(i, vInstr::vProf::kVolume).SetPoints(xs, ys, 4);
         }},
        {"tempo lock inf, time scale NaN",
         [](vInstr& i) {
             vCurveRecord& r = CurveOf(i, vInstr::vProf::kVolume).record;
             r.tempoLock = kInf, r.timeScale = std::numeric_limits<double>::quiet_NaN();
         },
         [](vInstr& i) {
             vCurveRecord& r = CurveOf(i, vInstr::vProf::kVolume).record;
             r.tempoLock = 0.0f, r.timeScale = 1.0;
         }},
        {"tempo lock NaN, time scale -inf",
         [](vInstr& i) {
             vCurveRecord& r = CurveOf(i, vInstr::vProf::kPitch).record;
             r.tempoLock = kNaN, r.timeScale = -std::numeric_limits<double>::infinity();
         },
         [](vInstr& i) {
             vCurveRecord& r = CurveOf(i, vInstr::vProf::kPitch).record;
             r.tempoLock = 0.0f, r.timeScale = 1.0;
         }},
        {"zone bounds NaN and inf",
         [](vInstr& i) {
             vCZoneRecord& z = CurveOf(i, vInstr::vProf::kVolume).GetZone(0)->record;
             z.startX = kNaN, z.loopX = -kInf, z.endX = kInf;
         },
         [](vInstr& i) {
             vCZoneRecord& z = CurveOf(i, vInstr::vProf::kVolume).GetZone(0)->record;
             z.startX = 0.0f, z.loopX = -kLargest, z.endX = kLargest;
         }},
        {"volume curve above 1 within its range 0..2",
         [](vInstr& i) {
             vParamCurve& c = CurveOf(i, vInstr::vProf::kVolume);
             SetYs(c, {1.5f, 2.0f});
             c.record.maximum = 2.0f;
         },
         {}},
        {"pitch curve beyond -8..8 within its range -16..16",
         [](vInstr& i) {
             vParamCurve& c = CurveOf(i, vInstr::vProf::kPitch);
             SetYs(c, {12.0f, -12.0f});
             c.record.minimum = -16.0f, c.record.maximum = 16.0f;
         },
         {}},
        {"volume range inverted",
         [](vInstr& i) {
             vParamCurve& c = CurveOf(i, vInstr::vProf::kVolume);
             c.record.minimum = 1.0f, c.record.maximum = 0.0f;
         },
         {}},
        {"time scale 0, tempo lock 120 s",
         [](vInstr& i) {
             vCurveRecord& r = CurveOf(i, vInstr::vProf::kPitch).record;
             r.timeScale = 0.0, r.tempoLock = 120.0f;
         },
         {}},
        {"volume loop forward over the last point",
         [](vInstr& i) {
             vParamCurve& c = CurveOf(i, vInstr::vProf::kVolume);
             const float xs[] = {0.0f, 0.01f}, ys[] = {0.25f, 0.5f};
             c.SetPoints(xs, ys, 2);
             c.record.flags |= vCurveRecord::kLoop;
             c.SetZone(vCZoneRecord::kForward, vParamCurve::kLoopZone, 0.0f, 0.0f, 0.01f, 1);
         },
         {}},
        {"filter Y 1e30 on the ladder",
         [](vInstr& i) {
             i.GetProfile(0)->record.curveFlags |= vInstr::vProf::kCutoff | vInstr::vProf::kResonance;
             i.GetProfile(0)->record.filterKind = vProfRecord::kLadder;
             SetYs(CurveOf(i, vInstr::vProf::kCutoff), {1e30f, 1e30f});
             SetYs(CurveOf(i, vInstr::vProf::kResonance), {1e30f, -1e30f});
         },
         [](vInstr& i) {
             i.GetProfile(0)->record.curveFlags |= vInstr::vProf::kCutoff | vInstr::vProf::kResonance;
             i.GetProfile(0)->record.filterKind = vProfRecord::kLadder;
             SetYs(CurveOf(i, vInstr::vProf::kCutoff), {1.0f, 1.0f});
             SetYs(CurveOf(i, vInstr::vProf::kResonance), {1.0f, 0.0f});
         }},
    };

    // The fixture's instrument, its profile 0 playing its volume, pan and pitch curves.
    const auto keys = [](PlayingSampler& p) {
        p.instr->SetName("Keys");
        p.AddSine({.frames = 8000, .baseNote = kBaseNote});
        p.instr->GetProfile(0)->record.curveFlags =
            vInstr::vProf::kVolume | vInstr::vProf::kPanning | vInstr::vProf::kPitch;
    };
    const std::string plainInstr = [&] {
        PlayingSampler plain;
        keys(plain);
        return InstrFileBytes(plain);
    }();
    const auto openInstr = [](FileValues& t, PlayingSampler& play, const std::string& bytes, int n) {
        const std::string path = t.dir.file("open" + std::to_string(n) + ".qdi");
        WriteFile(path, bytes);
        dFile file;
        return file.Assign(path.c_str()) == 0 && play.instr->LoadFromFile(file) == 1;
    };
    const Reader profileReader = {
        "profile file opened into the plain instrument",
        [](FileValues&, PlayingSampler& from) {
            mFile out;
            vChunkWriter<xFile> writer(out);
            EXPECT_EQ(from.instr->GetProfile(0)->SaveTo(writer), 1);
            return BytesOf(out);
        },
        [&](FileValues& t, PlayingSampler& play, const std::string& bytes, int n) {
            // The profile takes the file's name: the same one for every file.
            const fs::path path = t.dir.path() / ("profile" + std::to_string(n)) / "main.qdip";
            WriteFile(path, bytes);
            return openInstr(t, play, plainInstr, n) &&
                   play.instr->LoadProfile(0, path.string().c_str(), nullptr, nullptr) != nullptr;
        }};
    // The profile file first: it holds no header.
    const Reader readers[] = {
        profileReader,
        {"instrument file opened", &FileValues::InstrFileBytes, openInstr},
        LibraryFolderReader(),
        BankChunkReader(),
    };
    int n = 0;
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        for (size_t i = &reader == &readers[0] ? kHeaderCases : 0; i < std::size(cases); ++i) {
            const auto& c = cases[i];
            SCOPED_TRACE(c.what);
            // The instruments that write the file and its reading; the reading's file.
            PlayingSampler makers[2];
            std::string bytes[2];
            for (int k = 0; k < 2; ++k) {
                keys(makers[k]);
                (k == 1 && c.read ? c.read : c.stored)(*makers[k].instr);
                bytes[k] = reader.source(*this, makers[k]);
            }
            PlayingSampler stored, read;
            ASSERT_TRUE(reader.load(*this, stored, bytes[0], n++));
            ASSERT_TRUE(reader.load(*this, read, bytes[1], n++));
            const std::string saved[3] = {SavedInstr(stored), SavedInstr(read), SavedInstr(makers[1])};
            for (int k : {1, 2}) {
                const auto differ = std::mismatch(saved[0].begin(), saved[0].end(), saved[k].begin(), saved[k].end());
                EXPECT_TRUE(saved[0] == saved[k])
                    << "the save differs from " << (k == 1 ? "the reading's" : "the writer's") << " from byte "
                    << differ.first - saved[0].begin();
            }
            const std::vector<float> meant = NoteRender(makers[1]);
            EXPECT_TRUE(NoteRender(read) == meant);
            EXPECT_TRUE(NoteRender(stored) == meant);
        }
    }
}

}  // namespace
