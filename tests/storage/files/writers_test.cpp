/*
 * Checks the writers that put files behind the vCustomWriter interface. vDWriter owns its file and
 * closes it when it goes, while vObjWriter only points at a file of the caller.
 */
#include "storage/files/writers.h"

#include "storage/files/dfile.h"
#include "storage/files/mfile.h"

#include "file_bytes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

TEST(Writers, DiskWriterReportsAClosedFile) {
    vDWriter<dFile> writer;
    vCustomWriter& stream = writer;
    char buffer[4] = {};
    EXPECT_EQ(stream.GetSize(), -1);
    EXPECT_EQ(stream.Write("abcd", 4), 0);
    EXPECT_EQ(stream.Read(buffer, 4), 0);
    EXPECT_EQ(stream.Seek(0), 1);
}

TEST(Writers, DiskWriterWritesWhereItSeeks) {
    testing_support::TempDir dir;
    const std::string path = dir.file("out.bin");
    WriteBytes(path, std::string(20, 'a'));
    {
        vDWriter<dFile> writer;
        ASSERT_EQ(writer.file.Assign(path.c_str()), 0);
        vCustomWriter& stream = writer;
        EXPECT_EQ(stream.GetSize(), 20);
        EXPECT_EQ(stream.Seek(10), 0);
        // Read and Write answer 1 for success, not the number of bytes, and 0 for failure, as with
        // the negative length below.
        EXPECT_EQ(stream.Write("WXYZ", 4), 1);
        char buffer[3] = {};
        EXPECT_EQ(stream.Seek(12), 0);
        EXPECT_EQ(stream.Read(buffer, 3), 1);
        // WXYZ lies at 10 to 13, so three bytes from 12 are Y, Z and the old 'a' at 14.
        EXPECT_EQ(std::string(buffer, 3), "YZa");
        EXPECT_EQ(stream.Read(buffer, -1), 0);
    }  // the writer closes its file
    EXPECT_EQ(ReadBytes(path), std::string(10, 'a') + "WXYZ" + std::string(6, 'a'));
}

TEST(Writers, ObjectWriterLeavesItsFileOpen) {
    mFile file;
    {
        vObjWriter<xFile> writer(&file);
        writer.positions.Add(4);
        writer.file->WriteS("chunk");
        EXPECT_EQ(writer.positions.count, 1);
    }
    EXPECT_NE(file.stream, nullptr);
    EXPECT_EQ(file.WriteS("more"), 1);
    // Five bytes of "chunk" and four of "more": the second write went on where the writer had
    // stopped.
    EXPECT_EQ(file.GetSize(), 9);
}

}  // namespace
