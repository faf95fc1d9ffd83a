/*
 * Runs the vsthost program as a separate process and judges it from outside, by its exit status,
 * its printed text and the files it leaves. Each test works in a temporary directory of its own,
 * which also receives the captured output. Runs that succeed have their wave or chunk files read
 * back and compared with values worked out from the input. Runs that fail must give the right
 * message and status, and leave no unwanted files behind.
 */
#include "audio_checks.h"
#include "test_modules.h"
#include "wave_reader.h"

#include "support/bounded_run.h"
#include "support/named_pipe.h"
#include "support/temp_dir.h"
#include "tools/host/binary_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace {

using namespace integration;
using testing::HasSubstr;

// The status is the exit code, or -1 if the command did not exit normally.
struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// A file that cannot be opened gives an empty string, not an error.
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs vsthost with the arguments, each single-quoted for the shell.
CliRun vsthost(const testing_support::TempDir& dir, const std::vector<std::string>& arguments) {
    // Single quotes keep spaces and shell characters literal, so an argument must not contain a
    // single quote itself.
    std::string command = std::string("'") + kVsthost + "'";
    for (const std::string& a : arguments) command += " '" + a + "'";
    // Both files are overwritten by the next run in the same directory, and checks of the
    // directory's contents have to allow for them.
    command += " >'" + dir.file("stdout.txt") + "' 2>'" + dir.file("stderr.txt") + "'";
    // The result is a wait status, from which the exit code has to be extracted. The output files
    // are read only after the command has returned.
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir.file("stdout.txt")), slurp(dir.file("stderr.txt"))};
}

TEST(VsthostCli, RendersANoteListIntoAWaveFile) {
    testing_support::TempDir dir;
    const std::string wave = dir.file("a4.wav");
    // At 48000 Hz the 0.75 s make 36000 frames, or 360 blocks of 100. The note fills the first
    // 24000 frames, and the frequency is measured over just those, since silence follows.
    const CliRun run = vsthost(dir, {kSineSynth, "--notes", "A4:0:0.5", "--rate", "48000", "--block", "100", "--length",
                                  "0.75", "--format", "16", "--out", wave});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("Effect:     SineSynth"));
    EXPECT_THAT(run.out, HasSubstr("Rendered:   0.75 s into " + wave + " (2 channels, 16-bit), peak"));

    const WaveData data = readWave(wave);
    // Format 1 is integer PCM in a WAVE file; format 3, expected where no --format is given, is
    // floating point.
    EXPECT_EQ(data.format, 1);
    EXPECT_EQ(data.sampleRate, 48000u);
    ASSERT_EQ(data.channels.size(), 2u);
    EXPECT_EQ(data.channels[0].size(), 36000u);
    EXPECT_NEAR(measureFrequency(data.channels[1], 0, 24000, 48000.0), 440.0, 0.1);
}

TEST(VsthostCli, PlaysAMidiFileWithADefaultLengthIntoChosenChannels) {
    testing_support::TempDir dir;
    // One track, 96 ticks per quarter at the default 120 BPM: note on at 0.5 s, off at 1 s.
    const std::vector<uint8_t> song = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                                       'M', 'T', 'r', 'k', 0, 0, 0, 12,
                                       0x60, 0x90, 69, 100, 0x60, 0x80, 69, 0, 0x00, 0xff, 0x2f, 0x00};
    vsthost::writeBinaryFile(dir.file("song.mid"), song);
    const CliRun run = vsthost(dir, {kSineSynth, "--midi", dir.file("song.mid"), "--channels", "1", "--out",
                                  dir.file("song.wav"), "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
    const WaveData data = readWave(dir.file("song.wav"));
    ASSERT_EQ(data.channels.size(), 1u);
    EXPECT_EQ(data.channels[0].size(), 2u * 44100u) << "the last event and one second of tail";
    // The note on at 0.5 s falls on frame 22050 at 44100 Hz. The synth's voice is a cosine
    // starting at phase 0, so its very first frame is already at full level and the onset can be
    // checked to the exact frame.
    EXPECT_EQ(firstSound(data.channels[0]), 22050u);
    EXPECT_EQ(data.format, 3);
}

TEST(VsthostCli, AFarFutureEventIsCutToTheLongestRenderAndATooLargeRenderIsRefused) {
    testing_support::TempDir dir;
    // One quarter per tick: the note off lies 2^28 - 1 quarters (over four years) ahead.
    const std::vector<uint8_t> song = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 1,
                                       'M', 'T', 'r', 'k', 0, 0, 0, 15,
                                       0x00, 0x90, 69, 100, 0xff, 0xff, 0xff, 0x7f, 0x80, 69, 0, 0x00, 0xff, 0x2f, 0x00};
    // The delta 0xff 0xff 0xff 0x7f is the largest that four bytes can hold. At the default 0.5 s
    // per quarter it is about 134 million seconds, far past the limit of 86400 s.
    vsthost::writeBinaryFile(dir.file("far.mid"), song);
    const std::vector<uint8_t> older = {'o', 'l', 'd'};
    vsthost::writeBinaryFile(dir.file("far.wav"), older);
    // Even the shortened render has 86400 * 44100 = 3810240000 frames of two channels, which
    // exceeds the 32-bit sizes of a WAVE file at any whole number of bytes per sample.
    const CliRun run = vsthost(dir, {kSineSynth, "--midi", dir.file("far.mid"), "--out", dir.file("far.wav"), "--quiet"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("the render stops after 86400 s"));
    EXPECT_THAT(run.err, HasSubstr("86400.00 s of 2 channels at 44100 Hz are more than a WAVE file holds"));
    // The refusal must leave an earlier file of the same name as it was, and the loop below checks
    // that no partial file stays beside it.
    EXPECT_EQ(vsthost::readBinaryFile(dir.file("far.wav")), older);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos) << entry.path();
}

