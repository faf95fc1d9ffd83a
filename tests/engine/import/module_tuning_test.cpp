// Modules written from the formats' public layouts, loaded as a host's start-up path through
// the converter library and played: every sample sounds at the pitch its module gives it,
// and a released note fades out over the module's fade-out.
#include "engine/host_interface/sampler_fixture.h"
#include "engine/voices/note_fixture.h"

#include "integration/audio_checks.h"
#include "support/foreign_files.h"
#include "support/temp_dir.h"
#include "support/tracker_modules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

using note_testing::NoteOff;
using note_testing::NoteOn;
using testing_support::TrackerSample;

constexpr int32_t kTuningRate = 44100;
constexpr int32_t kSinePeriod = 32;  // frames of the samples' sine
// The untuned sample on key 60: its period at the trackers' middle-C rate.
constexpr double kUntunedPitch = 8363.0 / kSinePeriod;

std::vector<int8_t> PeriodsOfSine() {
    std::vector<int8_t> frames(8 * kSinePeriod);
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = static_cast<int8_t>(std::lround(100 * std::sin(2 * std::numbers::pi * i / kSinePeriod)));
    return frames;
}

TrackerSample Tuned(int finetune, int relativeNote = 0, uint32_t rate = 8363) {
    TrackerSample sample;
    sample.frames = PeriodsOfSine();
    sample.finetune = finetune;
    sample.relativeNote = relativeNote;
    sample.rate = rate;
    return sample;
}

testing_support::ModSample ModSine(int finetune) {
    testing_support::ModSample sample{"sine", PeriodsOfSine()};
    sample.loopLength = static_cast<int>(sample.frames.size());
    sample.finetune = finetune;
    return sample;
}

testing_support::XmInstrument XmSine(const TrackerSample& sample, int fadeOut = 0) {
    testing_support::XmInstrument instrument;
    instrument.name = "sine";
    instrument.samples = {sample};
    instrument.fadeOut = fadeOut;
    instrument.sustained = true;
    return instrument;
}

struct ModuleTuning : testing::Test {
    ModuleTuning() { play.sampler.converterPath = MELBRIX_MODULE; }

    void Load(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = dir.file(name);
        testing_support::WriteFile(path, bytes);
        std::strcpy(play.sampler.pathBlock.path, path.c_str());
        ASSERT_TRUE(play.sampler.LoadStartupPath()) << play.sampler.statusText.c_str();
    }

    // Key 60 of the program held for `held` seconds, then released; what sounded.
    const std::vector<float>& Play(int program, double held, double after) {
        play.left.clear();
        play.Send({{0xC0, static_cast<uint8_t>(program), 0}, NoteOn(60)});
        play.RenderFor(static_cast<int32_t>(held * kTuningRate), 256);
        play.Send({NoteOff(60)});
        play.RenderFor(static_cast<int32_t>(after * kTuningRate), 256);
        return play.left;
    }

    sampler_testing::ScopedConfigHome home;
    testing_support::TempDir dir;
    note_testing::PlayingSampler play{static_cast<float>(kTuningRate)};
};

TEST_F(ModuleTuning, EverySampleSoundsAtItsModulesPitch) {
    const struct {
        const char* file;
        std::vector<uint8_t> bytes;
        std::vector<double> cents;  // of programs 0, 1, ...
    } modules[] = {
        // Finetunes in eighths of a semitone.
        {"ft.mod", testing_support::MakeModFile({ModSine(0), ModSine(7), ModSine(-8)}), {0, 87.5, -100}},
        // Finetunes in 1/128 semitone beside the relative note.
        {"ft.xm", testing_support::MakeXmFile({XmSine(Tuned(-64)), XmSine(Tuned(32, 2)), XmSine(Tuned(127, -1))}),
         {-50, 225, -0.8}},
        // Middle-C rates between semitones.
        {"rates.s3m", testing_support::MakeS3mFile({Tuned(0, 0, 8000), Tuned(0, 0, 10000), Tuned(0, 0, 8363)}),
         {-76.8, 309.6, 0}},
        {"rates.it", testing_support::MakeItFile({Tuned(0, 0, 12000), Tuned(0, 0, 7000)}), {625.1, -307.8}},
        // Keyboard tables that play another note of the sample.
        {"keys.it",
         testing_support::MakeItFile({Tuned(0), Tuned(0, 0, 16726)}, {{0, 7}, {1, -12}, {1, 0}, {0, -5}}),
         {700, 0, 1200, -500}},
    };
    for (const auto& m : modules) {
        SCOPED_TRACE(m.file);
        Load(m.file, m.bytes);
        for (size_t program = 0; program < m.cents.size(); ++program) {
            SCOPED_TRACE(program);
            // Over a second: the crossings next to the loop's point lie a little off.
            const std::vector<float>& sound = Play(static_cast<int>(program), 1.1, 0.3);
            const double played =
                integration::measureFrequency(sound, kTuningRate / 20, kTuningRate * 21 / 20, kTuningRate);
            const double cents = 1200.0 * std::log2(played / kUntunedPitch);
            EXPECT_NEAR(cents, m.cents[program], 2.0);
        }
    }
}

// The fade-out of an extended module's instrument counts 32768 down by its value each tick
// (2.5 s / tempo): 2048 at 125 falls silent 16 ticks, 0.32 s, after the release. Without
// a fade-out the import's own note fade applies.
TEST_F(ModuleTuning, AReleasedNoteFadesOverTheModulesFadeOut) {
    const struct {
        int fadeOut, tempo;
        double seconds;
    } cases[] = {{2048, 125, 0.32}, {1024, 250, 0.32}, {4095, 125, 0.16}, {0, 125, 0.2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fadeOut);
        Load("fade.xm", testing_support::MakeXmFile({XmSine(Tuned(0), c.fadeOut)}, c.tempo));
        const double held = 0.3;
        const std::vector<float>& sound = Play(0, held, 0.6);
        const auto release = static_cast<size_t>(held * kTuningRate);
        const float level = integration::peak({sound.begin(), sound.begin() + release});
        ASSERT_GT(level, 0.05f);
        size_t end = sound.size();
        while (end > 0 && std::fabs(sound[end - 1]) < level / 1000) --end;
        EXPECT_NEAR(static_cast<double>(end) / kTuningRate - held, c.seconds, 0.02);
    }
}

}  // namespace
