// A library folder handed to a user may hold a WAVE file whose data claims far more than a
// sample should take (here 1 GiB in a sparse file). Its read is bounded, and a read that still
// finds no memory ends only its note: the host renders on and the next sample plays.
#include "audio_checks.h"
#include "brovanta_session.h"
#include "wave_reader.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>

namespace {

using namespace integration;

using HugeWave = BrovantaSession;

// A mono 16-bit WAVE whose data chunk claims and holds 1 GiB of silence, without the disk
// space: the file is sparse.
void WriteHugeWave(const std::filesystem::path& path) {
    constexpr uint32_t kDataBytes = 1u << 30;
    std::vector<uint8_t> header = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                   1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a'};
    for (int shift = 0; shift < 32; shift += 8) header.push_back(static_cast<uint8_t>(kDataBytes >> shift));
    const uint32_t riff = kDataBytes + 36;
    for (int k = 0; k < 4; ++k) header[4 + k] = static_cast<uint8_t>(riff >> (8 * k));
    vsthost::writeBinaryFile(path.string(), header);
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(header.size() + kDataBytes)), 0);
}

// The drum kit's wave file of a key, by the note name its file name carries.
std::filesystem::path DrumFile(const std::filesystem::path& library, const std::string& note) {
    for (const auto& entry : std::filesystem::directory_iterator(library / "a.grp/02.i"))
        if (entry.path().filename().string().find("'" + note + "'-'" + note + "'") != std::string::npos)
            return entry.path();
    return {};
}

// The programs this process starts while the object lives get at most `bytes` of address space.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(rlim_t bytes) {
        getrlimit(RLIMIT_AS, &old_);
        const rlimit limit{bytes, old_.rlim_max};
        setrlimit(RLIMIT_AS, &limit);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &old_); }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

private:
    rlimit old_{};
};

TEST_F(HugeWave, TheHostRendersOnAndTheNextSamplePlays) {
    const std::string bank = DemoBankFile();
    const std::filesystem::path kick = DrumFile(dir.path() / "library", "C-3");
    ASSERT_FALSE(kick.empty());
    ASSERT_FALSE(DrumFile(dir.path() / "library", "D-3").empty());
    WriteHugeWave(kick);

    const std::string wave = dir.file("drums.wav");
    ToolRun run;
    {
        // Where the build has no address sanitizer (which cannot run under a limit of the
        // address space), the plug-in gets less memory than the bounded read asks for.
#if !defined(__SANITIZE_ADDRESS__)
        const AddressSpaceLimit limit(500u << 20);
#endif
        run = Run(kVsthost, {kBrovanta, "--load-bank", bank, "--program", "2", "--notes", "36:0:0.3,38:0.5:0.3",
                             "--length", "1", "--quiet", "--out", wave});
    }
    ASSERT_EQ(run.status, 0) << run.err;
    rusage used{};
    getrusage(RUSAGE_CHILDREN, &used);
    EXPECT_LT(used.ru_maxrss, 2L << 20) << "kilobytes: the read took at most its bound, not the claimed gigabyte's 6";

    const WaveData data = readWave(wave);
    ASSERT_EQ(data.channels.size(), 2u);
    const std::vector<float>& left = data.channels[0];
    EXPECT_EQ(rms(left, 0, 17640), 0.0) << "the kick's note is silent up to the snare's block";
    EXPECT_GT(rms(left, 22050, 35280), 0.01) << "the snare plays";
}

}  // namespace
