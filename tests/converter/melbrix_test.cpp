// The converter library as the plug-in loads it: its entries, the modules libxmp reads and
// the sound banks libgig reads, and files it must refuse.
#include "converter/converter_api.h"
#include "storage/files/dfile.h"
#include "storage/files/writers.h"
#include "support/foreign_files.h"
#include "support/riff_bytes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testing_support::ModSample;

// Each test loads its own copy of the library handle and converter, so no opened file carries over
// from one test to the next. A test puts a file in place with Open, then follows the converter to
// its module, and from there to the instruments, samples, loops and envelopes. The pointers got on
// the way are not deleted here; the tests delete nothing but the converter itself.
class Melbrix : public testing::Test {
protected:
    // A failed ASSERT here ends SetUp, and gtest then skips the test body but still runs TearDown.
    // That is why the members start as null and TearDown checks them.
    void SetUp() override {
        handle = dlopen(MELBRIX_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        auto create = reinterpret_cast<vConverterCreate>(dlsym(handle, CONVERTER_CREATE_ENTRY));
        destroy = reinterpret_cast<vConverterDelete>(dlsym(handle, CONVERTER_DELETE_ENTRY));
        ASSERT_TRUE(create && destroy);
        converter = create();
        ASSERT_NE(converter, nullptr);
    }
    void TearDown() override {
        // The converter goes first: its code and the destroy function live in the library, so
        // after dlclose neither could be called.
        if (converter) destroy(converter);
        if (handle) dlclose(handle);
    }

    // Writes the bytes to the temporary folder and opens them as a library file. The type is
    // passed apart from the path and comes from the name without its dot, so "tune.mod" gives
    // "mod". The name must have an extension, since substr(1) throws on an empty string.
    uint8_t Open(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = dir.file(name);
        testing_support::WriteFile(path, bytes);
        converter->SetKind(conv::kLibrary);
        return converter->OpenFile(std::filesystem::path(name).extension().string().substr(1).c_str(), path.c_str());
    }

    // Lists banks when called without an argument, or the programs of the given bank; -2 stands
    // for "no bank given". The array starts uninitialised, so the loop relies on the converter to
    // write kListEnd after its last entry or to fill the whole array.
    std::vector<int32_t> Ids(int32_t bank = -2) {
        int32_t ids[conv::kListCapacity];
        if (bank == -2) converter->GetBanks(ids, conv::kListCapacity);
        else converter->GetPrograms(bank, ids, conv::kListCapacity);
        std::vector<int32_t> out;
        for (int32_t id : ids) {
            if (id == conv::kListEnd) break;
            out.push_back(id);
        }
        return out;
    }

    static std::string Name(vConvSample& s) {
        char text[conv::kNameCapacity];
        s.GetName(text, sizeof text);
        return text;
    }

    void* handle = nullptr;
    vConverterDelete destroy = nullptr;
    vConverter* converter = nullptr;
    testing_support::TempDir dir;
};

// A rising line whose values identify their frame: frame 0 is -64, frame 31 is 31 * 4 - 64 = 60.
// It stays within int8_t up to 48 frames, where the last value is 124.
std::vector<int8_t> Ramp(int n) {
    std::vector<int8_t> frames(n);
    for (int i = 0; i < n; ++i) frames[i] = static_cast<int8_t>(i * 4 - 64);
    return frames;
}

TEST_F(Melbrix, ListsTheModuleAndBankExtensionsItReads) {
    char text[conv::kExtensionsCapacity];
    converter->SetKind(conv::kLibrary);
    converter->GetExtensions(text, sizeof text);
    EXPECT_STREQ(text, "it,xm,s3m,mod,sf2,dls");
    converter->SetKind(conv::kSample);
    converter->GetExtensions(text, sizeof text);
    EXPECT_STREQ(text, "");
    // Four bytes hold three characters and the terminator, so the list is cut to "it," and must
    // still end in a zero.
    char small[4];
    converter->SetKind(conv::kLibrary);
    converter->GetExtensions(small, sizeof small);
    EXPECT_STREQ(small, "it,");
}

TEST_F(Melbrix, ReadsAModuleWithItsSamplesLoopsAndInstruments) {
    // The first sample loops from frame 8 for 16 frames, which the checks below expect as start 8
    // and end 24. The second has a loop length of 0 and must come out with no loop at all.
    const auto bytes = testing_support::MakeModFile(
        {{"ramp", Ramp(32), 64, 8, 16}, {"short", Ramp(10), 32, 0, 0}});
    ASSERT_EQ(Open("tune.mod", bytes), conv::kLibrary);
    vConvModule* module = converter->GetModule();
    ASSERT_NE(module, nullptr);
    // 125 and 6 are the tempo and the ticks per row with which a MOD tune starts by default.
    EXPECT_EQ(module->GetInt(0), 125);
    EXPECT_EQ(module->GetInt(1), 6);
    ASSERT_GE(module->GetCount(5), 2);
    ASSERT_GE(module->GetCount(4), 2);

    vConvSample* ramp = module->GetSample(0);
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(Name(*ramp), "ramp");
    ASSERT_EQ(ramp->GetInt(2), 32);
    std::vector<float> left(32);
    float* const buffers[] = {left.data(), nullptr};
    ramp->ReadFrames(buffers, 0, 32);
    // Eight-bit frames are scaled by 1/128: -64 becomes -0.5 and the last frame, 60, becomes
    // 60/128.
    EXPECT_FLOAT_EQ(left[0], -0.5f);
    EXPECT_FLOAT_EQ(left[31], 60 / 128.0f);
    ASSERT_EQ(ramp->GetInt(0), 1);
    EXPECT_EQ(ramp->GetLoop(0)->GetInt(2), 8);
    EXPECT_EQ(ramp->GetLoop(0)->GetInt(4), 24);
    EXPECT_EQ(module->GetSample(1)->GetInt(0), 0);

    vConvInstrument* first = module->GetInstrument(0);
    ASSERT_NE(first, nullptr);
    // Both start at -1, a value the call must replace, so that program 0 cannot pass by being left
    // untouched.
    int32_t bank = -1, program = -1;
    EXPECT_TRUE(first->GetBankProgram(bank, program));
    EXPECT_EQ(program, 0);
    EXPECT_EQ(first->GetLayerCount(), 1);
    // GetSampleAt counts samples from 1 and keeps 0 for a key without a sample, while GetSample
    // counts from 0. So the answer 1 here and GetSample(0) on the next line mean the same sample.
    EXPECT_EQ(first->GetSampleAt(60, 0), 1);
    EXPECT_EQ(first->GetSample(0), ramp);
    EXPECT_EQ(module->GetInstrument(1)->GetSampleAt(60, 0), 2);
}

// The same kind of module as above, but read through a writer over an open file instead of a path.
// The type has to be passed by hand, as the stream brings no file name to the call.
TEST_F(Melbrix, ReadsAModuleThroughAWriter) {
    const std::string path = dir.file("tune.mod");
    testing_support::WriteFile(path, testing_support::MakeModFile({{"ramp", Ramp(32)}}));
    vDWriter<dFile> writer;
    ASSERT_EQ(writer.file.Assign(path.c_str()), 0);
    converter->SetKind(conv::kLibrary);
    EXPECT_EQ(converter->OpenStream("mod", &writer), conv::kLibrary);
    ASSERT_NE(converter->GetModule(), nullptr);
    EXPECT_EQ(converter->GetModule()->GetSample(0)->GetInt(2), 32);
}

TEST_F(Melbrix, RefusesFilesItCannotRead) {
    const auto good = testing_support::MakeModFile({{"ramp", Ramp(32)}});
    // 300 bytes end inside the header of a MOD file, which takes 1084 bytes in the usual 31-sample
    // layout, before any pattern or sample data.
    const std::vector<uint8_t> truncated(good.begin(), good.begin() + 300);
    const std::vector<uint8_t> noise(4000, 0xA5);
    // Three kinds of refusal: content that is empty or cut short, noise under an extension the
    // library does read, and a good module under extensions missing from its list (mt2, wav). The
    // last kind shows that good content does not make up for a wrong type.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty.mod", {}}, {"cut.mod", truncated}, {"noise.xm", noise}, {"noise.it", noise},
        {"tune.mt2", good}, {"tune.wav", good}, {"cut.sf2", truncated}, {"noise.sf2", noise}, {"noise.dls", noise},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Open(c.name, c.bytes), conv::kFailure);
        // A refusal must leave nothing to browse: no module, and a bank list that ends at once.
        EXPECT_EQ(converter->GetModule(), nullptr);
        EXPECT_EQ(Ids(), std::vector<int32_t>{});
    }
    converter->SetKind(conv::kLibrary);
    EXPECT_EQ(converter->OpenFile("mod", dir.file("missing.mod").c_str()), conv::kFailure);
}

