// Another program writes a library wave's file anew with frames of the same size at once after
// the sample read it whole or saved it there, in place and within the file system's time
// resolution, so that the file's stamp (its device, inode, size and last write) stays as it was:
// the whole read, which every save asks before writing over the file, still says the file
// changed, as the frames tell; a file that still holds the frames passes, also at once after a
// save.
#include "listed_sample.h"
#include "support/pcm_wave.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace racy_stamp_test {

namespace fs = std::filesystem;
using testing_support::PcmFormat;
using testing_support::PcmWave;

constexpr int64_t kFrames = 70000;
constexpr std::chrono::seconds kPatience{20};

PcmWave Mono(int64_t frames) { return {.rate = 44100, .channels = 1, .format = PcmFormat::kInt16, .frames = frames}; }

// The pad of kFrames frames, listed.
struct Listed : ListedSample {
    Listed()
        : ListedSample([](const fs::path& file) {
              EXPECT_TRUE(testing_support::WritePcmWave(file.string(), Mono(kFrames), [](int64_t frame, int32_t) {
                  return 0.4 * std::sin(0.0173 * static_cast<double>(frame));
              }));
          }) {}
    vSampleReads::vWholeRead Read() { return vSampleReads::ReadWhole(*sample, PathOf(), kPatience); }
};

// Writes the file's last 2,000 bytes (frames of its data) over themselves in place, with every
// bit of each flipped where `other`, and gives the file back its last write, as a write within
// the same tick (or second) of a coarse clock leaves it.
void RewriteKeepingTheStamp(const fs::path& file, bool other) {
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    {
        std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
        std::string bytes(2000, '\0');
        io.seekg(-2000, std::ios::end);
        io.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (other)
            for (char& byte : bytes) byte = static_cast<char>(~byte);
        io.seekp(-2000, std::ios::end);
        io.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const timespec times[2] = {{.tv_sec = 0, .tv_nsec = UTIME_OMIT}, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST(RacyStamp, ASameSizeRewriteAtOnceAfterTheReadOrTheSaveIsSeenByItsFrames) {
    const struct {
        const char* what;
        bool saved;      // the sample wrote its data over the file after reading it
        bool otherData;  // the rewrite gives other frames (else the same bytes again)
        vSampleReads::vWholeRead asked;
    } cases[] = {
        {"read, then other frames", false, true, vSampleReads::vWholeRead::kChanged},
        {"read, then the same frames", false, false, vSampleReads::vWholeRead::kRead},
        {"saved, then other frames", true, true, vSampleReads::vWholeRead::kChanged},
        {"saved, then the same frames", true, false, vSampleReads::vWholeRead::kRead},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Listed t;
        ASSERT_NE(t.sample, nullptr);
        ASSERT_EQ(t.Read(), vSampleReads::vWholeRead::kRead);
        if (c.saved) {
            const AnsiString path(t.file.string().c_str());
            ASSERT_TRUE(t.sample->SaveWave(path));
            vSampleReads::FileWritten(*t.sample, path);
            EXPECT_EQ(t.Read(), vSampleReads::vWholeRead::kRead) << "a save at once after the last";
        }
        RewriteKeepingTheStamp(t.file, c.otherData);
        EXPECT_EQ(t.Read(), c.asked);
        EXPECT_EQ(t.Read(), c.asked) << "asked again";
    }
}

}  // namespace racy_stamp_test
