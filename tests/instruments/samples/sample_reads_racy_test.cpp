// Another program writes a library wave's file anew with frames of the same size at once after
// the sample read it whole or saved it there, in place and within the file system's time
// resolution, so that the file's stamp (its device, inode, size and last write) stays as it was:
// the whole read, which every save asks before writing over the file, still says the file
// changed, as the frames tell; a file that still holds the frames passes, also at once after a
// save. Long after, a file whose time moved while its frames stayed (a touch, a copy of the same
// bytes) still holds the sample's, and one rewritten in place whose last write was set back
// does not.
#include "listed_sample.h"
#include "support/pcm_wave.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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

// Whether the file's stamp is racy now, as a read of it would take it.
bool RacyNow(const fs::path& file) { return vFileStamp::Of(AnsiString(file.string().c_str())).racy; }

TEST(RacyStamp, AStampThatMovedIsNoChangeUnlessTheFramesChanged) {
    const auto sameBytes = [](const fs::path& file, const fs::path& written) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        std::ofstream(written, std::ios::binary | std::ios::trunc) << bytes;
        if (written != file) fs::rename(written, file);
    };
    const struct {
        const char* what;
        std::function<void(const fs::path&)> change;
        vSampleReads::vWholeRead asked;
    } cases[] = {
        {"touched", [](const fs::path& file) { fs::last_write_time(file, fs::file_time_type::clock::now()); },
         vSampleReads::vWholeRead::kRead},
        {"the same bytes copied over it", [&](const fs::path& file) { sameBytes(file, file); },
         vSampleReads::vWholeRead::kRead},
        {"the same bytes put in its place as another file",
         [&](const fs::path& file) { sameBytes(file, file.string() + ".new"); }, vSampleReads::vWholeRead::kRead},
        {"other frames written in place, its last write set back",
         [](const fs::path& file) { RewriteKeepingTheStamp(file, true); }, vSampleReads::vWholeRead::kChanged},
    };
    // Each case read, or read and saved over its file; then, once no stamp taken is racy any
    // more, asked once (the stamp then tells from there on) before the file changes.
    std::vector<std::unique_ptr<Listed>> listed;
    for (size_t i = 0; i < 2 * std::size(cases); ++i) {
        Listed& t = *listed.emplace_back(std::make_unique<Listed>());
        ASSERT_NE(t.sample, nullptr);
        ASSERT_EQ(t.Read(), vSampleReads::vWholeRead::kRead);
        if (i % 2 == 0) continue;
        const AnsiString path(t.file.string().c_str());
        ASSERT_TRUE(t.sample->SaveWave(path));
        vSampleReads::FileWritten(*t.sample, path);
    }
    for (const auto& t : listed)
        while (RacyNow(t->file)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (size_t i = 0; i < listed.size(); ++i) {
        const auto& c = cases[i / 2];
        SCOPED_TRACE(std::string(c.what) + (i % 2 == 0 ? ", after the read" : ", after the save"));
        Listed& t = *listed[i];
        ASSERT_EQ(t.Read(), vSampleReads::vWholeRead::kRead);
        c.change(t.file);
        EXPECT_EQ(t.Read(), c.asked);
        EXPECT_EQ(t.Read(), c.asked) << "asked again";
    }
}

}  // namespace racy_stamp_test
