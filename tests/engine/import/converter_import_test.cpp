// Import through the converter: whole modules into the own library, programs of bank
// libraries placed or listed, the copies of instruments, envelopes, layers and loops, and
// the tempo a module sets. The converter is the tests' own (test_converter.h).
#include "engine/host_interface/chunks_helpers.h"
#include "engine/voices/note_fixture.h"
#include "engine/host_interface/sampler_fixture.h"
#include "test_converter.h"

#include "engine/host_interface/host_command.h"
#include "engine/import/value_run.h"
#include "instruments/model/instr_library.h"
#include "instruments/model/instr_profile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

namespace {

using namespace converter_testing;
using sampler_testing::ScopedConfigHome;

// Runs the sampler's import functions against a scripted converter. A test fills
// `converter.module` or `converter.banks`, calls an import, then reads either `sampler.ownLibrary`
// or the loose instrument made by `NewInstr`. Member order matters: `home` is built before the
// sampler and destroyed after it, and `instr`, which was given the sampler's address, is destroyed
// first.
struct ConverterImport : testing::Test {
    // Replaces the previous instrument, so a reference from an earlier call dangles after the next
    // one. Profile 0 is created here because the instrument imports write into an existing profile
    // and the tests read it back.
    vInstr& NewInstr() {
        instr = std::make_unique<vInstr>(&sampler);
        instr->SetName("Target");
        instr->GetOrCreateProfile(0, "main");
        return *instr;
    }
    // Uses EXPECT because gtest's ASSERT macros need a function returning void. A wrong count is
    // recorded as a failure and the test goes on with the first sample.
    vSample& OnlySample(vInstr& i) {
        EXPECT_EQ(i.samples.GetCount(), 1);
        return *i.samples[0];
    }