TEST_F(Melbrix, RefusesADamagedBankWithItsReason) {
    auto zeroChannels = testing_support::MakeDlsFile("Organ", 0, 0, false, 100);
    // In a wave format chunk the channel count is the 16-bit field after the 16-bit format tag,
    // hence the offset of 2 into the body.
    testing_support::Put16At(zeroChannels, testing_support::ChunkBody(zeroChannels, "fmt ") + 2, 0);
    auto hugeRiff = testing_support::MakeSf2File({{"Alpha", 0, 0}}, 100);
    // Bytes 4 to 7 of a RIFF file hold its declared size. 0xFFFFFFF0 is the 4294967280 that the
    // message must quote, far more than the file holds.
    testing_support::Put32At(hugeRiff, 4, 0xFFFFFFF0u);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"mono.dls", zeroChannels, "has a wave of 0 channels"},
        {"huge.sf2", hugeRiff, "declares 4294967280 bytes of RIFF data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture starts and ends within each round, so a message is matched to its own file.
        // The check after Open is an EXPECT, which lets the round go on to end the capture even
        // when it fails.
        testing::internal::CaptureStderr();
        EXPECT_EQ(Open(c.name, c.bytes), conv::kFailure);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(std::string("melbrix: refused ") + dir.file(c.name)), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    }
}

