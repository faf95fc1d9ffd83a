/*
 * Checks the disk file class against real files in a temporary folder: creating, opening,
 * resizing, reading, writing and deleting. Many tests change a file through the class and then
 * read it separately, so they see what reached the disk and not just what the class answered.
 * After failures they look at the stream and the stored name, because Remove works from that name.
 * Create, Assign, Seek and ChSize answer 0 for success and 1 for failure, while Read and Write
 * answer the number of whole items moved.
 */
#include "storage/files/dfile.h"

#include "file_bytes.h"
#include "read_only_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Items of one byte make the returned count a byte count, so the string is cut to what was really
// read. Asking for 10 bytes is thus a simple way to read up to the end of a short file.
std::string Read(dFile& file, uint32_t bytes) {
    std::string out(bytes, '\0');
    out.resize(static_cast<size_t>(file.Read(out.data(), 1, bytes)));
    return out;
}

TEST(DiskFile, CreateSizesTheFileWithZerosAndOpensItAtTheStart) {
    TempDir dir;
    const std::string path = dir.file("new.bin");
    dFile file;
    EXPECT_EQ(file.isMemory, 0);
    ASSERT_EQ(file.Create(path.c_str(), 10), 0);
    EXPECT_STREQ(file.fileName, path.c_str());
    EXPECT_EQ(file.size, 10);
    EXPECT_EQ(file.GetSize(), 10);
    EXPECT_EQ(file.Tell(), 0);
    // One item of two bytes, so the answer is 1 and not 2.
    EXPECT_EQ(file.Write("ab", 2, 1), 1);
    file.Close();
    EXPECT_EQ(ReadBytes(path), std::string("ab") + std::string(8, '\0'));

    // Creating over the ten-byte file empties it, and a size of -1 gives an empty file, as 0
    // would.
    ASSERT_EQ(file.Create(path.c_str(), -1), 0);
    EXPECT_EQ(file.size, 0);
    EXPECT_EQ(file.GetSize(), 0);
}

// Create does not make the missing parent folder. The name is kept even though no stream is open.
TEST(DiskFile, CreateReportsWhatItCannotCreate) {
    TempDir dir;
    const std::string path = dir.file("missing/new.bin");
    dFile file;
    EXPECT_EQ(file.Create(path.c_str(), 0), 1);
    EXPECT_EQ(file.stream, nullptr);
    EXPECT_STREQ(file.fileName, path.c_str());
}

// A disk file whose re-opening always fails.
struct FailingReopen : dFile {
    int32_t Assign(const AnsiString&) override { return 1; }
};

// Create makes the file and then opens it through the virtual Assign, so an override that fails
// reaches the last step of Create. The result must be a failure with no stream left open.
TEST(DiskFile, CreateReportsAFailedReopen) {
    TempDir dir;
    FailingReopen file;
    EXPECT_EQ(file.Create(dir.file("x.bin").c_str(), 4), 1);
    EXPECT_EQ(file.stream, nullptr);
}

TEST(DiskFile, AssignOpensAnExistingFileWithItsContents) {
    TempDir dir;
    const std::string path = dir.file("data.bin");
    WriteBytes(path, "hello");
    dFile file(path.c_str());
    ASSERT_NE(file.stream, nullptr);
    EXPECT_EQ(file.size, 5);
    EXPECT_EQ(file.Tell(), 0);
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, 3, 1), 1);
    // The first read took "hel". The second asks for three bytes and gets "lo": no whole item, so
    // the answer is 0, yet the two bytes are in the buffer.
    EXPECT_EQ(file.Read(buffer, 3, 1), 0);  // only two bytes were left
    EXPECT_EQ(std::string(buffer, 2), "lo");
    EXPECT_EQ(file.Seek(1, 0), 0);
    EXPECT_EQ(Read(file, 10), "ello");
    // Origin 2 counts from the end, so 5 - 2 gives position 3.
    EXPECT_EQ(file.Seek(-2, 2), 0);
    EXPECT_EQ(file.Tell(), 3);
    // Origin 1 counts from the current position: 3 - 10 lies before the start and is refused.
    EXPECT_EQ(file.Seek(-10, 1), 1);
    file.Rewind();
    EXPECT_EQ(file.Tell(), 0);
}

