// The General MIDI sound bank of the system imported into brovanta.so as the tracker host
// imports it, against FluidSynth at its default settings: middle C of ten programs across
// the bank, velocity 100, held 2 s with a 2 s tail. Each note's level, on its own and
// relative to the loudest of the ten, lies within 3 dB of FluidSynth's, and so does its
// release 0.25 s and 0.5 s after key-up within 6 dB, down to where it is 60 dB under the
// note. A song of five parts through the same import does not clip.
#ifdef BROVANTA_MODULE
#include "brovanta_session.h"
#include "wave_reader.h"

#include "support/foreign_files.h"
#include "tools/host/converter_import.h"
#include "tools/host/plugin_host.h"
#include "tools/host/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace integration;

constexpr const char* kBank = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int kRate = 44100;
constexpr double kHeldSeconds = 2.0;
constexpr double kRenderSeconds = 4.0;
constexpr int kKey = 60;
constexpr int kVelocity = 100;
// Windows of the level measures: 10 ms steps, the level of a note its loudest 50 ms.
constexpr int kStep = kRate / 100;
constexpr int kLevelSteps = 5;
// Release levels are compared down to this far under the note's level: below it, nothing
// of the note is heard.
constexpr double kHeardRangeDb = 60.0;
const double kTailSeconds[] = {0.25, 0.5};
const int kPrograms[] = {0, 6, 16, 24, 33, 40, 56, 65, 73, 81};

// Power of both channels summed, per 10 ms step, in dB.
std::vector<double> StepLevels(const std::vector<float>& left, const std::vector<float>& right) {
    std::vector<double> levels;
    for (size_t at = 0; at + kStep <= left.size() && at + kStep <= right.size(); at += kStep) {
        double power = 0.0;
        for (size_t i = at; i < at + kStep; ++i) power += double(left[i]) * left[i] + double(right[i]) * right[i];
        levels.push_back(10.0 * std::log10(power / kStep + 1e-30));
    }
    return levels;
}

double MeanDb(const std::vector<double>& levels, size_t from, size_t count) {
    double power = 0.0;
    for (size_t i = from; i < from + count; ++i) power += std::pow(10.0, levels[i] / 10.0);
    return 10.0 * std::log10(power / static_cast<double>(count) + 1e-30);
}

struct Measure {
    double levelDb = -300.0;
    double tailDb[std::size(kTailSeconds)] = {};  // 50 ms around each time after key-up
};

Measure MeasureNote(const std::vector<float>& left, const std::vector<float>& right) {
    const std::vector<double> levels = StepLevels(left, right);
    Measure m;
    for (size_t i = 0; i + kLevelSteps <= levels.size(); ++i) m.levelDb = std::max(m.levelDb, MeanDb(levels, i, kLevelSteps));
    const auto release = static_cast<size_t>(kHeldSeconds * kRate / kStep);
    for (size_t t = 0; t < std::size(kTailSeconds); ++t) {
        const size_t at = release + static_cast<size_t>(kTailSeconds[t] * kRate / kStep) - kLevelSteps / 2;
        m.tailDb[t] = std::max(MeanDb(levels, at, kLevelSteps), m.levelDb - kHeardRangeDb);
    }
    return m;
}

// A MIDI file: program change, then the note held for kHeldSeconds (480 ticks a quarter at
// 120 beats per minute: 960 ticks a second), ending kRenderSeconds after the start.
std::vector<uint8_t> NoteFile(int program) {
    const auto held = static_cast<int>(kHeldSeconds * 960);
    const auto tail = static_cast<int>((kRenderSeconds - kHeldSeconds) * 960);
    auto vlq = [](std::vector<uint8_t>& out, int n) {
        std::vector<uint8_t> bytes{static_cast<uint8_t>(n & 0x7F)};
        for (n >>= 7; n; n >>= 7) bytes.insert(bytes.begin(), static_cast<uint8_t>(0x80 | (n & 0x7F)));
        out.insert(out.end(), bytes.begin(), bytes.end());
    };
    std::vector<uint8_t> track;
    vlq(track, 0);
    track.insert(track.end(), {0xC0, static_cast<uint8_t>(program)});
    vlq(track, 0);
    track.insert(track.end(), {0x90, kKey, kVelocity});
    vlq(track, held);
    track.insert(track.end(), {0x80, kKey, 0});
    vlq(track, tail);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 480 >> 8, 480 & 0xFF, 'M', 'T', 'r', 'k'};
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<uint8_t>(track.size() >> shift));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

vsthost::MidiSequence NoteSequence(int program) {
    vsthost::MidiSequence sequence;
    sequence.messages = {{0.0, {0xC0, static_cast<uint8_t>(program)}},
                         {0.0, {0x90, kKey, kVelocity}},
                         {kHeldSeconds, {0x80, kKey, 0}}};
    return sequence;
}

class BankAgainstFluidSynth : public BrovantaSession {};

