/*
 * Checks how CopyTo carries bytes from one file object to another: which block sizes it uses, what
 * it returns and where it leaves the source. A memory file that logs its requests lets the reads
 * on one side be compared with the writes on the other. Copying starts at the source's current
 * position, so each test seeks or rewinds the source after filling it. A result of 0 means that
 * everything was copied, 1 that some block fell short.
 */
#include "storage/files/dfile.h"
#include "storage/files/mfile.h"

#include "file_bytes.h"
#include "read_only_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A memory file that records the sizes it was asked to read and write.
struct CountingFile : mFile {
    // Logged before the base class acts, so a read that comes back short still counts with its
    // full requested size.
    int32_t Read(void* buffer, uint32_t itemSize, uint32_t itemCount) override {
        reads.push_back(itemSize * itemCount);
        return mFile::Read(buffer, itemSize, itemCount);
    }
    int32_t Write(const void* buffer, uint32_t itemSize, uint32_t itemCount) override {
        writes.push_back(itemSize * itemCount);
        return mFile::Write(buffer, itemSize, itemCount);
    }
    std::vector<uint32_t> reads, writes;
};

TEST(CopyTo, MovesWholeBlocksThenTheRemainder) {
    struct Case {
        int32_t from;
        uint32_t count;
        std::vector<uint32_t> blocks;
        std::string copied;
        int32_t result;
    };
    // The block size is 4, so from position 1 the nine remaining bytes move as 4, 4 and 1. A start
    // at or past the end leaves nothing to move, which counts as success.
    const Case cases[] = {
        {0, 0, {}, "", 0},
        {0, 3, {3}, "012", 0},
        {0, 4, {4}, "0123", 0},
        {0, 8, {4, 4}, "01234567", 0},
        {0, 10, {4, 4, 2}, "0123456789", 0},
        {1, xFile::kRestOfFile, {4, 4, 1}, "123456789", 0},
        {10, xFile::kRestOfFile, {}, "", 0},
        {12, xFile::kRestOfFile, {}, "", 0},
        {6, 7, {4, 3}, "", 1},  // runs past the end: reported, and every block still written
    };
    for (const Case& c : cases) {
        CountingFile source, destination;
        source.WriteS("0123456789");
        // Set on the source alone: the destination's writes must follow the source's blocks.
        source.blockSize = 4;
        source.Seek(c.from, 0);
        EXPECT_EQ(source.CopyTo(destination, c.count), c.result) << c.from << "+" << c.count;
        EXPECT_EQ(source.reads, c.blocks) << c.from << "+" << c.count;
        EXPECT_EQ(destination.writes, c.blocks) << c.from << "+" << c.count;
        destination.Seek(0, 0);
        std::string copied(static_cast<size_t>(destination.GetSize()), '\0');
        // The qualified call bypasses the logging override, so this check adds no entry to the
        // destination's reads.
        destination.mFile::Read(copied.data(), 1, static_cast<uint32_t>(copied.size()));
        uint32_t moved = 0;
        for (uint32_t block : c.blocks) moved += block;
        // Holds for the failing case too: from 6 only four bytes remain, yet blocks of 4 and 3
        // make the destination seven bytes long. Its content is therefore compared only when the
        // copy succeeded.
        EXPECT_EQ(copied.size(), moved);
        if (c.result == 0) {
            EXPECT_EQ(copied, c.copied) << c.from << "+" << c.count;
            if (moved > 0) {
                EXPECT_EQ(source.Tell(), c.from + static_cast<int32_t>(moved));
            }
        }
    }
}

// A refused write does not end the copy: the source is still read to its end in all three blocks,
// and the failure shows only in the result.
TEST(CopyTo, AttemptsEveryBlockWhenTheDestinationRefuses) {
    CountingFile source;
    source.WriteS("0123456789");
    source.blockSize = 4;
    source.Rewind();
    mFile closed;
    closed.Close();
    EXPECT_EQ(source.CopyTo(closed, 10), 1);
    EXPECT_EQ(source.reads, (std::vector<uint32_t>{4, 4, 2}));
    EXPECT_EQ(source.Tell(), 10);
}

TEST(CopyTo, CopiesBetweenMemoryAndDiskInDefaultBlocks) {
    testing_support::TempDir dir;
    std::string bytes(70001, '\0');
    // The i / 251 term shifts the pattern, which would otherwise repeat every 256 bytes: byte 0 is
    // 0 and byte 256 is 1. Blocks swapped or written twice would therefore show.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    mFile memory;
    memory.Write(bytes.data(), 1, static_cast<uint32_t>(bytes.size()));
    memory.Rewind();
    dFile disk;
    ASSERT_EQ(disk.Create(dir.file("copy.bin").c_str(), 0), 0);
    EXPECT_EQ(memory.CopyTo(disk, xFile::kRestOfFile), 0);
    // ReadBytes opens the file on its own, so buffered bytes have to be written out first.
    disk.Flush();
    EXPECT_EQ(ReadBytes(dir.file("copy.bin")), bytes);

    mFile back;
    disk.Rewind();
    EXPECT_EQ(disk.CopyTo(back, xFile::kRestOfFile), 0);
    EXPECT_EQ(back.GetSize(), 70001);
}

TEST(CopyTo, ReadOnlyDiskDestinationFails) {
    testing_support::TempDir dir;
    const std::string path = dir.file("busy");
    ReadOnlyFile readOnly(path);
    ASSERT_TRUE(readOnly.Busy());
    // The file opens although it can only be read, so the failure comes from the copy's write.
    dFile destination(path.c_str());
    mFile source;
    source.WriteS("abc");
    source.Rewind();
    EXPECT_EQ(source.CopyTo(destination, 3), 1);
}

}  // namespace
