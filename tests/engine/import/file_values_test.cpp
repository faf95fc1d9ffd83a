// Values a file gives a sample (its stored header, or the settings its library file name
// carries) are kept to the ranges a sample plays with, whichever reader takes the file: a
// note plays no louder than the same wave stored plainly, and a library save names its
// files with plain numbers that read back as they were loaded. The same holds for what an
// instrument file gives its header, its profiles and their curves.
#include "engine/host_interface/chunks_helpers.h"
#include "engine/host_interface/sampler_fixture.h"
#include "engine/voices/note_fixture.h"
#include "instruments/chunks/chunk_stream.h"
#include "instruments/curves/param_curve.h"
#include "instruments/model/instr_profile.h"
#include "integration/audio_checks.h"
#include "storage/files/dfile.h"
#include "storage/files/mfile.h"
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

// The peak of a note at the base key on the instrument at bank 0, program 0, every output
// value checked to be a number.
float PeakOfNote(PlayingSampler& play) {
    play.left.clear();
    play.Send(std::vector<note_testing::Midi>{note_testing::NoteOn(kBaseNote, 127)});
    play.RenderFor(kRenderFrames, 512);
    const auto odd = std::find_if(play.left.begin(), play.left.end(), [](float v) { return !std::isfinite(v); });
    EXPECT_TRUE(odd == play.left.end()) << "output " << *odd << " at frame " << odd - play.left.begin();
    return integration::peak(play.left);
}

vInstr* InstrAt00(PlayingSampler& play) { return play.sampler.ownLibrary->GetInstr(0, 0); }