TEST_F(BankAgainstFluidSynth, LevelsAndReleaseTailsOfTenProgramsMatch) {
    if (std::system("command -v fluidsynth >/dev/null 2>&1") != 0) GTEST_SKIP() << "fluidsynth is not installed";
    if (!std::filesystem::exists(kBank)) GTEST_SKIP() << "timgm6mb-soundfont is not installed";

    vsthost::PluginHost host(kBrovanta, {double(kRate), 512});
    vsthost::importThroughConverter(host, kBank);

    std::vector<Measure> ours, theirs;
    for (int program : kPrograms) {
        std::vector<float> left, right;
        vsthost::render(host, NoteSequence(program), static_cast<int64_t>(kRenderSeconds * kRate),
                        [&](const float* const* out, VstInt32, VstInt32 frames) {
                            left.insert(left.end(), out[0], out[0] + frames);
                            right.insert(right.end(), out[1], out[1] + frames);
                        });
        ours.push_back(MeasureNote(left, right));

        const std::string midi = dir.file("note.mid");
        const std::string wave = dir.file("fluidsynth.wav");
        testing_support::WriteFile(midi, NoteFile(program));
        const std::string command = "fluidsynth -ni -R 0 -C 0 -O float -r " + std::to_string(kRate) + " -F '" + wave +
                                    "' '" + kBank + "' '" + midi + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const WaveData rendered = readWave(wave);
        ASSERT_EQ(rendered.channels.size(), 2u);
        ASSERT_EQ(rendered.sampleRate, static_cast<uint32_t>(kRate));
        theirs.push_back(MeasureNote(rendered.channels[0], rendered.channels[1]));
    }

    auto loudest = [](const std::vector<Measure>& m) {
        return std::max_element(m.begin(), m.end(), [](auto& a, auto& b) { return a.levelDb < b.levelDb; })->levelDb;
    };
    const double ourTop = loudest(ours), theirTop = loudest(theirs);
    std::printf("program  level dBFS (ours, fluidsynth)  0.25 s after key-up  0.5 s after key-up\n");
    for (size_t i = 0; i < std::size(kPrograms); ++i) {
        const Measure& o = ours[i];
        const Measure& t = theirs[i];
        std::printf("%7d  %8.2f %8.2f            %7.2f %7.2f      %7.2f %7.2f\n", kPrograms[i], o.levelDb, t.levelDb,
                    o.tailDb[0], t.tailDb[0], o.tailDb[1], t.tailDb[1]);
        SCOPED_TRACE(kPrograms[i]);
        EXPECT_NEAR(o.levelDb, t.levelDb, 3.0);
        EXPECT_NEAR(o.levelDb - ourTop, t.levelDb - theirTop, 3.0);
        for (size_t k = 0; k < std::size(kTailSeconds); ++k) EXPECT_NEAR(o.tailDb[k], t.tailDb[k], 6.0) << kTailSeconds[k];
    }
}

// Five parts at the channel volume songs usually set, four beats of chords, bass and drums,
// summed over all outputs as a host's master bus.
TEST_F(BankAgainstFluidSynth, AFivePartSongDoesNotClip) {
    if (!std::filesystem::exists(kBank)) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    vsthost::PluginHost host(kBrovanta, {double(kRate), 512});
    vsthost::importThroughConverter(host, kBank);

    vsthost::MidiSequence song;
    const struct {
        uint8_t channel, program;
        std::vector<uint8_t> keys;
    } parts[] = {{0, 0, {60, 64, 67}}, {1, 48, {55, 60, 64}}, {2, 33, {36}}, {3, 56, {72}}, {9, 0, {36, 38, 42}}};
    for (const auto& part : parts) {
        song.messages.push_back({0.0, {static_cast<uint8_t>(0xC0 | part.channel), part.program}});
        song.messages.push_back({0.0, {static_cast<uint8_t>(0xB0 | part.channel), 7, 100}});
    }
    for (int beat = 0; beat < 4; ++beat)
        for (const auto& part : parts)
            for (uint8_t key : part.keys) {
                song.messages.push_back({beat * 0.5, {static_cast<uint8_t>(0x90 | part.channel), key, 127}});
                song.messages.push_back({beat * 0.5 + 0.45, {static_cast<uint8_t>(0x80 | part.channel), key, 0}});
            }
    std::stable_sort(song.messages.begin(), song.messages.end(),
                     [](const auto& a, const auto& b) { return a.seconds < b.seconds; });

    double peak = 0.0;
    vsthost::render(host, song, 3 * kRate, [&](const float* const* out, VstInt32 outputs, VstInt32 frames) {
        for (VstInt32 i = 0; i < frames; ++i)
            for (int side = 0; side < 2; ++side) {
                double bus = 0.0;
                for (VstInt32 pair = 0; pair + 1 < outputs; pair += 2) bus += out[pair + side][i];
                peak = std::max(peak, std::abs(bus));
            }
    });
    std::printf("the song's peak: %.1f dBFS\n", 20.0 * std::log10(peak + 1e-30));
    EXPECT_GT(peak, 0.01);
    EXPECT_LT(peak, 1.0);
}

}  // namespace

#endif