TEST(VsthostCli, SavesAndRestoresChunks) {
    testing_support::TempDir dir;
    const CliRun save = vsthost(dir, {kSineSynth, "--save-chunk", dir.file("bank.bin")});
    ASSERT_EQ(save.status, 0) << save.err;
    // The synth's chunk is a four-byte tag followed by the gain as four bytes.
    EXPECT_THAT(save.out, HasSubstr("Chunk:      8 bytes into"));
    const std::vector<uint8_t> bank = vsthost::readBinaryFile(dir.file("bank.bin"));
    EXPECT_EQ(std::string(bank.begin(), bank.begin() + 4), "sine");

    // The synth ignores whether a bank or a program is meant, so the bank's bytes can be loaded as
    // a program chunk. Loading has to come before saving within the run for the second file to
    // show the restored state.
    const CliRun restore = vsthost(dir, {kSineSynth, "--chunk", "program", "--load-chunk", dir.file("bank.bin"),
                                      "--save-chunk", dir.file("again.bin")});
    ASSERT_EQ(restore.status, 0) << restore.err;
    EXPECT_EQ(vsthost::readBinaryFile(dir.file("again.bin")), bank);
}

TEST(VsthostCli, FailuresEndWithAMessageAndAStatus) {
    testing_support::TempDir dir;
    // Status 2 stands for a command line that cannot be parsed, status 1 for a run that fails
    // later, which includes well-formed options that have no use together. Some rows name MIDI
    // files that do not exist, yet expect the complaint about the options, so that check has to
    // come before the file is read.
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* message;
    } cases[] = {
        {{}, 2, "no module given"},
        {{kSineSynth, "--rate", "fast"}, 2, "--rate expects a number"},
        {{kSineSynth, "--midi", "a.mid", "--notes", "60:0:1"}, 2, "exclude each other"},
        {{kSineSynth, "--bogus"}, 2, "unknown option --bogus"},
        {{dir.file("missing.so")}, 1, "cannot load"},
        {{kNullEffect}, 1, "returned no effect"},
        {{kSineSynth, "--midi", dir.file("missing.mid"), "--out", dir.file("x.wav")}, 1,
         "missing.mid cannot be read: No such file or directory"},
        {{kSineSynth, "--notes", "60:0", "--out", dir.file("x.wav")}, 1, "expected KEY:START:LENGTH"},
        {{kSineSynth, "--channels", "3", "--out", dir.file("x.wav")}, 1, "more than the plug-in's 2 outputs"},
        {{kSineSynth, "--out", dir.file("no/folder/x.wav")}, 1, "cannot create"},
        {{kSineSynth, "--program", "1"}, 1, "program 1 does not exist"},
        // Options whose render or file nothing asks for.
        {{kSineSynth, "--notes", "60:0:1"}, 1, "--notes shapes a render, and without --out FILE.wav nothing is rendered"},
        {{kSineSynth, "--editor", "--midi", dir.file("a.mid")}, 1, "--midi shapes a render"},
        {{kSineSynth, "--length", "2", "--save-chunk", dir.file("c.bin")}, 1, "--length shapes a render"},
        {{kSineSynth, "--format", "16"}, 1, "--format shapes the file of --out or --record, and neither is given"},
        {{kSineSynth, "--chunk", "program"}, 1, "--chunk says which chunk --load-chunk or --save-chunk means"},
        {{kSineSynth, "--after", "10", "--editor"}, 1, "--after says when --screenshot is taken"},
    };
    for (const auto& c : cases) {
        const CliRun run = vsthost(dir, c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.message));
    }
    // Nothing was written but what the runs printed.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_THAT(entry.path().filename().string(), testing::AnyOf("stdout.txt", "stderr.txt"));
    // Help that was asked for is a success, and goes to standard output, not to standard error.
    const CliRun help = vsthost(dir, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, HasSubstr("KEY:START:LENGTH[:VELOCITY[:CHANNEL]]"));
}

