// vsthost with brovanta.so as a user runs it: --import hands a sound bank or a module to the
// plug-in as the tracker host does (or says why it or the plug-in cannot), and --params shows
// whole names.
#ifdef BROVANTA_MODULE
#include "audio_checks.h"
#include "brovanta_session.h"
#include "wave_reader.h"

#include "support/bounded_run.h"
#include "support/foreign_files.h"
#include "support/named_pipe.h"
#include "support/tracker_modules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace integration;

class VsthostImport : public BrovantaSession {};

TEST_F(VsthostImport, PlaysAnImportedStereoPairOnItsOwnSides) {
    const std::string bank = dir.file("pair.sf2");
    testing_support::WriteFile(bank, testing_support::MakeStereoSf2File(4000));
    const std::string out = dir.file("out.wav");
    const ToolRun run = Run(kVsthost, {kBrovanta, "--import", bank, "--notes", "60:0:0.8", "--length", "1",
                                       "--channels", "2", "--out", out, "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Imported:   " + bank), std::string::npos) << run.out;
    const WaveData wave = readWave(out);
    ASSERT_EQ(wave.channels.size(), 2u);
    // The left half holds +0.25, the right one -0.5 (both looped): each side plays its own.
    const size_t at = wave.sampleRate * 7 / 10;  // past the 0.5 s attack
    const float left = wave.channels[0][at], right = wave.channels[1][at];
    EXPECT_GT(left, 0.001f);
    EXPECT_LT(right, -0.001f);
    EXPECT_NEAR(right / left, -2.0f, 0.2f);
}

TEST_F(VsthostImport, RefusesWhatCannotBeImportedWithItsReason) {
    const std::string noise = dir.file("noise.sf2");
    testing_support::WriteFile(noise, std::vector<uint8_t>(4000, 0xA5));
    const std::string text = dir.file("notes.txt");
    testing_support::WriteFile(text, {'h', 'i'});
    // The plug-in alone in a folder: no converter library beside it.
    const std::filesystem::path alone = dir.path() / "alone";
    std::filesystem::create_directory(alone);
    std::filesystem::create_symlink(kBrovanta, alone / "brovanta.so");
    const std::string module = dir.file("noise.it"), empty = dir.file("empty.xm");
    testing_support::WriteFile(module, std::vector<uint8_t>(4000, 0xA5));
    testing_support::WriteFile(empty, {});
    const std::string good = dir.file("good.sf2");
    testing_support::WriteFile(good, testing_support::MakeSf2File({{"Square", 0, 0}}, 400));
    // Its key map would copy its two samples 97 times.
    const std::string multiplied = dir.file("many.xm");
    testing_support::WriteFile(multiplied, testing_support::MakeTwoSampleXmFile(200000, 96));

    const struct {
        std::string module, file, reason;
    } cases[] = {
        {kBrovanta, dir.file("missing.sf2"), "missing.sf2: no such file"},
        {kBrovanta, noise, "noise.sf2: the converter cannot read it"},
        {kBrovanta, text, "the converter does not read \"txt\" files"},
        {kBrovanta, module, "melbrix: refused " + module + ": libxmp knows no module format that matches its content"},
        {kBrovanta, empty, "melbrix: refused " + empty + ": the file is empty"},
        {(alone / "brovanta.so").string(), good, "melbrix.so cannot be loaded"},
        {kBrovanta, multiplied,
         "the plug-in refused the import of " + multiplied + ": Import refused: its key maps would copy the file's "
         "samples (1.5 MiB) into 74.0 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const ToolRun run = Run(kVsthost, {c.module, "--import", c.file, "--notes", "60:0:0.1", "--out",
                                           dir.file("out.wav"), "--quiet"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("Rendered:"), std::string::npos);
    }
}

// A bank named by the user that is no regular file is refused at once, saying what it is, and
// a sparse 3 GiB one by the converter, which looks at its header only.
TEST_F(VsthostImport, RefusesWhatIsNoFileSayingWhatItIs) {
    ASSERT_TRUE(testing_support::MakePipe(dir.file("pipe.sf2")));
    std::filesystem::create_directory(dir.file("folder.sf2"));
    const std::string large = dir.file("large.sf2");
    std::ofstream(large).close();
    std::filesystem::resize_file(large, std::uintmax_t{3} << 30);  // sparse: nothing is written
    const std::string notRead = ", not a file the converter can read";
    for (const auto& [file, says] : {std::pair{dir.file("pipe.sf2"), "it is a FIFO" + notRead},
                                     std::pair{dir.file("folder.sf2"), "it is a folder" + notRead},
                                     std::pair{std::string("/dev/zero"), "it is a device" + notRead},
                                     std::pair{large, std::string("the file is not a RIFF file")}}) {
        SCOPED_TRACE(file);
        const testing_support::BoundedRun run = testing_support::RunBounded(
            kVsthost, {kBrovanta, "--import", file, "--notes", "60:0:0.1", "--out", dir.file("out.wav"), "--quiet"},
            dir.path());
        ASSERT_TRUE(run.ended) << "vsthost waited";
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(file + ": " + says), std::string::npos) << run.err;
    }
}

TEST_F(VsthostImport, ParameterListShowsWholeNames) {
    const ToolRun run = Run(kVsthost, {kBrovanta, "--params"});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* name : {"Pan Ch 00", "Pan Ch 07", "Pan Ch 15"}) EXPECT_NE(run.out.find(name), std::string::npos) << name;
}

}  // namespace

#endif