TEST_F(Melbrix, ListsAndSelectsTheProgramsOfASoundFont) {
    // The presets are given out of order on purpose: Alpha (program 5) comes before Beta (program
    // 1), yet the list of bank 0 must read 1, 5. Bank 1 has no presets and must be left out of the
    // bank list.
    const auto bytes = testing_support::MakeSf2File({{"Alpha", 0, 5}, {"Beta", 0, 1}, {"Gamma", 2, 0}}, 400);
    ASSERT_EQ(Open("bank.sf2", bytes), conv::kLibrary);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(Ids(0), (std::vector<int32_t>{1, 5}));
    char a[conv::kNameCapacity], b[conv::kNameCapacity];
    ASSERT_TRUE(converter->GetProgramNames(0, 5, a, b, conv::kNameCapacity));
    EXPECT_STREQ(a, "Alpha");
    EXPECT_STREQ(b, "bank.sf2");
    // Program 7 is missing from an existing bank, and bank 1 is missing altogether; both must be
    // turned down.
    EXPECT_FALSE(converter->GetProgramNames(0, 7, a, b, conv::kNameCapacity));
    EXPECT_FALSE(converter->SelectProgram(1, 0));

    ASSERT_TRUE(converter->SelectProgram(0, 5));
    vConvModule* module = converter->GetModule();
    ASSERT_EQ(module->GetCount(4), 1);
    vConvInstrument* instrument = module->GetInstrument(0);
    // The zone covers keys 36 to 84, both included, so the keys tested are the two edges and their
    // neighbours outside.
    EXPECT_EQ(instrument->GetSampleAt(35, 0), 0);
    EXPECT_EQ(instrument->GetSampleAt(36, 0), 1);
    EXPECT_EQ(instrument->GetSampleAt(84, 0), 1);
    EXPECT_EQ(instrument->GetSampleAt(85, 0), 0);
    vConvSample* sample = instrument->GetSample(0);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(Name(*sample), "Square wave");
    EXPECT_EQ(sample->GetInt(2), 400);
    // The value is 96 minus the root key, so root key 60 gives 36 and a higher root gives a
    // smaller number.
    EXPECT_EQ(sample->GetInt(5), 96 - 60);
    vConvWaveFormat format;
    sample->GetFormat(format);
    EXPECT_EQ(format.sampleRate, 22050u);
    EXPECT_EQ(format.channels, 1);
    ASSERT_EQ(sample->GetInt(0), 1);
    EXPECT_EQ(sample->GetLoop(0)->GetInt(2), 200);
    EXPECT_EQ(sample->GetLoop(0)->GetInt(4), 384);
    std::vector<float> left(2);
    float* const buffers[] = {left.data(), nullptr};
    // Frames 7 and 8 lie on either side of a step of the square wave, from -12000 to 12000, which
    // shows that the read begins at the frame asked for.
    sample->ReadFrames(buffers, 7, 2);
    EXPECT_NEAR(left[0], -12000 / 32768.0f, 1e-6);
    EXPECT_NEAR(left[1], 12000 / 32768.0f, 1e-6);
}

