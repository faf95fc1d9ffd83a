// The main job: the demo library folder, the bank chunk that names it and the phrase from
// the generator, played by the command-line host through brovanta.so into a WAVE file that
// is heard.
#include "audio_checks.h"
#include "brovanta_session.h"
#include "wave_reader.h"

#include "support/bounded_run.h"
#include "support/named_pipe.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>

namespace {

using namespace integration;
using testing::HasSubstr;

// The phrase: five bars at 110 beats per minute, the last of them half a bar; the host adds
// one second of tail after the last event.
constexpr double kPhraseSeconds = (4 * 4 + 2) * 60.0 / 110.0 + 1.0;

class BrovantaDemo : public BrovantaSession, public testing::WithParamInterface<int> {};

TEST_P(BrovantaDemo, ThePhraseSoundsThroughThePlugin) {
    const int rate = GetParam();
    const std::string wave = dir.file("demo.wav");
    const ToolRun run = Run(kVsthost, {kBrovanta, "--rate", std::to_string(rate), "--load-chunk", DemoBankFile(),
                                       "--chunk", "bank", "--midi", DemoPhraseFile(), "--channels", "2", "--out",
                                       wave, "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("Rendered:"));

    const WaveData data = readWave(wave);
    ASSERT_EQ(data.channels.size(), 2u);
    EXPECT_EQ(data.sampleRate, static_cast<uint32_t>(rate));
    const auto frames = data.channels[0].size();
    EXPECT_NEAR(static_cast<double>(frames) / rate, kPhraseSeconds, 0.05);
    for (const auto& channel : data.channels) {
        EXPECT_TRUE(allFinite(channel));
        EXPECT_LT(peak(channel), 1.0f) << "no clipping";
        EXPECT_GT(peak(channel), 0.3f);
        // Every second of the phrase sounds: pad, pluck and drums all the way, the first
        // bar too (each sample's first note waits for its data).
        for (size_t second = 0; second + 2 < frames / static_cast<size_t>(rate); ++second)
            EXPECT_GT(rms(channel, second * rate, (second + 1) * rate), 0.03) << "second " << second;
    }
    EXPECT_NE(data.channels[0], data.channels[1]) << "the keys spread the voices across the pair";
}

INSTANTIATE_TEST_SUITE_P(Rates, BrovantaDemo, testing::Values(44100, 48000),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "Hz"; });

// Every file of a folder tree by its path inside the tree.
std::map<std::string, std::vector<uint8_t>> FilesUnder(const std::filesystem::path& root) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), root).string()] = vsthost::readBinaryFile(entry.path());
    return files;
}

TEST_F(BrovantaSession, TheGeneratorMakesTheSameDemoEveryTime) {
    const std::vector<uint8_t> first = DemoBank();
    const auto library = FilesUnder(dir.path() / "library");
    EXPECT_EQ(library.size(), 8u) << "three instrument files and five wave files";
    EXPECT_TRUE(library.count("a.grp/02.i/body.qdi"));

    testing_support::TempDir other;
    ASSERT_EQ(Run(kDemoGenerator, {other.path().string()}).status, 0);
    EXPECT_EQ(FilesUnder(other.path() / "library"), library);
    EXPECT_EQ(vsthost::readBinaryFile(other.file("demo.mid")), vsthost::readBinaryFile(DemoPhraseFile()));
    // The chunk differs from the first one only in the folder it names.
    const std::vector<uint8_t> chunk = vsthost::readBinaryFile(other.file("demo_bank.chunk"));
    EXPECT_EQ(chunk.size(), first.size());
    const std::string root = (other.path() / "library").string();
    EXPECT_NE(std::search(chunk.begin(), chunk.end(), root.begin(), root.end()), chunk.end());

    // Again into the same folder: the library is written anew, the chunk is the same.
    std::filesystem::remove(other.path() / "library/a.grp/01.i/body.qdi");
    vsthost::writeBinaryFile((other.path() / "library/a.grp/01.i/stale.wav").string(), {'x'});
    ASSERT_EQ(Run(kDemoGenerator, {other.path().string()}).status, 0);
    EXPECT_EQ(FilesUnder(other.path() / "library"), library);
    EXPECT_EQ(vsthost::readBinaryFile(other.file("demo_bank.chunk")), chunk);
    EXPECT_EQ(Run(kDemoGenerator, {}).status, 2);
}