    ScopedConfigHome home;
    vSampler sampler;
    TestConverter converter;
    std::unique_ptr<vInstr> instr;
};

TEST_F(ConverterImport, AModuleReplacesTheOwnLibraryAndPlacesItsInstruments) {
    // Program 5 is a place none of the module's instruments take, so finding it empty later shows
    // that the library was cleared and not merely written over.
    chunk_testing::AddInstrument(sampler, "Old", 0, 5);
    std::strcpy(sampler.pathBlock.path, "\\old.xm");
    auto& m = converter.module;
    m.samples = {MakeSample("lead", 100), MakeSample("bass", 50)};
    for (auto [name, bank, program] : {std::tuple{"Lead", 0, 0}, {"Bass", 1, 3}, {"Silent", 0, 7}, {"Far", 20, 0},
                                       {"Unplaced", 0, -1}})
        m.instruments.push_back(MakeInstrument(name, bank, program));
    // Layer entries are sample numbers counted from 1, with 0 for no sample. The 2 here gives
    // "Bass" the second sample, "bass", with its 50 frames.
    m.instruments[1].layers[0].fill(2);
    // "Silent" has a valid place but no key with a sample, so program 7 stays empty.
    m.instruments[2].layers[0].fill(0);
    Link(m);

    // With -1 for both numbers the instruments go to the bank and program they carry themselves.
    sampler.ImportModule(&converter, -1, -1, nullptr);

    const vInstrLibrary& library = *sampler.ownLibrary;
    EXPECT_EQ(library.GetInstr(0, 5), nullptr);
    EXPECT_EQ(sampler.pathBlock.path[0], '\0');
    ASSERT_NE(library.GetInstr(0, 0), nullptr);
    ASSERT_NE(library.GetInstr(1, 3), nullptr);
    EXPECT_EQ(library.GetInstr(0, 0)->GetName(), "Lead");
    EXPECT_EQ(OnlySample(*library.GetInstr(1, 3)).GetName(), "bass");
    EXPECT_EQ(OnlySample(*library.GetInstr(1, 3)).GetLength(), 50);
    // Without samples, outside the bank table or without a place: nothing is added.
    EXPECT_EQ(library.GetInstr(0, 7), nullptr);
    // Of the five instruments, "Lead" and "Bass" remain: "Silent" has no sample, bank 20 is out of
    // range and program -1 is no place.
    EXPECT_EQ(library.GetInstrCount(), 2);
}

TEST_F(ConverterImport, AModuleOfSamplesOnlyGivesOneInstrumentPerSample) {
    auto& m = converter.module;
    // The last two arguments are the bank and program of the sample itself. With no instruments in
    // the module, these decide where the generated ones go.
    m.samples = {MakeSample("one", 10, 0, 0), MakeSample("two", 20, 0, 1), MakeSample("three", 30, 0, 2)};
    sampler.ImportModule(&converter, -1, -1, nullptr);
    ASSERT_EQ(sampler.ownLibrary->GetInstrCount(), 3);
    for (int32_t p = 0; p < 3; ++p) {
        vInstr* placed = sampler.ownLibrary->GetInstr(0, p);
        ASSERT_NE(placed, nullptr);
        const vSample& s = OnlySample(*placed);
        EXPECT_EQ(s.header.keyLow, 0);
        EXPECT_EQ(s.header.keyHigh, 127);
        // The generated instrument has no name of its own in the module, so it takes that of its
        // sample.
        EXPECT_EQ(placed->GetName(), s.GetName());
    }
}

TEST_F(ConverterImport, TheModuleSetsTheTempoFromItsSpeedAndTempo) {
    // A row lasts 2.5 * speed / tempo seconds and counts as one engine beat: 2.5 * 6 / 125 = 0.12
    // s, and 60 / 0.12 = 500. Values out of range are replaced: speed 40 gives the same result as
    // speed 6, and 300 with speed 0 gives what 120 with speed 6 would, 2.5 * 6 / 120 = 0.125 s, or
    // 480.
    const struct {
        int32_t tempo, speed;
        int32_t engineTempo;
        float beat;
    } cases[] = {{300, 0, 480, 0.125f}, {125, 6, 500, 0.12f}, {125, 40, 500, 0.12f}, {150, 3, 1200, 0.05f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tempo * 100 + c.speed);
        // 200 is none of the expected tempos, so in each case the request has to make a visible
        // change.
        sampler.tempo = 200;
        converter.module.tempo = c.tempo;
        converter.module.speed = c.speed;
        sampler.ImportModule(&converter, -1, -1, nullptr);
        EXPECT_EQ(sampler.tempo, 200) << "the audio thread takes the tempo over";
        // The import leaves a request behind; this call applies it. Without it the tempo would
        // still be 200.
        sampler.TakeSettingRequests();
        EXPECT_EQ(sampler.tempo, c.engineTempo);
        EXPECT_FLOAT_EQ(sampler.beatSeconds, 60.0f / c.engineTempo);
        // 0.03125 is 1/32, so this is a thirty-second of the beat.
        EXPECT_FLOAT_EQ(sampler.beat32Seconds, sampler.beatSeconds * 0.03125f);
        EXPECT_NEAR(sampler.beatSeconds, c.beat, 1e-6);
    }
    // The same tempo again keeps the row length of the first assignment.
    sampler.beat32Seconds = 1.0f;
    // The module still holds the last case, so 1200 is requested while 1200 is already set. The
    // 1.0 is a marker: a recalculation would overwrite it with 0.05 / 32, about 0.0016.
    sampler.ImportModule(&converter, -1, -1, nullptr);
    sampler.TakeSettingRequests();
    EXPECT_FLOAT_EQ(sampler.beat32Seconds, 1.0f);
}

TEST_F(ConverterImport, AnInstrumentCopyTakesNameFadeAndEnvelopes) {
    melbrix::Module& m = converter.module;
    m.samples = {MakeSample("s", 10)};
    // Forty characters, longer than an instrument name may be; the copy keeps the first 32.
    melbrix::Instrument source = MakeInstrument(std::string(40, 'N'), 0, 0);
    auto env = std::make_unique<melbrix::Envelope>();
    env->enabled = true;
    // Pairs of time and value. The sustain loop below runs from 0.1 to 0.3, the times of the
    // second and third points.
    env->points = {{0.0, 0.0}, {0.1, 1.0}, {0.3, 0.5}, {0.6, 0.0}};
    melbrix::Loop sustain;
    sustain.type = 2;
    sustain.sustain = true;
    sustain.x = 0.1f;
    sustain.endX = 0.3f;
    env->loops.push_back(sustain);
    // Slot 0 feeds the volume curve. The other slots stay empty, which is what the pan curve check
    // at the end relies on.
    source.envelopes[0] = std::move(env);
    m.instruments.push_back(std::move(source));
    Link(m);

    // A fade outside the accepted range is replaced by 0.2, not moved to the nearest bound: 2.5
    // becomes 0.2, not 2.0. The upper bound 2.0 itself is accepted.
    const struct {
        float fade, expected;
    } fades[] = {{0.5f, 0.5f}, {0.021f, 0.021f}, {2.0f, 2.0f}, {0.01f, 0.2f}, {2.5f, 0.2f}, {-1.0f, 0.2f}};
    for (const auto& f : fades) {
        // A new target for each fade, so a value left by the previous round cannot satisfy the
        // check.
        vInstr& target = NewInstr();
        m.instruments[0].noteFade = f.fade;
        // The last argument is a length in time that ends up as the curve's `tempoLock`, checked
        // below together with the tempo sync flag.
        sampler.ImportConvInstrument(target, m.instruments[0], 0.25f);
        EXPECT_FLOAT_EQ(target.GetProfile(0)->record.noteFade, f.expected) << f.fade;
    }
    // The instrument of the last round. Every round copied the same name and envelope, so which
    // fade it had does not matter here.
    vInstr& target = *instr;
    EXPECT_EQ(target.GetName(), std::string(32, 'N').c_str());
    const vInstr::vProf& profile = *target.GetProfile(0);
    EXPECT_EQ(profile.record.curveFlags & vInstr::vProf::kVolume, static_cast<uint32_t>(vInstr::vProf::kVolume));
    const vParamCurve& curve = *target.GetProfileCurve(vInstr::vProf::kVolume, 0);
    ASSERT_EQ(curve.PointCount(), 4);
    // Point times are copied as absolute values, not as distances from the previous point: the
    // third stays at 0.3 and does not become 0.2.
    EXPECT_FLOAT_EQ(curve.X.data[2], 0.3f);
    EXPECT_FLOAT_EQ(curve.Y.data[2], 0.5f);
    EXPECT_TRUE(curve.record.flags & vCurveRecord::kSustain);
    EXPECT_TRUE(curve.record.flags & vCurveRecord::kTempoSync);
    EXPECT_FLOAT_EQ(curve.record.tempoLock, 0.25f);
    const vCZone* zone = curve.GetZone(vParamCurve::kSustainZone);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->record.loopType, 2);
    EXPECT_FLOAT_EQ(zone->record.loopX, 0.1f);
    EXPECT_FLOAT_EQ(zone->record.endX, 0.3f);
    // No envelope for the pan curve: its points stay as the profile made them.
    EXPECT_EQ(target.GetProfileCurve(vInstr::vProf::kPanning, 0)->PointCount(), 2);
}