// Runs the same instrument twice, as a melodic one and as a drum kit. Melodic keeps its bank 2;
// with the drum flag it must appear in bank 128 instead, and be named and selected under that
// number.
TEST_F(Melbrix, ListsAndSelectsTheInstrumentsOfADlsCollection) {
    const struct {
        bool drums;
        int32_t bank;
    } cases[] = {{false, 2}, {true, 128}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bank);
        // Each round overwrites set.dls and opens it again on the same converter, so the second
        // round also checks that the bank list of the first is replaced.
        ASSERT_EQ(Open("set.dls", testing_support::MakeDlsFile("Organ", 2, 7, c.drums, 200)), conv::kLibrary);
        EXPECT_EQ(Ids(), std::vector<int32_t>{c.bank});
        EXPECT_EQ(Ids(c.bank), std::vector<int32_t>{7});
        char a[conv::kNameCapacity], b[conv::kNameCapacity];
        ASSERT_TRUE(converter->GetProgramNames(c.bank, 7, a, b, conv::kNameCapacity));
        EXPECT_STREQ(a, "Organ");
        ASSERT_TRUE(converter->SelectProgram(c.bank, 7));
        vConvInstrument* instrument = converter->GetModule()->GetInstrument(0);
        // Key 39 is just below the zone and key 40 is its first key; key 70 must still be inside.
        EXPECT_EQ(instrument->GetSampleAt(39, 0), 0);
        EXPECT_EQ(instrument->GetSampleAt(40, 0), 1);
        EXPECT_EQ(instrument->GetSampleAt(70, 0), 1);
        vConvSample* sample = instrument->GetSample(0);
        EXPECT_EQ(sample->GetInt(2), 200);
        EXPECT_EQ(sample->GetInt(5), 96 - 60);
        ASSERT_EQ(sample->GetInt(0), 1);
        EXPECT_EQ(sample->GetLoop(0)->GetInt(2), 50);
        EXPECT_EQ(sample->GetLoop(0)->GetInt(4), 150);
    }
}

TEST_F(Melbrix, GivesAStereoPairAsOneTwoChannelSampleWithTheZonesSettings) {
    ASSERT_EQ(Open("pair.sf2", testing_support::MakeStereoSf2File(100)), conv::kLibrary);
    ASSERT_TRUE(converter->SelectProgram(0, 0));
    vConvModule* module = converter->GetModule();
    EXPECT_EQ(module->GetInt(1) * 2500 / module->GetInt(0), 500);  // a row of 0.5 s: seconds at 120 BPM
    // Three waves would be one too many: the left and right halves share one entry, and the mono
    // wave is the other. Both sound on key 127, the pair as layer 0 and the mono wave as layer 1.
    ASSERT_EQ(module->GetCount(5), 2);
    vConvInstrument* instrument = module->GetInstrument(0);
    EXPECT_EQ(instrument->GetSampleAt(0, 0), 1);
    EXPECT_EQ(instrument->GetSampleAt(127, 0), 1);
    EXPECT_EQ(instrument->GetSampleAt(127, 1), 2);

    vConvSample* pair = instrument->GetSample(0);
    vConvWaveFormat format;
    pair->GetFormat(format);
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.sampleRate, 44100u);
    ASSERT_EQ(pair->GetInt(2), 100);
    std::vector<float> left(3), right(3);
    float* const buffers[] = {left.data(), right.data(), nullptr};
    // The read starts at frame 98 of 100 and asks for three, so two frames are real and the third,
    // past the end, must be given as silence.
    pair->ReadFrames(buffers, 98, 3);
    EXPECT_EQ(left, (std::vector<float>{0.25f, 0.25f, 0.0f}));
    EXPECT_EQ(right, (std::vector<float>{-0.5f, -0.5f, 0.0f}));
    // Root key 64 and +30 cents; 6 dB of attenuation of which 0.4 is heard, at the players'
    // level of -22 dB; not hard panned.
    EXPECT_EQ(pair->GetInt(5), 96 - 64);
    EXPECT_EQ(pair->GetInt(6), 30);
    // 6 dB * 0.4 = 2.4 dB, so the level is -24.4 dB, a factor of about 0.06.
    EXPECT_NEAR(pair->GetFloat(2), std::pow(10.0f, (-22.0f - 2.4f) / 20.0f), 1e-4);
    EXPECT_EQ(pair->GetFloat(1), 4.0f);
    ASSERT_EQ(pair->GetInt(0), 1);
    EXPECT_EQ(pair->GetLoop(0)->GetInt(2), 50);
    // The loop end equals the length of 100 frames, so it names the frame after the last one
    // played.
    EXPECT_EQ(pair->GetLoop(0)->GetInt(4), 100);

    vConvSample* mono = instrument->GetSample(1);
    mono->GetFormat(format);
    EXPECT_EQ(format.channels, 1);
    EXPECT_EQ(mono->GetFloat(1), 2.0f);  // hard left
    EXPECT_EQ(mono->GetInt(0), 0);       // no loop mode

    // Attack 0.5 s to full, decay at once to the sustain level (-6 dB) held by a sustain
    // loop; the release (96 dB a second) follows on the curve down to silence, and the
    // note fade (twice the release time, at most 2 s) only ends the voice after it.
    vConvEnvelope* volume = instrument->GetEnvelope(0);
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->GetFlag(0));
    const int32_t points = volume->GetInt(0);
    ASSERT_GE(points, 3);
    double x = 0.0, y = 0.0;
    volume->GetPoint(0, x, y);
    EXPECT_EQ(y, 0.0);
    volume->GetPoint(1, x, y);
    EXPECT_NEAR(x, 0.5, 1e-9);
    EXPECT_EQ(y, 1.0);
    // Points 1 and 2 share the time 0.5 s, which makes the decay a vertical drop from 1 to about
    // 0.5 (-6 dB is a factor of 0.501).
    volume->GetPoint(2, x, y);
    EXPECT_NEAR(x, 0.5, 1e-9);
    EXPECT_NEAR(y, 0.5, 0.01);
    volume->GetPoint(3, x, y);
    // The release curve is a chain of points: 3 dB further down takes 3/96 s, so this point lies
    // at -9 dB.
    EXPECT_NEAR(x, 0.5 + 3.0 / 96.0, 1e-9);
    EXPECT_NEAR(y, std::pow(10.0, -9.0 / 20.0), 1e-6);
    volume->GetPoint(points - 1, x, y);
    // The curve ends 90 dB below the sustain level, at -96 dB, after 90/96 = 0.9375 s, and its
    // last point is exactly 0.
    EXPECT_NEAR(x, 0.5 + 90.0 / 96.0, 1e-9);
    EXPECT_EQ(y, 0.0);
    ASSERT_EQ(volume->GetInt(1), 1);
    EXPECT_TRUE(volume->GetLoop(0)->GetFlag(2));
    EXPECT_NEAR(volume->GetLoop(0)->GetFloat(0), 0.5, 1e-6);
    EXPECT_NEAR(instrument->GetFloat(0), 2.0f, 1e-4);
}

