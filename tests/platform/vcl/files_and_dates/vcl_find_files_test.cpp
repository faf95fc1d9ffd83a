/*
 * Fills a temporary folder with entries that differ in case, extension, permissions and kind, then
 * checks what a FindFirst, FindNext, FindClose sequence reports about them. One TSearchRec carries
 * the search from call to call: a result of 0 means it holds an entry, another value is the error
 * that ended the search. Found collects a whole search into a map, so directory order does not
 * matter; the other tests read the record by hand.
 */
#include "platform/vcl/files_and_dates/find_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/vcl/files_and_dates/date_time.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// When FindFirst fails, the loop body never runs and the map stays empty; FindClose is called in
// that case too.
std::map<std::string, int32_t> Found(const std::string& path, int32_t attr) {
    std::map<std::string, int32_t> found;
    TSearchRec rec;
    for (int result = FindFirst(AnsiString(path), attr, rec); result == 0; result = FindNext(rec))
        found[rec.Name.str()] = rec.Attr;
    FindClose(rec);
    return found;
}

class FindFiles : public testing::Test {
protected:
    void SetUp() override {
        std::ofstream(temp.path() / "Song.WAV") << "12345";
        std::ofstream(temp.path() / "notes.txt") << "";
        std::ofstream(temp.path() / "README") << "";
        std::ofstream(temp.path() / ".hidden.wav") << "";
        std::ofstream(temp.path() / "locked.wav") << "";
        // This replaces all permissions, leaving no write bit, which is what shows up as
        // faReadOnly.
        fs::permissions(temp.path() / "locked.wav", fs::perms::owner_read);
        fs::create_directory(temp.path() / "sub.wav");
    }
    std::string In(const std::string& mask) const { return temp.path().string() + "\\" + mask; }

    testing_support::TempDir temp;
};

TEST_F(FindFiles, AttributesAndTheFilterFollowTheEntries) {
    using Entries = std::map<std::string, int32_t>;
    const int32_t ro = ::geteuid() == 0 ? 0 : faReadOnly;  // the superuser may write anything
    // faArchive lets in neither the hidden file nor the folder, but locked.wav is listed although
    // read-only was not asked for.
    EXPECT_EQ(Found(In("*.wav"), faArchive),
              (Entries{{"Song.WAV", faArchive}, {"locked.wav", faArchive | ro}}));
    EXPECT_EQ(Found(In("*.WAV"), faAnyFile),
              (Entries{{".hidden.wav", faArchive | faHidden}, {"Song.WAV", faArchive}, {"locked.wav", faArchive | ro},
                       {"sub.wav", faDirectory}}));
    // "*.*" also matches README, which has no dot.
    EXPECT_EQ(Found(In("*.*"), 0).size(), 4u);  // every name, none hidden and no folder
    EXPECT_EQ(Found(In("readme.*"), 0), (Entries{{"README", faArchive}}));
    EXPECT_EQ(Found(In("n?tes.txt"), 0), (Entries{{"notes.txt", faArchive}}));
}

TEST_F(FindFiles, TheRecordCarriesSizeAndBothTimes) {
    const timeval times[2] = {{1700000000, 0}, {1700000000, 0}};  // 2023-11-14 22:13:20 UTC
    ASSERT_EQ(::utimes((temp.path() / "Song.WAV").c_str(), times), 0);
    TSearchRec rec;
    ASSERT_EQ(FindFirst(AnsiString(In("song.wav")), faAnyFile, rec), 0);
    EXPECT_EQ(rec.Size, 5);
    EXPECT_EQ(rec.FindData.nFileSizeLow, 5u);
    EXPECT_STREQ(rec.FindData.cFileName, "Song.WAV");
    // File times count steps of 100 ns from 1601, so the seconds between 1601 and 1970 are added
    // before scaling by ten million.
    EXPECT_EQ(FileTimeTicks(rec.FindData.ftLastWriteTime), (1700000000ull + 11644473600ull) * 10000000ull);

    const time_t written = 1700000000;
    tm local{};
    localtime_r(&written, &local);
    // The packed date holds local time in steps of two seconds, so the expected seconds are
    // rounded down to even: 21 would become 20.
    const TDateTime expected = EncodeDate(static_cast<uint16_t>(local.tm_year + 1900),
                                          static_cast<uint16_t>(local.tm_mon + 1), static_cast<uint16_t>(local.tm_mday)) +
                               EncodeTime(static_cast<uint16_t>(local.tm_hour), static_cast<uint16_t>(local.tm_min),
                                          static_cast<uint16_t>(local.tm_sec / 2 * 2), 0);
    EXPECT_DOUBLE_EQ(FileDateToDateTime(rec.Time).Val, expected.Val);
    EXPECT_EQ(FindNext(rec), ERROR_NO_MORE_FILES);
    FindClose(rec);
    EXPECT_EQ(FindNext(rec), ERROR_NO_MORE_FILES);
}

TEST_F(FindFiles, FailuresAreToldApart) {
    TSearchRec rec;
    EXPECT_EQ(FindFirst(AnsiString(In("*.mp3")), faAnyFile, rec), ERROR_FILE_NOT_FOUND);
    // A missing folder is reported differently from a mask that matches nothing, and neither
    // leaves a search handle behind.
    EXPECT_EQ(FindFirst(AnsiString(In("missing\\*.*")), faAnyFile, rec), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(rec.FindHandle);
}

}  // namespace