struct FileValues : testing::Test {
    FileValues() {
        maker.instr->SetName("Keys");
        vSample* sample = maker.AddSine({.frames = 8000, .baseNote = kBaseNote});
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

TEST_F(FileValues, StoredHeadersPlayAndSaveWithinTheirRanges) {
    const Reader readers[] = {
        {"sample file opened into an instrument", &FileValues::SampleFileBytes,
         [](FileValues& t, PlayingSampler& play, const std::string& bytes, int n) {
             const std::string path = t.dir.file("wave" + std::to_string(n) + ".qdis");
             WriteFile(path, bytes);
             return play.instr->ImportFile(path.c_str(), 0);
         }},
        LibraryFolderReader(),
        BankChunkReader(),
    };
    const struct {
        const char* what;
        std::vector<Field> fields;
    } cases[] = {
        {"volume inf, default volume NaN", {F32(kVolume, kInf), F32(kDefaultVolume, kNaN)}},
        {"volume 1e30, default volume -inf", {F32(kVolume, 1e30f), F32(kDefaultVolume, -kInf)}},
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

// A library wave whose file name carries words or numbers no header field can hold.
TEST_F(FileValues, SettingsInLibraryFileNamesPlayAndSaveWithinTheirRanges) {
    const std::string head = "Keys,'C-0'-'G-10',0-127,'C-5'";
    const std::string tails[] = {"",  // the plain file, the bound
                                 ",nan,inf,4.000,0.000,0", ",1.000,-inf,infinity,-nan,0", ",1e39,1e39,4,-1e39,0",
                                 ",-1,2,nan,1e30,0"};
    float bound = 0.0f;
    int n = 0;
    for (const std::string& tail : tails) {
        SCOPED_TRACE(tail);
        const fs::path root = dir.path() / ("names" + std::to_string(n++));
        fs::create_directories(root / "a.grp" / "00.i");
        ASSERT_TRUE(maker.instr->GetSample(0)->SaveWave((root / "a.grp" / "00.i" / (head + tail + ".wav")).string().c_str()));
        PlayingSampler play;
        std::strcpy(play.sampler.pathBlock.path, root.string().c_str());
        play.sampler.LoadStartupPath();
        vInstr* instr = InstrAt00(play);
        ASSERT_NE(instr, nullptr);
        ASSERT_EQ(instr->samples.GetCount(), 1);
        vSample& sample = *instr->samples[0];
        play.sampler.LoadDelayedSample(*instr, sample);
        const float peak = PeakOfNote(play);
        if (tail.empty()) {
            bound = peak;
            ASSERT_GT(bound, 0.1f) << "the plain file plays";
            continue;
        }
        EXPECT_LE(peak, bound * 1.001f);
        const vSampleHeader loaded = sample.header;
        SaveAndReadBack(play, loaded, "saved" + std::to_string(n));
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

// An instrument file's header, profiles and curves holding numbers that are none, infinite
// or beyond what the editor sets, through every reader of instruments and profiles: it
// reads as the file holding the values the reader makes of them (values a user can set),
// so a note plays as that file's does and a save writes that file's bytes.
TEST_F(FileValues, InstrumentHeadersProfilesAndCurvesPlayAndSaveWithinTheirRanges) {
    using Change = std::function<void(vInstr&)>;
    constexpr float kLargest = std::numeric_limits<float>::max();
    // The first kHeaderCases change the header, which a profile file does not hold.
    constexpr size_t kHeaderCases = 3;
    const struct {
        const char* what;
        Change stored;  // what the file holds
        Change read;    // what it is read as
    } cases[] = {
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
         [](vInstr& i) { SetYs(CurveOf(i, vInstr::vProf::kVolume), {1.0f, 0.5f}); }},
        {"volume Y 1e30, its range NaN and inf",
         [](vInstr& i) {
             vParamCurve& c = CurveOf(i, vInstr::vProf::kVolume);
             SetYs(c, {1e30f, 1e30f});
             c.record.minimum = kNaN, c.record.maximum = kInf;
         },
         [](vInstr& i) {
             vParamCurve& c = CurveOf(i, vInstr::vProf::kVolume);
             SetYs(c, {1.0f, 1.0f});
             c.record.minimum = 0.0f, c.record.maximum = 1.0f;
         }},
        {"pan Y -1e30 and 1e30", [](vInstr& i) { SetYs(CurveOf(i, vInstr::vProf::kPanning), {-1e30f, 1e30f}); },
         [](vInstr& i) { SetYs(CurveOf(i, vInstr::vProf::kPanning), {0.0f, 1.0f}); }},
        {"pitch Y inf and NaN", [](vInstr& i) { SetYs(CurveOf(i, vInstr::vProf::kPitch), {kInf, kNaN}); },
         [](vInstr& i) { SetYs(CurveOf(i, vInstr::vProf::kPitch), {8.0f, 0.0f}); }},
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
             r.tempoLock = 60.0f, r.timeScale = 1.0;
         }},
        {"tempo lock 1e30, time scale 0",
         [](vInstr& i) {
             vCurveRecord& r = CurveOf(i, vInstr::vProf::kPitch).record;
             r.tempoLock = 1e30f, r.timeScale = 0.0;
         },
         [](vInstr& i) {
             vCurveRecord& r = CurveOf(i, vInstr::vProf::kPitch).record;
             r.tempoLock = 60.0f, r.timeScale = 0.001;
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
            std::string bytes[2];
            for (int k = 0; k < 2; ++k) {
                PlayingSampler maker;
                keys(maker);
                (k == 0 ? c.stored : c.read)(*maker.instr);
                bytes[k] = reader.source(*this, maker);
            }
            PlayingSampler stored, read;
            ASSERT_TRUE(reader.load(*this, stored, bytes[0], n++));
            ASSERT_TRUE(reader.load(*this, read, bytes[1], n++));
            const std::string saved[2] = {SavedInstr(stored), SavedInstr(read)};
            const auto differ = std::mismatch(saved[0].begin(), saved[0].end(), saved[1].begin(), saved[1].end());
            EXPECT_TRUE(saved[0] == saved[1]) << "the saves differ from byte " << differ.first - saved[0].begin();
            const float bound = PeakOfNote(read);
            EXPECT_LE(PeakOfNote(stored), bound * 1.001f);
        }
    }
}

}  // namespace