TEST_F(BrovantaSession, TheDemoPlaysFromItsLibraryFolder) {
    const std::string bank = DemoBankFile(), wave = dir.file("demo.wav");
    const std::filesystem::path library = dir.path() / "library";
    std::filesystem::remove_all(library);
    const ToolRun run = Run(kVsthost, {kBrovanta, "--load-chunk", bank, "--chunk", "bank", "--midi", DemoPhraseFile(),
                                       "--out", wave, "--quiet"});
    EXPECT_EQ(run.status, 1) << "the chunk holds no instrument: without its folder the bank plays nothing";
    EXPECT_THAT(run.err, HasSubstr("reports: Problem loading file:" + library.string()));
    EXPECT_FALSE(std::filesystem::exists(wave));
}

// An instrument file cut short (a disk that gives only part of it) ends the run naming it and
// the reason, as a folder that does not list does; no instrument of defaults plays, and no file
// of the library changes.
TEST_F(BrovantaSession, AnInstrumentFileCutShortEndsTheRunNamingIt) {
    const std::string bank = DemoBankFile(), wave = dir.file("demo.wav");
    const std::filesystem::path library = dir.path() / "library";
    const std::filesystem::path body = library / "a.grp/01.i/body.qdi";
    std::filesystem::resize_file(body, std::filesystem::file_size(body) / 2);
    const auto before = FilesUnder(library);
    const ToolRun run = Run(kVsthost, {kBrovanta, "--load-chunk", bank, "--chunk", "bank", "--midi", DemoPhraseFile(),
                                       "--out", wave, "--quiet"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("reports: Problem loading file:" + library.string() +
                                   ": cut short or damaged, reading the file a.grp\\01.i\\body.qdi"));
    EXPECT_FALSE(std::filesystem::exists(wave));
    EXPECT_EQ(FilesUnder(library), before);
}

// The bank names a folder inside the module's folder relative to it: the demo plays after
// the two are moved together.
TEST_F(BrovantaSession, TheDemoPlaysAfterTheCloneIsMoved) {
    testing_support::TempDir place;
    const std::filesystem::path before = place.path() / "clone", after = place.path() / "moved";
    std::filesystem::create_directories(before);
    std::error_code linked;
    std::filesystem::create_hard_link(kBrovanta, before / "brovanta.so", linked);
    if (linked) std::filesystem::copy_file(kBrovanta, before / "brovanta.so");
    const ToolRun made = Run(kDemoGenerator, {"--module", (before / "brovanta.so").string(), (before / "demo").string()});
    ASSERT_EQ(made.status, 0) << made.err;
    std::filesystem::rename(before, after);

    const std::string wave = dir.file("moved.wav");
    const ToolRun run = Run(kVsthost, {(after / "brovanta.so").string(), "--load-chunk",
                                       (after / "demo/demo_bank.chunk").string(), "--midi",
                                       (after / "demo/demo.mid").string(), "--out", wave, "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
    const WaveData data = readWave(wave);
    ASSERT_EQ(data.channels.size(), 2u);
    EXPECT_GT(peak(data.channels[0]), 0.3f);
}

// A second of 16-bit mono sound: a sine of the given amplitude at 131 Hz (key 48).
void WriteSine(const std::string& path, double amplitude) {
    constexpr uint32_t kRate = 44100;
    std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                  1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a'};
    const auto put32 = [&](uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(v >> shift));
    };
    put32(kRate * 2);
    for (uint32_t i = 0; i < kRate; ++i) {
        const auto v = static_cast<int16_t>(std::lround(amplitude * 32767 * std::sin(2 * std::numbers::pi * 130.81 * i / kRate)));
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
    }
    const auto riff = static_cast<uint32_t>(bytes.size() - 8);
    for (int k = 0; k < 4; ++k) bytes[4 + k] = static_cast<uint8_t>(riff >> (8 * k));
    vsthost::writeBinaryFile(path, bytes);
}

TEST_F(BrovantaSession, AWaveFilePlaysTheFirstPart) {
    const auto render = [&](double amplitude) {
        const std::string sine = dir.file("sine.wav"), bank = dir.file("wave_bank.chunk");
        WriteSine(sine, amplitude);
        testing_support::TempDir made;
        const ToolRun generated = Run(kDemoGenerator, {made.path().string(), sine});
        EXPECT_EQ(generated.status, 0) << generated.err;
        std::filesystem::copy_file(made.file("demo_bank.chunk"), bank,
                                   std::filesystem::copy_options::overwrite_existing);
        const std::string wave = dir.file("wave_demo.wav");
        const ToolRun run = Run(kVsthost, {kBrovanta, "--load-chunk", bank, "--chunk", "bank", "--midi",
                                           DemoPhraseFile(), "--channels", "2", "--out", wave, "--quiet"});
        EXPECT_EQ(run.status, 0) << run.err;
        return readWave(wave);
    };
    const WaveData silent = render(0.0), sounding = render(0.5), full = render(1.0);
    ASSERT_EQ(sounding.channels.size(), 2u);
    ASSERT_EQ(silent.channels.size(), 2u);
    ASSERT_EQ(full.channels.size(), 2u);
    const auto& left = sounding.channels[0];
    EXPECT_TRUE(allFinite(left));
    // The file's sound is in the mix: the first bar's chord, as loud as the pad's, adds to
    // pluck and drums.
    const auto bar = static_cast<size_t>(44100 * 4 * 60.0 / 110.0);
    EXPECT_GT(rms(left, 0, bar), 1.2 * rms(silent.channels[0], 0, bar));
    // A wave louder than the pad plays as loud as the pad: at full scale as at half scale,
    // and the phrase stays under full scale.
    for (size_t c = 0; c < 2; ++c) {
        EXPECT_LT(peak(full.channels[c]), 1.0f) << "channel " << c;
        const double half = rms(sounding.channels[c], 0, bar);
        EXPECT_NEAR(rms(full.channels[c], 0, bar), half, 0.01 * half) << "channel " << c;
    }
}

// A WAVE file's header and four frames of zeros: the format chunk of 16 bytes, or of 40
// with the extensible layout's sub-format.
std::vector<uint8_t> WaveHeader(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t subFormat = 0) {
    std::vector<uint8_t> bytes;
    const auto put = [&](uint32_t v, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    const auto tagOf = [&](const char* id) { bytes.insert(bytes.end(), id, id + 4); };
    const uint32_t align = channels * bits / 8u, data = 4 * align;
    const uint32_t format = subFormat ? 40 : 16;
    tagOf("RIFF");
    put(4 + 8 + format + 8 + data, 4);
    tagOf("WAVE");
    tagOf("fmt ");
    put(format, 4);
    put(tag, 2);
    put(channels, 2);
    put(rate, 4);
    put(rate * align, 4);
    put(align, 2);
    put(bits, 2);
    if (subFormat) {
        put(22, 2);
        put(bits, 2);
        put(3, 4);
        put(subFormat, 2);
        bytes.insert(bytes.end(), 14, 0);
    }
    tagOf("data");
    put(data, 4);
    bytes.insert(bytes.end(), data, 0);
    return bytes;
}

// What the generator cannot use ends it with the reason, and no folder is made.
TEST_F(BrovantaSession, TheGeneratorRefusesWhatItCannotUseAndWritesNothing) {
    vsthost::writeBinaryFile(dir.file("text.wav"), {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'});
    vsthost::writeBinaryFile(dir.file("pcm24.wav"), WaveHeader(1, 2, 48000, 24));
    vsthost::writeBinaryFile(dir.file("int32.wav"), WaveHeader(0xFFFE, 1, 44100, 32, 1));
    std::vector<uint8_t> cut = WaveHeader(1, 1, 44100, 16);
    cut.resize(40);  // the data chunk's id without its size
    vsthost::writeBinaryFile(dir.file("cut.wav"), cut);
    const std::string folder = dir.file("made");
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    } cases[] = {
        {{folder, dir.file("missing.wav")}, 1, "missing.wav does not load as a WAVE file: it cannot be opened"},
        {{folder, dir.file("text.wav")}, 1, "text.wav does not load as a WAVE file: it has no RIFF WAVE header"},
        {{folder, dir.file("pcm24.wav")}, 1,
         "it holds 24-bit integer PCM, 2 channels, 48000 Hz; WAVE files are read when they hold 8-, 16- or 32-bit "
         "integer PCM or 32-bit float samples (format 1 or 3), 1 to 32 channels"},
        {{folder, dir.file("int32.wav")}, 1, "it holds 32-bit integer PCM in the extensible layout (format 65534), 1 channel"},
        {{folder, dir.file("cut.wav")}, 1, "a format that is read, but its data chunk is missing or damaged"},
        {{"-o", folder}, 2, "unknown option -o"},
        {{folder, "--wave"}, 2, "unknown option --wave"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const ToolRun run = Run(kDemoGenerator, c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_THAT(run.err, HasSubstr(c.message));
        EXPECT_FALSE(std::filesystem::exists(folder));
    }
    const ToolRun help = Run(kDemoGenerator, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, HasSubstr("usage: brovanta_demo"));
    EXPECT_THAT(help.out, HasSubstr("sounds at its own pitch on MIDI key 48"));
    const bool made = std::filesystem::exists("--help");
    std::filesystem::remove_all("--help");
    EXPECT_FALSE(made) << "no folder named after the option";
}

// A WAVE file named by the user that is no regular file is refused at once, saying what it is:
// a FIFO (opening it would wait for a writer), a device that reads without end, a folder; and a
// sparse 3 GiB file by its header, the only part of it that is read.
TEST_F(BrovantaSession, TheGeneratorRefusesWhatIsNoFileAtOnce) {
    ASSERT_TRUE(testing_support::MakePipe(dir.file("pipe.wav")));
    std::filesystem::create_directory(dir.file("folder.wav"));
    std::ofstream(dir.file("large.wav")).close();
    std::filesystem::resize_file(dir.file("large.wav"), std::uintmax_t{3} << 30);  // sparse: nothing is written
    const std::string folder = dir.file("made");
    const struct {
        std::string wave, says;
    } cases[] = {
        {dir.file("pipe.wav"), "pipe.wav is a FIFO, not a WAVE file"},
        {"/dev/zero", "/dev/zero is a device, not a WAVE file"},
        {dir.file("folder.wav"), "folder.wav is a folder, not a WAVE file"},
        {dir.file("large.wav"), "large.wav does not load as a WAVE file: it has no RIFF WAVE header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wave);
        const testing_support::BoundedRun run = testing_support::RunBounded(kDemoGenerator, {folder, c.wave}, dir.path());
        ASSERT_TRUE(run.ended) << "the generator waited";
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, HasSubstr(c.says));
        EXPECT_FALSE(std::filesystem::exists(folder));
    }
}

// An output folder that is no folder (nor is the nearest of its parents that is there), and a
// module that is no file, are refused with the reason before anything is written.
TEST_F(BrovantaSession, TheGeneratorRefusesAFolderOrModuleThatIsNone) {
    ASSERT_TRUE(testing_support::MakePipe(dir.file("pipe")));
    vsthost::writeBinaryFile(dir.file("file"), {'x'});
    std::filesystem::create_directory(dir.file("folder.so"));
    const std::string made = dir.file("made"), missing = dir.file("nosuch.so");
    const struct {
        std::vector<std::string> arguments;
        std::string says;
    } cases[] = {
        {{dir.file("pipe")}, "pipe is a FIFO, not a folder"},
        {{dir.file("file")}, "file is a file, not a folder"},
        {{dir.file("file") + "/demo"}, "file is a file, not a folder"},
        {{"--module", missing, made}, "the module " + missing + " cannot be found: No such file"},
        {{"--module", dir.file("folder.so"), made}, "folder.so is a folder, not a file"},
        {{"--module", dir.file("pipe"), made}, "pipe is a FIFO, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const testing_support::BoundedRun run = testing_support::RunBounded(kDemoGenerator, c.arguments, dir.path());
        ASSERT_TRUE(run.ended) << "the generator waited";
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, HasSubstr(c.says));
        EXPECT_FALSE(std::filesystem::exists(made));
    }
    EXPECT_EQ(vsthost::readBinaryFile(dir.file("file")), std::vector<uint8_t>{'x'});
    EXPECT_TRUE(std::filesystem::is_fifo(dir.file("pipe")));
}

}  // namespace