TEST(DiskFile, AssignCreatesAMissingFileAndRefusesWhatIsNoFile) {
    TempDir dir;
    const std::string path = dir.file("fresh.bin");
    dFile file;
    EXPECT_EQ(file.Assign(path.c_str()), 0);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(file.GetSize(), 0);

    // A folder and a named pipe both exist under a path but are not regular files. Assign and
    // Create must refuse them, and the file opened before must not stay open behind the failed
    // Assign.
    const std::string pipe = dir.file("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& other : {dir.path().string(), pipe}) {
        EXPECT_EQ(file.Assign(other.c_str()), 1) << other;
        EXPECT_EQ(file.stream, nullptr);
        EXPECT_EQ(file.Create(other.c_str(), 0), 1) << other;
    }
}

TEST(DiskFile, ReadOnlyFileReadsButRefusesWritesAndResizing) {
    TempDir dir;
    const std::string path = dir.file("busy");
    ReadOnlyFile readOnly(path);
    ASSERT_TRUE(readOnly.Busy());
    const std::string before = ReadBytes(path);

    dFile file;
    ASSERT_EQ(file.Assign(path.c_str()), 0);
    EXPECT_EQ(Read(file, 4), before.substr(0, 4));
    EXPECT_EQ(file.Write("xxxx", 4, 1), 0);
    EXPECT_EQ(file.WriteS("xxxx"), 0);
    // A resize that fails on a read-only file leaves the object closed. A negative size, by
    // contrast, is refused with the file still open, as the ChSize test shows.
    EXPECT_EQ(file.ChSize(3), 1);
    EXPECT_EQ(file.stream, nullptr);
    EXPECT_EQ(file.Create(path.c_str(), 0), 1);
    EXPECT_EQ(ReadBytes(path), before);
}

// Every call on a file that was never opened must return without touching a stream. GetSize
// answers -1, which tells a closed file from an empty one, while Tell answers 0 in both cases.
TEST(DiskFile, ClosedFileAnswersWithItsClosedValues) {
    dFile file;
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, 1, 4), 0);
    EXPECT_EQ(file.Write(buffer, 1, 4), 0);
    EXPECT_EQ(file.WriteS("abc"), 0);
    EXPECT_EQ(file.Seek(0, 0), 1);
    EXPECT_EQ(file.ChSize(4), 1);
    EXPECT_EQ(file.Tell(), 0);
    EXPECT_EQ(file.GetSize(), -1);
    EXPECT_EQ(file.Read2(buffer, 4), 0);
    EXPECT_EQ(file.LongRead(buffer, 4), 0);
    file.Rewind();
    file.Flush();
    file.Close();
}

TEST(DiskFile, ChSizeCutsOrExtendsAndReturnsToTheStart) {
    TempDir dir;
    const std::string path = dir.file("sized.bin");
    WriteBytes(path, "abcdef");
    dFile file(path.c_str());
    file.Seek(4, 0);
    // Cutting to 3 leaves the old position 4 past the end; the position goes back to 0 in any
    // case, so callers must seek again after a resize.
    EXPECT_EQ(file.ChSize(3), 0);
    EXPECT_EQ(file.Tell(), 0);
    EXPECT_EQ(file.GetSize(), 3);
    EXPECT_EQ(file.ChSize(5), 0);
    // The explicit length 5 keeps the two zero bytes that the extension added; without it the
    // string would end at "abc".
    EXPECT_EQ(Read(file, 10), std::string("abc\0\0", 5));
    EXPECT_EQ(file.ChSize(-1), 1);
    EXPECT_NE(file.stream, nullptr);  // refused, but the file stays open
    EXPECT_EQ(file.GetSize(), 5);
}

