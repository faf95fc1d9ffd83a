// Cross-check with sox, a WAVE reader and writer written elsewhere: sox reads the files
// the streams write, and the files sox writes load with the values sox itself reads from
// them. Skipped where sox is not installed.
#include "instruments/model/model_helpers.h"
#include "support/temp_dir.h"
#include "wave_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using testing_support::TempDir;
using namespace wave_test;

// sox scales 32-bit integers by 2^31, the streams by 2130706432.
constexpr double kSox32 = 2147483648.0 / 2130706432.0;

// The shell's `command -v` exits with 0 only when it finds the program. Each test asks this first,
// so a machine without sox skips instead of failing.
bool HaveSox() { return std::system("command -v sox >/dev/null 2>&1") == 0; }

// True only for exit status 0. The redirection is appended to the text, so it applies to the last
// command in it; callers pass a single sox call.
bool Shell(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()) == 0; }

// Keeps blanks and shell characters in a path literal. The path itself must hold no single quote,
// which would end the quoting early.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// What sox reads from a file: its interleaved samples as floats.
std::vector<float> SoxSamples(TempDir& dir, const std::string& path) {
    // Each call overwrites this one file; the samples are copied out before returning, so earlier
    // results stay valid.
    const std::string raw = dir.file("sox.f32");
    // -D turns dither off, so the output is the plain conversion of the stored values. -L matches
    // the memcpy below, which takes the bytes in the order of a little-endian host. A failed run
    // returns no samples, which the callers' size checks catch.
    if (!Shell("sox -D " + Quoted(path) + " -t raw -e floating-point -b 32 -L " + Quoted(raw))) return {};
    const Bytes bytes = ReadBytes(raw);
    std::vector<float> samples(bytes.size() / 4);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
    return samples;
}

std::string SoxInfo(const std::string& option, const std::string& path) {
    std::string text;
    // When popen fails the text stays empty, and the comparison in the test reports it.
    if (FILE* out = popen(("sox --i " + option + " " + Quoted(path) + " 2>/dev/null").c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, out)) text += line;
        pclose(out);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // The line end sox prints is gone by now, so the result compares equal to plain text such as
    // "32000".
    return text;
}

// One row serves both directions: tag and bits make the streams' format, bits and soxEncoding make
// sox's command line.
struct Format {
    uint16_t tag;
    uint16_t bits;
    const char* soxEncoding;
    double scale;  // what sox reads for a stream value of 1
    double tolerance;
};

// The integer rows of 8 and 16 bits allow one step of the format, as writing cuts instead of
// rounding. In the 32-bit row a stream value of 1 is stored as 2130706432, which sox divides by
// 2^31 and reads as 0.9921875.
const Format kFormats[] = {
    {vWaveFormat::kPcm, 8, "unsigned-integer", 1.0, 1.0 / 128},
    {vWaveFormat::kPcm, 16, "signed-integer", 1.0, 1.0 / 32768},
    {vWaveFormat::kPcm, 32, "signed-integer", 1.0 / kSox32, 1e-7},
    {vWaveFormat::kFloat, 32, "floating-point", 1.0, 0.0},
};

TEST(SoxCrossCheck, SoxReadsWhatTheStreamsWrite) {
    if (!HaveSox()) GTEST_SKIP() << "sox is not installed";
    TempDir dir;
    for (const Format& f : kFormats) {
        for (uint16_t channels : {1, 2, 3}) {
            std::vector<std::vector<float>> frames(channels, std::vector<float>(500));
            // Each channel gets its own frequency, so swapped channels would show. The peak of 0.9
            // stays clear of the clamping at full scale.
            for (uint16_t c = 0; c < channels; ++c)
                for (size_t i = 0; i < 500; ++i) frames[c][i] = 0.9f * std::sin(0.05f * (i + 1) * (c + 1));
            vWaveLoopBlock loop;
            loop.SetPresent(1);
            // Frame 499 is the last of the 500. Only the stereo file is given the loop block, and
            // sox must still report the same frame count and samples for it.
            loop.loops[0].end = 499;
            const std::string path = dir.file("ours.wav");
            ASSERT_TRUE(WriteWave(path, vWaveFormat::Make(f.tag, channels, 32000, f.bits), frames,
                                  channels == 2 ? &loop : nullptr));
            EXPECT_EQ(SoxInfo("-r", path), "32000");
            EXPECT_EQ(SoxInfo("-c", path), std::to_string(channels));
            EXPECT_EQ(SoxInfo("-s", path), "500");
            const std::vector<float> read = SoxSamples(dir, path);
            // Has to stop the test on a mismatch, since the loop below indexes up to 500 *
            // channels without checking.
            ASSERT_EQ(read.size(), 500u * channels) << f.bits << " bits, " << channels;
            for (size_t i = 0; i < 500; ++i)
                for (uint16_t c = 0; c < channels; ++c)
                    ASSERT_NEAR(read[i * channels + c], frames[c][i] * f.scale, f.tolerance + 1e-7)
                        << f.bits << " bits, channel " << c << ", frame " << i;
        }
    }
}