TEST_F(ConverterImport, LayerRunsBecomeSamplesOfTheirKeyRanges) {
    melbrix::Module& m = converter.module;
    m.samples = {MakeSample("a", 10), MakeSample("b", 10), MakeSample("c", 10), MakeSample("d", 10)};
    // A run of equal nonzero sample numbers becomes one sample over those keys, and zeros give
    // none. In "two runs" keys 0 to 9 are silent, 10 to 20 play sample 3 and 21 to 127 play sample
    // 4. A sample that returns after another one is copied again, so the last case yields three
    // samples from two sources.
    const struct {
        const char* name;
        std::vector<std::array<int32_t, 3>> runs;  // layer, first key, sample; to the next run or 127
        std::vector<std::array<int32_t, 2>> ranges;
    } cases[] = {
        {"two runs", {{0, 0, 0}, {0, 10, 3}, {0, 21, 4}}, {{10, 20}, {21, 127}}},
        {"from key 0", {{0, 0, 2}, {0, 5, 0}}, {{0, 4}}},
        {"all zeros", {{0, 0, 0}}, {}},
        {"four layers", {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}}, {{0, 127}, {0, 127}, {0, 127}, {0, 127}}},
        {"a sample in two runs", {{0, 0, 1}, {0, 60, 2}, {0, 70, 1}}, {{0, 59}, {60, 69}, {70, 127}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        melbrix::Instrument source;
        for (const auto& run : c.runs) {
            while (static_cast<int32_t>(source.layers.size()) <= run[0]) source.layers.emplace_back();
            // Fills to the end of the layer and lets the next run overwrite the tail, so the runs
            // of a layer must be listed by rising first key.
            std::fill(source.layers[run[0]].begin() + run[1], source.layers[run[0]].end(), run[2]);
        }
        // This instrument is not part of the module, so the sample list that its layer numbers
        // refer to is set by hand.
        source.samples = &m.samples;
        vInstr& target = NewInstr();
        sampler.ImportConvInstrument(target, source, 0.3f);
        ASSERT_EQ(target.samples.GetCount(), static_cast<int32_t>(c.ranges.size()));
        for (size_t i = 0; i < c.ranges.size(); ++i) {
            EXPECT_EQ(target.samples[i]->header.keyLow, c.ranges[i][0]);
            EXPECT_EQ(target.samples[i]->header.keyHigh, c.ranges[i][1]);
            // The stored index has to follow the position in the instrument, across layers as well
            // as within one.
            EXPECT_EQ(target.samples[i]->header.index, i);
        }
    }
}

TEST_F(ConverterImport, ASampleCopyTakesNameVolumesAndLoops) {
    // Outer spaces are dropped and `*`, `:` and `?` each become an underscore. The `*` is also
    // what separates the fields in the text listing of a library file.
    melbrix::Sample s = MakeSample("  a*b:c?  ", 100);
    // Above 1, so the copy is held to 1.0, while the 0.7 in the other volume passes unchanged.
    s.defaultVolume = 1.5f;
    s.volume = 0.7f;
    s.baseValue = 40;
    vInstr& target = NewInstr();
    // With an empty name the instrument takes the cleaned name of the sample.
    target.SetName("");
    // The upper key 200 lies beyond the last key and is stored as 127; the lower key 3 is kept.
    sampler.ImportConvSample(target, s, 3, 200);
    const vSample& copy = OnlySample(target);
    EXPECT_EQ(copy.GetName(), "a_b_c_");
    EXPECT_EQ(target.GetName(), "a_b_c_");
    EXPECT_FLOAT_EQ(copy.header.defaultVolume, 1.0f);
    EXPECT_FLOAT_EQ(copy.header.volume, 0.7f);
    EXPECT_EQ(copy.header.baseValue, 40);
    EXPECT_EQ(copy.header.rate, 22050);
    EXPECT_EQ(copy.header.keyLow, 3);
    EXPECT_EQ(copy.header.keyHigh, 127);
    // Sample data starts after `kGuardCount` guard frames. The test wave holds its frame number
    // divided by 1000, so frame 99, the last of the 100, reads 0.099.
    EXPECT_FLOAT_EQ(copy.leftData[vSample::kGuardCount + 99], 0.099f);
    EXPECT_EQ(copy.owner, &target);

    auto loop = [](int32_t start, int32_t end, bool on, int32_t type = 1) {
        melbrix::Loop l;
        l.start = start;
        l.end = end;
        l.enabled = on;
        l.type = type;
        return l;
    };
    // Expected values describe zone 0. With two different enabled loops the second becomes zone 0
    // and sustains, and its `nextId` leads to zone 1. With equal bounds a single zone is made with
    // the type of the first, 1 and not 2. A second loop enabled alone still counts as sustaining.
    // A `nextId` of -1 means no zone follows.
    const struct {
        const char* name;
        std::vector<melbrix::Loop> loops;
        int32_t zones, loopStart, end, type, sustain, next;
    } cases[] = {
        {"identical bounds use the first", {loop(10, 50, true), loop(10, 50, true, 2)}, 1, 10, 50, 1, 0, -1},
        {"only the second", {loop(10, 50, false), loop(20, 60, true, 2)}, 1, 20, 60, 2, 1, -1},
        {"both: the second sustains", {loop(10, 50, true), loop(20, 60, true, 2)}, 2, 20, 60, 2, 1, 1},
        {"one loop", {loop(5, 90, true, 3)}, 1, 5, 90, 3, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        melbrix::Sample looped = MakeSample("l", 100);
        looped.loops = c.loops;
        vInstr& t = NewInstr();
        sampler.ImportConvSample(t, looped, 0, 127);
        vSample& z = OnlySample(t);
        ASSERT_EQ(z.GetZoneCount(), c.zones);
        const vWaveZone* zone0 = z.FindZone(0);
        ASSERT_NE(zone0, nullptr);
        EXPECT_EQ(zone0->record.loopStart, c.loopStart);
        EXPECT_EQ(zone0->record.end, c.end);
        EXPECT_EQ(zone0->record.loopType, c.type);
        EXPECT_EQ(zone0->record.sustain, c.sustain);
        EXPECT_EQ(zone0->record.nextId, c.next);
    }
    // Nothing to copy: the instrument gets no sample.
    melbrix::Sample empty = MakeSample("empty", 0);
    // A fresh instrument, so a count of zero can only come from the refused copy.
    vInstr& t = NewInstr();
    sampler.ImportConvSample(t, empty, 0, 127);
    EXPECT_EQ(t.samples.GetCount(), 0);
}

// A converter that fills every byte of a text buffer and writes no terminator.
struct UnterminatedSample final : vConvSample {
    melbrix::Sample inner = MakeSample("x", 10);
    int32_t GetInt(int32_t w) override { return inner.GetInt(w); }
    float GetFloat(int32_t w) override { return inner.GetFloat(w); }
    // Takes the inner format and then overwrites two fields with values the import cannot use as
    // they stand: more than two channels and a rate of zero.
    void GetFormat(vConvWaveFormat& f) override {
        inner.GetFormat(f);
        f.channels = 6;
        f.sampleRate = 0;
    }
    vConvLoop* GetLoop(int32_t i) override { return inner.GetLoop(i); }
    void ReadFrames(float* const* b, int32_t s, int32_t n) override { inner.ReadFrames(b, s, n); }
    // Uses the full capacity, so the caller has to put the terminator in itself before reading the
    // text.
    void GetName(char* buffer, int32_t capacity) override { std::memset(buffer, 'z', capacity); }
    bool GetBankProgram(int32_t& b, int32_t& p) override { return inner.GetBankProgram(b, p); }
};

TEST_F(ConverterImport, ConverterAnswersOutsideTheirRangesAreHeldIn) {
    UnterminatedSample s;
    vInstr& target = NewInstr();
    sampler.ImportConvSample(target, s, 0, 127);
    const vSample& copy = OnlySample(target);
    // 31 characters are left once the terminator has its place.
    EXPECT_EQ(copy.GetName(), std::string(31, 'z').c_str());
    // A rate of 0 falls back to 44100, and the six reported channels are cut to two.
    EXPECT_EQ(copy.header.rate, 44100);
    EXPECT_EQ(copy.header.channels, 2);
    EXPECT_FLOAT_EQ(copy.rightData[vSample::kGuardCount + 5], 0.005f);

    // A default profile index naming no profile: profile 0 takes the copy.
    melbrix::Module& m = converter.module;
    m.samples = {MakeSample("s", 10)};
    m.instruments.push_back(MakeInstrument("P", 0, 0));
    // Inside the accepted fade range and different from the fallback 0.2, so finding 1.0 shows
    // that the value was copied into profile 0.
    m.instruments[0].noteFade = 1.0f;
    Link(m);
    vInstr& other = NewInstr();
    other.header.defaultProfile = 9;
    sampler.ImportConvInstrument(other, m.instruments[0], 0.3f);
    EXPECT_FLOAT_EQ(other.GetProfile(0)->record.noteFade, 1.0f);
}

TEST_F(ConverterImport, ALibraryFileIsListedByBankOrImportedByBankPosition) {
    // Each bank has its number and then programs as number, name and group. The programs are out
    // of order (3, 0, 2) to show that the listing sorts them.
    converter.banks = {{7, {{3, "Three", "file"}, {0, "Zero", "file"}, {2, "Two", "f2"}}}, {9, {{0, "Nine", "x"}}}};
    converter.module.samples = {MakeSample("s", 10)};
    // The module gives this instrument the place 5, 5. The import below must ignore it and use the
    // position of the selected program.
    converter.module.instruments.push_back(MakeInstrument("Program", 5, 5));
    Link(converter.module);
    AnsiString text;
    // Passing a text makes the call list the programs and place none. Group names count banks by
    // position (Bank1, Bank2), while each entry keeps the bank's real number, 7 or 9, and the path
    // as spelled.
    EXPECT_TRUE(sampler.ImportFile("/lib/bank.SF2", 0, &text));
    EXPECT_EQ(std::string(text.c_str()),
              "<GRP name=\"Bank1\">\n"
              "Zero*file*/lib/bank.SF2,7,0***1\n"
              "Two*f2*/lib/bank.SF2,7,2***1\n"
              "Three*file*/lib/bank.SF2,7,3***1\n"
              "</GRP>\n"
              "<GRP name=\"Bank2\">\n"
              "Nine*x*/lib/bank.SF2,9,0***1\n"
              "</GRP>\n");
    // Listing must not select a program in the converter or touch the library.
    EXPECT_TRUE(converter.selected.empty());
    EXPECT_EQ(sampler.ownLibrary->GetInstrCount(), 0);

    // Banks go to their position in the file, so bank 7 becomes 0 and bank 9 becomes 1. Program
    // numbers are kept, gaps included.
    EXPECT_TRUE(sampler.ImportFile("/lib/bank.sf2"));
    EXPECT_NE(sampler.ownLibrary->GetInstr(0, 0), nullptr);
    EXPECT_NE(sampler.ownLibrary->GetInstr(0, 2), nullptr);
    EXPECT_NE(sampler.ownLibrary->GetInstr(0, 3), nullptr);
    EXPECT_NE(sampler.ownLibrary->GetInstr(1, 0), nullptr);
    EXPECT_EQ(sampler.ownLibrary->GetInstr(5, 5), nullptr);
}

TEST_F(ConverterImport, ImportFileRefusesWhatTheConverterDoesNotTake) {
    chunk_testing::AddInstrument(sampler, "Kept", 0, 0);
    converter.module.samples = {MakeSample("s", 10, 0, 0)};
    // Not listed, listed only in another case's spelling, or not read: nothing changes.
    EXPECT_FALSE(sampler.ImportFile("/a/tune.mt2"));
    EXPECT_FALSE(sampler.ImportFile("/a/tune"));
    // The dot belongs to the folder, so the file has no extension.
    EXPECT_FALSE(sampler.ImportFile("/a.xm/tune"));
    converter.openAnswer = conv::kFailure;
    EXPECT_FALSE(sampler.ImportFile("/a/tune.xm"));
    EXPECT_EQ(sampler.ownLibrary->GetInstr(0, 0)->GetName(), "Kept");
    // A converter without a module object: the library stays too.
    converter.hasModule = false;
    // Called directly, since this case is about the module object and not about opening a file.
    sampler.ImportModule(&converter, -1, -1, nullptr);
    EXPECT_EQ(sampler.ownLibrary->GetInstr(0, 0)->GetName(), "Kept");
    converter.hasModule = true;
    // The extension is compared in lower case.
    converter.openAnswer = conv::kLibrary;
    // The module has no instruments, so its one sample becomes an instrument at 0, 0 and takes the
    // place of "Kept".
    EXPECT_TRUE(sampler.ImportFile("/a/TUNE.XM"));
    EXPECT_EQ(sampler.ownLibrary->GetInstr(0, 0)->GetName(), "s");
    // Lower case serves the comparison alone; the converter receives the path as it was given.
    EXPECT_EQ(converter.opened.back(), "/a/TUNE.XM");
}

TEST_F(ConverterImport, WithoutAConverterNothingIsImported) {
    // Destroyed and rebuilt in place, so the fixture still has a live object to destroy at the
    // end.
    converter.~TestConverter();
    new (&converter) TestConverter;
    // Cleared after the rebuild. With no converter held and a path that names no library,
    // `GetConverter` has nothing to return.
    GetLibJoiner()->convHolder->converter = nullptr;
    sampler.converterPath = "/nowhere/melbrix.dll";
    chunk_testing::AddInstrument(sampler, "Kept", 0, 0);
    EXPECT_FALSE(sampler.ImportFile("/a/tune.xm"));
    EXPECT_EQ(GetLibJoiner()->GetConverter(), nullptr);
    vInstr& target = NewInstr();
    // Importing a wave into a single instrument fails too, and must leave the instrument's name as
    // it was.
    EXPECT_FALSE(target.ImportFile("/a/tone.wav", 0));
    EXPECT_EQ(target.GetName(), "Target");
}

TEST(ConverterImportVoices, HostCommandZeroEndsTheVoicesBeforeTheLibraryIsReplaced) {
    ScopedConfigHome home;
    note_testing::PlayingSampler play;
    play.AddSine();
    play.Send({note_testing::NoteOn(60)});
    play.Render(256);
    // A voice has to be sounding first, or the zero after the command would prove nothing.
    ASSERT_GT(play.SoundingVoices(), 0);

    TestConverter converter;
    converter.module.samples = {MakeSample("new", 10, 0, 0)};
    // The tag `cmnd` followed by command number 0; the remaining bytes are zero.
    uint8_t record[vHostCommand::kSize] = {'c', 'm', 'n', 'd', 0};
    // Converted to the base class before the address is taken as a number, because the receiver
    // reads it back as a `vConverter` and a base part need not start at the object's own address.
    const uint64_t address = reinterpret_cast<uintptr_t>(static_cast<vConverter*>(&converter));
    // The converter's address sits at byte 48 as a 64-bit value; going through `uintptr_t` widens
    // it where pointers are shorter.
    std::memcpy(record + 48, &address, sizeof address);
    EXPECT_EQ(play.sampler.setChunk(record, -1, false), 1);
    // Checked with no render in between, so the voices must have ended inside the call and not
    // faded out later.
    EXPECT_EQ(play.SoundingVoices(), 0);
    ASSERT_NE(play.sampler.ownLibrary->GetInstr(0, 0), nullptr);
    EXPECT_EQ(play.sampler.ownLibrary->GetInstr(0, 0)->GetName(), "new");
    // With a null address the command is refused and returns 0.
    std::memset(record + 48, 0, 8);
    EXPECT_EQ(play.sampler.setChunk(record, -1, false), 0);
}

TEST(ValueRuns, FindValueRunGivesTheRunAndTheIndexAfterIt) {
    vArray<int32_t> a;
    a.Resize(128);
    // Three runs: 0 on keys 0 to 9, 3 on 10 to 20 and 4 on 21 to 127.
    for (int32_t i = 0; i < 128; ++i) a.data[i] = i < 10 ? 0 : i <= 20 ? 3 : 4;
    int32_t first = 0, last = 0;
    // The result is the index just past the run, which serves as the start of the next search, as
    // the call from 21 shows.
    EXPECT_EQ(FindValueRun(3, a, 0, first, last), 21);
    EXPECT_EQ(first, 10);
    EXPECT_EQ(last, 20);
    EXPECT_EQ(FindValueRun(4, a, 21, first, last), 128);
    EXPECT_EQ(first, 21);
    EXPECT_EQ(last, 127);
    // A value that does not occur returns the array's length, 128, and sets the first index to -1.
    // Callers tell the two outcomes apart by that -1, since a run reaching the end also returns
    // 128.
    EXPECT_EQ(FindValueRun(9, a, 0, first, last), 128);
    EXPECT_EQ(first, -1);
    // The bounds may come in either order, and the next line shows that the upper one is included.
    EXPECT_TRUE(IsFloatInRange(1.0f, 2.0, 0));
    EXPECT_TRUE(IsFloatInRange(2.0f, 0.02, 2));
    EXPECT_FALSE(IsFloatInRange(2.01f, 0.02, 2));
}

}  // namespace