// Every file vsthost reads is looked at before it is opened: a FIFO (opening it would wait for a
// writer), a folder, a device that reads without end or a file larger than it may be (a sparse
// 3 GiB file, over the bound of a chunk and of a MIDI file) ends the run at once with status 1,
// saying what the path is; a chunk or MIDI file before the plug-in is loaded.
TEST(VsthostCli, RefusesWhatIsNoFileAtOnceSayingWhatItIs) {
    testing_support::TempDir dir;
    const std::string pipe = dir.file("pipe.bin"), folder = dir.file("folder.bin"), large = dir.file("large.bin");
    // Without the pipe the FIFO rows would test a missing path instead, so the test stops here.
    ASSERT_TRUE(testing_support::MakePipe(pipe));
    std::filesystem::create_directory(folder);
    // The file has to exist before it can be resized.
    std::ofstream(large).close();
    // The wide type is needed because 3 << 30 does not fit a 32-bit int. The size, 3221225472
    // bytes, is over both the 2 GiB and the 8 MiB bound.
    std::filesystem::resize_file(large, std::uintmax_t{3} << 30);  // sparse: nothing is written
    const struct {
        std::string path, kind;  // no kind: a regular file, too large
    } paths[] = {{pipe, "a FIFO"}, {folder, "a folder"}, {"/dev/zero", "a device"}, {large, ""}};
    for (const auto& p : paths) {
        // Builds the expected text for the options that read a file: the pipe gives "is a FIFO,
        // not a file", the large file "is larger than 2 GiB" or "is larger than 8 MiB", depending
        // on the option's bound.
        const auto refused = [&](const std::string& bound) {
            return p.path + (p.kind.empty() ? " is larger than " + bound : " is " + p.kind + ", not a file");
        };
        // A module has no size bound here, so the large file reaches the system's loader, which
        // finds zeros where the ELF header should be. The other three are turned away beforehand,
        // with a wording of their own.
        const struct {
            std::vector<std::string> arguments;
            std::string message;
        } cases[] = {
            {{p.path}, "cannot load " + p.path + ": " + (p.kind.empty() ? p.path + ": invalid ELF header"
                                                                         : "it is " + p.kind + ", not a plug-in module")},
            {{kSineSynth, "--load-chunk", p.path}, refused("2 GiB")},
            {{kSineSynth, "--load-bank", p.path}, refused("2 GiB")},
            {{kSineSynth, "--midi", p.path, "--out", dir.file("out.wav")}, refused("8 MiB")},
        };
        for (const auto& c : cases) {
            // The module case has a single argument, so there is no option name to show for it.
            SCOPED_TRACE(c.arguments.size() > 1 ? c.arguments[1] + " " + p.path : "module " + p.path);
            // A run that waits on the FIFO would block the vsthost() helper for good; this one
            // comes back and tells whether the program ended. That is asserted first, because the
            // status and output mean little for a run that did not end.
            const testing_support::BoundedRun run = testing_support::RunBounded(kVsthost, c.arguments, dir.path());
            ASSERT_TRUE(run.ended) << "vsthost waited";
            EXPECT_EQ(run.status, 1);
            EXPECT_THAT(run.err, HasSubstr("vsthost: " + c.message));
            // The "Effect:" line appears once a plug-in is loaded, so its absence shows that the
            // path was refused before that.
            EXPECT_THAT(run.out, testing::Not(HasSubstr("Effect:"))) << "the plug-in was loaded";
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.wav")));
}

}  // namespace