TEST_F(Melbrix, GivesAnOpenedBankAsOneModuleOfAllItsPrograms) {
    ASSERT_EQ(Open("bank.sf2", testing_support::MakeSf2File({{"Alpha", 0, 5}, {"Beta", 0, 1}, {"Gamma", 2, 0}}, 400)),
              conv::kLibrary);
    // No program has been selected, so this is the module of the whole bank.
    vConvModule* whole = converter->GetModule();
    ASSERT_NE(whole, nullptr);
    ASSERT_EQ(whole->GetCount(4), 3);
    EXPECT_EQ(whole->GetCount(5), 3);
    // Bank positions, as the plug-in places the programs of a bank it imports itself.
    const int32_t expected[][2] = {{0, 1}, {0, 5}, {1, 0}};
    for (int32_t i = 0; i < 3; ++i) {
        vConvInstrument* instrument = whole->GetInstrument(i);
        int32_t bank = -1, program = -1;
        ASSERT_TRUE(instrument->GetBankProgram(bank, program));
        EXPECT_EQ(bank, expected[i][0]);
        EXPECT_EQ(program, expected[i][1]);
        // Sample numbers run through the whole module, so instrument i refers to sample i + 1 and
        // finds it at index i, not at index 0.
        EXPECT_EQ(instrument->GetSampleAt(60, 0), i + 1);
        EXPECT_EQ(instrument->GetSample(i), whole->GetSample(i));
    }
    // Selecting takes the file's own bank number, 2, not the position 1 used above. The module is
    // fetched again, as it now holds the chosen program alone.
    ASSERT_TRUE(converter->SelectProgram(2, 0));
    EXPECT_EQ(converter->GetModule()->GetCount(4), 1);
}

TEST_F(Melbrix, ReadsTheGeneralMidiSoundFontOfTheSystem) {
    const char* path = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    converter->SetKind(conv::kLibrary);
    // Opened where it is installed, without the helper that writes a temporary file.
    ASSERT_EQ(converter->OpenFile("sf2", path), conv::kLibrary);
    const std::vector<int32_t> banks = Ids();
    ASSERT_FALSE(banks.empty());
    EXPECT_EQ(banks.front(), 0);
    EXPECT_GE(Ids(0).size(), 100u);
    ASSERT_TRUE(converter->SelectProgram(0, 0));
    vConvModule* module = converter->GetModule();
    ASSERT_GE(module->GetCount(5), 1);
    EXPECT_GT(module->GetSample(0)->GetInt(2), 0);
    EXPECT_NE(module->GetInstrument(0)->GetSampleAt(60, 0), 0);
}

}  // namespace
