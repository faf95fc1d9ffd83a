// The command-line host never reports a failure as success: chunks the plug-in refuses, a bank
// whose library does not load, a chunk save that cannot be written or that the plug-in does not
// give; and what it writes by default is what a host's master bus hears.
#include "audio_checks.h"
#include "brovanta_session.h"
#include "support/file_size_limit.h"
#include "wave_reader.h"

#include <gmock/gmock.h>

#include <cctype>
#include <filesystem>
#include <random>

namespace {

using namespace integration;
using testing::HasSubstr;

using VsthostTruth = BrovantaSession;

TEST_F(VsthostTruth, AChunkThePluginRefusesEndsTheRun) {
    std::mt19937 random(7);
    std::vector<uint8_t> noise(4096);
    for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
    const std::string text = "a bank chunk it is not\n";
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {{"empty", {}}, {"noise", noise}, {"text", std::vector<uint8_t>(text.begin(), text.end())}};
    for (const auto& c : cases) {
        for (const char* option : {"--load-chunk", "--load-bank"}) {
            const std::string file = dir.file(c.name), wave = dir.file("refused.wav");
            vsthost::writeBinaryFile(file, c.bytes);
            const ToolRun run = Run(kVsthost, {kBrovanta, option, file, "--notes", "60:0:0.1", "--out", wave});
            EXPECT_EQ(run.status, 1) << c.name << " " << option;
            EXPECT_THAT(run.err, HasSubstr("the plug-in refused the bank chunk in " + file)) << c.name;
            EXPECT_FALSE(std::filesystem::exists(wave)) << c.name;
        }
    }
    // A chunk it takes still plays.
    const ToolRun taken = Run(kVsthost, {kBrovanta, "--load-chunk", DemoBankFile(), "--notes", "60:0:0.1", "--quiet",
                                         "--out", dir.file("taken.wav")});
    EXPECT_EQ(taken.status, 0) << taken.err;
}

// The demo sounds on output pair 1 only: the default file is that pair, summed with 15 silent
// ones; --channels 4 gives the first four outputs as they are.
TEST_F(VsthostTruth, TheDefaultFileIsTheStereoMasterBus) {
    const std::string bus = dir.file("bus.wav"), four = dir.file("four.wav");
    const std::vector<std::string> play = {kBrovanta, "--load-chunk", DemoBankFile(), "--notes", "60:0:0.3,64:0:0.3",
                                           "--length", "0.5", "--quiet", "--out"};
    std::vector<std::string> arguments = play;
    arguments.push_back(bus);
    ToolRun run = Run(kVsthost, arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("(2 channels, 32-bit float)"));
    arguments = play;
    arguments.insert(arguments.end(), {four, "--channels", "4"});
    run = Run(kVsthost, arguments);
    ASSERT_EQ(run.status, 0) << run.err;

    const WaveData mixed = readWave(bus), split = readWave(four);
    ASSERT_EQ(mixed.channels.size(), 2u);
    ASSERT_EQ(split.channels.size(), 4u);
    EXPECT_GT(peak(mixed.channels[0]), 0.05f);
    EXPECT_EQ(mixed.channels[0], split.channels[0]);
    EXPECT_EQ(mixed.channels[1], split.channels[1]);
    EXPECT_EQ(peak(split.channels[2]), 0.0f);
}

// A chunk save that fails keeps the file there, or leaves none where there was none: a chunk
// the disk does not take, and one the plug-in does not give (it answers 0 bytes).
TEST_F(VsthostTruth, AChunkSaveThatFailsKeepsTheOldFile) {
    const std::string bank = DemoBankFile();
    const std::vector<uint8_t> old(5000, 0x5A);
    for (const bool given : {true, false}) {
        for (const bool existed : {true, false}) {
            SCOPED_TRACE(std::string(given ? "not written" : "not given") +
                         (existed ? " over a file" : " where none was"));
            const std::string target = dir.file(existed ? "kept.chunk" : "new.chunk");
            std::filesystem::remove(target);
            if (existed) vsthost::writeBinaryFile(target, old);
            ToolRun run;
            if (given) {
                // The bank chunk (its header and path block, about 1.3 KB: the instruments stay in
                // the library folder) does not fit; the message on standard error does.
                const testing_support::FileSizeLimit limit(1024);
                run = Run(kVsthost, {kBrovanta, "--load-chunk", bank, "--save-chunk", target});
            } else {
                run = Run(kVsthost, {kSineSynthChunkless, "--save-chunk", target});
            }
            EXPECT_EQ(run.status, 1);
            EXPECT_THAT(run.out, testing::Not(HasSubstr("Chunk:")));
            if (given) {
                EXPECT_THAT(run.err, HasSubstr("cannot write " + target + ": "));
                if (existed) EXPECT_THAT(run.err, HasSubstr("(the file there is kept)"));
                else EXPECT_THAT(run.err, testing::Not(HasSubstr("kept")));
            } else {
                EXPECT_THAT(run.err, HasSubstr("the plug-in gave no bank chunk (it answered 0 bytes): " + target +
                                               (existed ? " is left as it was" : " is not written")));
            }
            if (existed) EXPECT_EQ(vsthost::readBinaryFile(target), old);
            else EXPECT_FALSE(std::filesystem::exists(target));
            for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
                EXPECT_THAT(entry.path().filename().string(), testing::Not(HasSubstr(".tmp")))
                    << "no temporary file is left";
        }
    }
}

// Another program cut the pad's wave file to 30 bytes and emptied the pluck's after the demo was
// made: the phrase renders (those notes silent) and is written, and the run ends with status 1,
// naming each wave the plug-in could not read and why.
TEST_F(VsthostTruth, WavesThePluginCouldNotReadEndTheRunOnceTheRenderIsWritten) {
    const std::string bank = DemoBankFile(), wave = dir.file("unread.wav");
    std::vector<std::string> stored;
    for (const char* folder : {"a.grp/00.i", "a.grp/01.i"}) {
        for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "library" / folder)) {
            if (entry.path().extension() != ".wav") continue;
            std::filesystem::resize_file(entry.path(), stored.empty() ? 30 : 0);
            std::string name = std::string(folder) + "/" + entry.path().filename().string();
            for (char& c : name) c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            stored.push_back(name);
        }
    }
    ASSERT_EQ(stored.size(), 2u);
    const ToolRun run =
        Run(kVsthost, {kBrovanta, "--load-chunk", bank, "--midi", DemoPhraseFile(), "--out", wave, "--quiet"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("the plug-in reports after playing: Problem reading waves:"));
    EXPECT_THAT(run.err, HasSubstr("\n" + stored[0] + ": not a wave"));
    EXPECT_THAT(run.err, HasSubstr("\n" + stored[1] + ": empty"));
    const WaveData rendered = readWave(wave);
    ASSERT_EQ(rendered.channels.size(), 2u);
    EXPECT_GT(peak(rendered.channels[0]), 0.05f) << "the drums still sound";
}

}  // namespace