TEST(SoxCrossCheck, WhatSoxWritesLoadsWithItsValues) {
    if (!HaveSox()) GTEST_SKIP() << "sox is not installed";
    TempDir dir;
    for (const Format& f : kFormats) {
        for (int channels : {1, 2, 4}) {
            const std::string path = dir.file("sox.wav");
            // wavpcm asks for the plain header even with four channels, where sox would otherwise
            // write the extensible one that the last test expects to be refused. 0.05 s at 22050
            // Hz gives about 1102 frames, hence the bound of 1000 below.
            ASSERT_TRUE(Shell("sox -n -r 22050 -c " + std::to_string(channels) + " -b " + std::to_string(f.bits) +
                            " -e " + f.soxEncoding + " -t wavpcm " + Quoted(path) +
                            " synth 0.05 sine 440 sine 660 sine 300 sine 100 gain -1"));
            // Read back from the file and not computed from the sines, so whatever sox did when
            // quantizing is on both sides of the comparison.
            const std::vector<float> expected = SoxSamples(dir, path);
            ASSERT_EQ(expected.size() % channels, 0u);
            const auto frames = static_cast<int32_t>(expected.size() / channels);
            ASSERT_GT(frames, 1000);

            vInstr instr;
            vSample* sample = instr.LoadWave(0, path.c_str(), nullptr, nullptr, 0);
            ASSERT_NE(sample, nullptr) << f.bits << " bits, " << channels;
            EXPECT_EQ(sample->header.rate, 22050);
            EXPECT_EQ(sample->GetLength(), frames);
            // A four-channel file loads as stereo from its first two channels; the comparison
            // below still steps through sox's samples by the file's own channel count.
            EXPECT_EQ(sample->header.channels, std::min(channels, 2));
            for (int32_t i = 0; i < frames; ++i) {
                // Frame i lies at kG + i in the sample data. Both sides start from the same stored
                // number, so the tolerance can be far below one 8- or 16-bit step; f.scale only
                // evens out the two 32-bit divisors.
                ASSERT_NEAR(sample->leftData[kG + i] * f.scale, expected[i * channels], 1e-6) << i;
                if (channels > 1) {
                    ASSERT_NEAR(sample->rightData[kG + i] * f.scale, expected[i * channels + 1], 1e-6) << i;
                }
            }
        }
    }
}

// Each file has one reason to be refused: the first has 24 bits under a plain header, the second
// has 16 bits but an extensible tag.
TEST(SoxCrossCheck, ExtensibleAndTwentyFourBitFilesAreRefused) {
    if (!HaveSox()) GTEST_SKIP() << "sox is not installed";
    TempDir dir;
    const std::string wide = dir.file("wide.wav"), extensible = dir.file("extensible.wav");
    ASSERT_TRUE(Shell("sox -n -r 44100 -c 2 -b 24 -t wavpcm " + Quoted(wide) + " synth 0.01 sine 440"));
    ASSERT_TRUE(Shell("sox -n -r 44100 -c 4 -b 16 " + Quoted(extensible) + " synth 0.01 sine 440"));
    // Confirms that sox really chose the extensible header. The tag follows 12 bytes of RIFF
    // header and 8 of chunk header, at offset 20.
    EXPECT_EQ(LeAt(ReadBytes(extensible), 20, 2), vWaveFormat::kExtensible);
    vInstr instr;
    EXPECT_EQ(instr.LoadWave(0, wide.c_str(), nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(instr.LoadWave(0, extensible.c_str(), nullptr, nullptr, 0), nullptr);
    // A refused file must leave no sample behind in the instrument.
    EXPECT_EQ(instr.samples.GetCount(), 0);
}

}  // namespace