TEST(DiskFile, NamesLongerThan255BytesAreRefused) {
    TempDir dir;
    const std::string kept = dir.file("kept.bin");
    WriteBytes(kept, "keep");
    const std::string base = dir.path().string() + "/";
    // Pads the whole path to exactly 255 bytes: a base of 20 bytes gets 235 letters. The last part
    // alone stays below the system's own limit for a name, so the refusal of 256 bytes comes from
    // the class.
    const std::string longest = base + std::string(255 - base.size(), 'n');
    const std::string tooLong = base + std::string(256 - base.size(), 'n');

    dFile file(kept.c_str());
    EXPECT_EQ(file.Assign(tooLong.c_str()), 1);
    // The name is emptied and not left at the previous file, otherwise the Remove below would
    // delete kept.bin.
    EXPECT_STREQ(file.fileName, "");
    EXPECT_EQ(file.Remove(), -1);  // nothing points back at the file held before
    EXPECT_EQ(file.Create(tooLong.c_str(), 0), 1);
    EXPECT_EQ(file.stream, nullptr);
    EXPECT_FALSE(fs::exists(tooLong));
    EXPECT_EQ(ReadBytes(kept), "keep");

    EXPECT_EQ(file.Assign(longest.c_str()), 0);
    EXPECT_STREQ(file.fileName, longest.c_str());
}

TEST(DiskFile, OpensNamesThatDifferInCaseOrUseBackslashes) {
    TempDir dir;
    fs::create_directories(dir.path() / "Bank.grp");
    WriteBytes(dir.file("Bank.grp/Body.QDI"), "xyz");
    // Differs from the real path both in its separators and in the case of the folder and the
    // file.
    const std::string systemName = dir.path().string() + "\\bank.grp\\body.qdi";
    dFile file(systemName.c_str());
    EXPECT_EQ(Read(file, 10), "xyz");
    // The object keeps the name as it was given, not the spelling found on disk.
    EXPECT_STREQ(file.fileName, systemName.c_str());
    EXPECT_FALSE(fs::exists(dir.file("bank.grp")));
}

TEST(DiskFile, ReadingAndWritingShareOnePosition) {
    TempDir dir;
    dFile file;
    ASSERT_EQ(file.Create(dir.file("mixed.bin").c_str(), 0), 0);
    file.WriteS("abcdef");
    file.Seek(0, 0);
    EXPECT_EQ(Read(file, 2), "ab");
    // The read left the position at 2, so XY replaces "cd" and the next read yields "e". No Seek
    // stands between reading and writing, so the class itself must handle the change of direction.
    EXPECT_EQ(file.Write("XY", 2, 1), 1);
    EXPECT_EQ(Read(file, 1), "e");
    file.Flush();
    EXPECT_EQ(ReadBytes(dir.file("mixed.bin")), "abXYef");
}

TEST(DiskFile, RemoveDeletesTheNamedFileOnly) {
    TempDir dir;
    const std::string target = dir.file("target.bin");
    const std::string link = dir.file("link.bin");
    WriteBytes(target, "t");
    fs::create_symlink(target, link);
    dFile file(link.c_str());
    // Removes the link and not the file it points to. symlink_status is needed below because a
    // plain exists follows links.
    EXPECT_EQ(file.Remove(), 0);
    EXPECT_EQ(file.stream, nullptr);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(file.Remove(), -1);

    fs::create_directory(dir.file("folder"));
    dFile folder;
    folder.Assign(dir.file("folder").c_str());
    EXPECT_EQ(folder.Remove(), -1);
    EXPECT_TRUE(fs::is_directory(dir.file("folder")));
}

TEST(DiskFile, LogLinesAndByteReads) {
    TempDir dir;
    const std::string path = dir.file("log.txt");
    dFile file;
    file.Create(path.c_str(), 0);
    EXPECT_EQ(file.WrLog("first"), 0);
    EXPECT_EQ(file.WrLog(AnsiString("second")), 0);
    EXPECT_EQ(file.WriteS(""), 0);
    file.Rewind();
    char buffer[16] = {};
    // Five bytes, a line break of two and six more make 13: the break goes before the second line,
    // and none follows the last one.
    EXPECT_EQ(file.Read2(buffer, 16), 13);
    EXPECT_EQ(std::string(buffer, 13), "first\r\nsecond");
    file.Rewind();
    // LongRead answers 1 only when all the bytes asked for arrive. Of 13 bytes the first call
    // takes 7, and the 6 left are too few for the second.
    EXPECT_EQ(file.LongRead(buffer, 7), 1);
    EXPECT_EQ(file.LongRead(buffer, 7), 0);
}

}  // namespace
