// Where the command-line host's WAVE file goes when the path names something other than a
// plain file: through a symbolic link to its target (the link stays), into a FIFO as it is
// (never replaced by a file), and a folder is refused.
#include "support/temp_dir.h"
#include "test_modules.h"
#include "tools/host/binary_file.h"
#include "wave_reader.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <atomic>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using integration::kSineSynth;
using integration::kVsthost;
using testing::HasSubstr;

struct Outcome {
    int status;
    std::string err;
};

// vsthost with the sine synth playing one note into `out`, 0.2 s long unless said.
Outcome RenderInto(const testing_support::TempDir& dir, const std::string& out, const std::string& seconds = "0.2") {
    const std::string err = dir.file("stderr.txt");
    const std::string command = std::string("'") + kVsthost + "' '" + kSineSynth + "' --notes A4:0:0.1 --length " +
                                seconds + " --quiet --out '" + out + "' >/dev/null 2>'" + err + "'";
    const int raw = std::system(command.c_str());
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

// A run that failed before writing leaves a reader of the FIFO waiting for a writer: give
// it one.
void ReleaseReader(const std::string& fifo, const Outcome& run) {
    for (int i = 0; i < 100 && run.status != 0; ++i) {
        const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            close(fd);
            break;
        }
        usleep(10000);
    }
}

TEST(VsthostFiles, ASymbolicLinkIsFollowedAndStays) {
    testing_support::TempDir dir;
    std::filesystem::create_directory(dir.path() / "elsewhere");
    const std::filesystem::path target = dir.path() / "elsewhere/real.wav", link = dir.path() / "link.wav";
    vsthost::writeBinaryFile(target.string(), {'o', 'l', 'd'});
    std::filesystem::create_symlink(target, link);

    const Outcome run = RenderInto(dir, link.string());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), target);
    const integration::WaveData data = integration::readWave(target.string());
    EXPECT_EQ(data.channels.size(), 2u);
    EXPECT_EQ(data.channels[0].size(), 8820u);
}

TEST(VsthostFiles, AFifoIsWrittenIntoAndStaysAFifo) {
    testing_support::TempDir dir;
    const std::string fifo = dir.file("pipe.wav");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::vector<uint8_t> received;
    std::thread reader([&] {
        const int fd = open(fifo.c_str(), O_RDONLY);
        if (fd < 0) return;
        uint8_t block[4096];
        for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;) received.insert(received.end(), block, block + n);
        close(fd);
    });
    const Outcome run = RenderInto(dir, fifo);
    ReleaseReader(fifo, run);
    reader.join();
    ASSERT_EQ(run.status, 0) << run.err;

    struct stat node {};
    ASSERT_EQ(lstat(fifo.c_str(), &node), 0);
    EXPECT_TRUE(S_ISFIFO(node.st_mode));
    // The whole file came through the FIFO: its header with the final sizes and the samples.
    ASSERT_GE(received.size(), 12u);
    EXPECT_EQ(std::string(received.begin(), received.begin() + 4), "RIFF");
    const std::string copy = dir.file("copy.wav");
    vsthost::writeBinaryFile(copy, received);
    EXPECT_EQ(integration::readWave(copy).channels[0].size(), 8820u);
}

// Two seconds of stereo float are ten times what the pipe holds: the reader goes after the
// first bytes, and the host says so rather than dying of the broken pipe.
TEST(VsthostFiles, AFifoWhoseReaderClosesEarlyEndsTheRunWithTheReason) {
    testing_support::TempDir dir;
    const std::string fifo = dir.file("pipe.wav");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<bool> opened{false};
    std::thread reader([&] {
        const int fd = open(fifo.c_str(), O_RDONLY);
        opened = true;
        if (fd < 0) return;
        uint8_t first[100];
        EXPECT_GT(read(fd, first, sizeof first), 0);
        close(fd);
    });
    const Outcome run = RenderInto(dir, fifo, "2");
    // A run that never opened the FIFO leaves the reader waiting for a writer: be one.
    if (!opened) close(open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    reader.join();
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_THAT(run.err, HasSubstr("cannot write " + fifo + ": its reader closed it before the whole file was written"));
}

TEST(VsthostFiles, AFolderIsRefused) {
    testing_support::TempDir dir;
    const Outcome run = RenderInto(dir, dir.path().string());
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("it is a folder"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path()));
}

}  // namespace
