// Flush commits the file to the disk. fsync is replaced for this test program by one
// that notes what it was asked to commit and then commits it.
#include "storage/files/dfile.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

namespace {

struct Commit {
    int calls = 0;
    off_t sizeSeen = -1;  // the file's size as the kernel saw it at the commit
};
Commit commits;

}  // namespace

extern "C" int fsync(int fd) {
    struct stat info;
    ++commits.calls;
    commits.sizeSeen = fstat(fd, &info) == 0 ? info.st_size : -1;
    return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace {

TEST(DiskFileFlush, WritesTheBufferOutThenCommitsTheFile) {
    testing_support::TempDir dir;
    dFile file;
    ASSERT_EQ(file.Create(dir.file("saved.bin").c_str(), -1), 0);
    const std::string text(1000, 'x');
    ASSERT_EQ(file.Write(text.data(), static_cast<uint32_t>(text.size()), 1), 1);

    commits = Commit{};
    file.Flush();
    EXPECT_EQ(commits.calls, 1);
    EXPECT_EQ(commits.sizeSeen, 1000);

    file.Close();
    commits = Commit{};
    file.Flush();  // a closed file has nothing to commit
    EXPECT_EQ(commits.calls, 0);
}

}  // namespace
