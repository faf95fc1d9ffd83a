// Values a file gives a sample (its stored header, or the settings its library file name
// carries) are kept to the ranges a sample plays with, whichever reader takes the file: a
// note plays no louder than the same wave stored plainly, and a library save names its
// files with plain numbers that read back as they were loaded.
#include "engine/host_interface/chunks_helpers.h"
#include "engine/host_interface/sampler_fixture.h"
#include "engine/voices/note_fixture.h"
#include "integration/audio_checks.h"
#include "storage/files/dfile.h"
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
    for (float v : play.left) EXPECT_TRUE(std::isfinite(v));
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
    std::string SampleFileBytes() {
        const std::string path = dir.file("source.qdis");
        dFile file;
        EXPECT_EQ(file.Create(path.c_str(), 0), 0);
        EXPECT_EQ(maker.instr->GetSample(0)->SaveToFile(file), 1);
        file.Close();
        return FileBytes(path);
    }
    std::string InstrFileBytes() {
        const std::string path = dir.file("source.qdi");
        dFile file;
        EXPECT_EQ(file.Create(path.c_str(), 0), 0);
        EXPECT_EQ(maker.instr->SaveToFile(file, true), 1);
        file.Close();
        return FileBytes(path);
    }
    std::string BankChunkBytes() {
        const std::vector<uint8_t> chunk = chunk_testing::GetChunk(maker.sampler, false);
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

// A reader: the product's bytes in, the instrument at bank 0, program 0 of `play` out.
struct Reader {
    const char* name;
    std::function<std::string(FileValues&)> source;
    std::function<bool(FileValues&, PlayingSampler&, const std::string& bytes, int n)> load;
};

TEST_F(FileValues, StoredHeadersPlayAndSaveWithinTheirRanges) {
    const Reader readers[] = {
        {"sample file opened into an instrument", &FileValues::SampleFileBytes,
         [](FileValues& t, PlayingSampler& play, const std::string& bytes, int n) {
             const std::string path = t.dir.file("wave" + std::to_string(n) + ".qdis");
             WriteFile(path, bytes);
             return play.instr->ImportFile(path.c_str(), 0);
         }},
        {"instrument file of a library folder", &FileValues::InstrFileBytes,
         [](FileValues& t, PlayingSampler& play, const std::string& bytes, int n) {
             const fs::path root = t.dir.path() / ("lib" + std::to_string(n));
             WriteFile(root / "a.grp" / "00.i" / "body.qdi", bytes);
             std::strcpy(play.sampler.pathBlock.path, root.string().c_str());
             play.sampler.LoadStartupPath();
             vInstr* instr = InstrAt00(play);
             return instr && instr->samples.GetCount() == 1;
         }},
        {"bank chunk", &FileValues::BankChunkBytes,
         [](FileValues&, PlayingSampler& play, const std::string& bytes, int) {
             return chunk_testing::SetChunk(play.sampler, std::vector<uint8_t>(bytes.begin(), bytes.end()), false) == 1;
         }},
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
        const std::string plain = reader.source(*this);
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

}  // namespace
