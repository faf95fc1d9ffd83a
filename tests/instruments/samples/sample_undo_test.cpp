// Undo records of a sample: their private folder and file names, the order in which they
// come back, their files' lifetime, and the sample chunk they hold.
#include "instruments/samples/undo_file_name.h"
#include "instruments/samples/undo_record.h"
#include "instruments/model/model_helpers.h"
#include "storage/files/dfile.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Points TEMP at a fresh directory before a test body runs, since the undo folder is made inside
// it, and works out the folder expected there for the effective user.
class UndoTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("TEMP", temp.path().c_str(), 1);
        folder = temp.path() / ("brovanta-undo-" + std::to_string(geteuid()));
    }
    void TearDown() override { unsetenv("TEMP"); }

    std::vector<fs::path> UndoFiles() const {
        std::vector<fs::path> files;
        // directory_iterator throws on a path that does not exist, and before the first undo there
        // may be no folder.
        if (fs::exists(folder))
            for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
        return files;
    }

    testing_support::TempDir temp;
    fs::path folder;
};

std::vector<uint8_t> Context(uint8_t fill) { return std::vector<uint8_t>(vUndoRec::kContextSize, fill); }

TEST_F(UndoTest, FileNamesLieInAPrivateFolderInsideTemp) {
    const std::string name = MakeUndoFileName();
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(fs::path(name).parent_path(), folder);
    const std::string file = fs::path(name).filename().string();
    EXPECT_EQ(file.rfind("$$$Undo-", 0), 0u) << file;
    EXPECT_EQ(file.substr(file.size() - 4), ".tmp");
    // The name is the 8 characters of the prefix, the time, and the 4 of ".tmp", so the time is
    // size - 12 characters long.
    const std::string time = file.substr(8, file.size() - 12);
    EXPECT_EQ(time.find_first_of(".,"), std::string::npos) << time;
    EXPECT_GT(std::atof(time.substr(0, 5).c_str()), 40000.0);  // days since 1899: after 2009
    struct stat info;
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_NE(MakeUndoFileName(1), MakeUndoFileName(2));
}

TEST_F(UndoTest, FolderOfOursIsMadePrivateAndALinkIsRefused) {
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_all);
    // A folder that already exists is kept, but its rights are cut to the owner's.
    EXPECT_EQ(UndoFolder(), folder.string());
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);

    fs::remove(folder);
    fs::create_directory(temp.path() / "elsewhere");
    fs::create_directory_symlink(temp.path() / "elsewhere", folder);
    // An empty path means there is no usable folder. MakeUndo then returns false, writes nothing
    // through the link and leaves no record.
    EXPECT_EQ(UndoFolder(), "");
    vSample sample;
    EXPECT_FALSE(sample.MakeUndo("edit", nullptr));
    EXPECT_TRUE(fs::is_empty(temp.path() / "elsewhere"));
    EXPECT_EQ(sample.GetUndoText().Length(), 0);
}

TEST_F(UndoTest, TwoEditsComeBackNewestFirst) {
    std::unique_ptr<vSample> sample(MakeRampSample(1000));
    sample->PrepareData(kG);
    sample->header.SetName("before");
    const std::vector<uint8_t> firstContext = Context(0x11);
    // MakeUndo has to come before the edit: the record holds the state that Undo brings back.
    ASSERT_TRUE(sample->MakeUndo("Normalize", firstContext.data()));

    sample->leftChannel->data[kG + 5] = -1.0f;
    sample->header.SetName("middle");
    sample->GetOrCreateZone(0, 1, 1, 10, 20, 30, 1);
    const std::vector<uint8_t> secondContext = Context(0x22);
    ASSERT_TRUE(sample->MakeUndo("Cut", secondContext.data()));
    EXPECT_EQ(UndoFiles().size(), 2u);
    EXPECT_EQ(sample->GetUndoText(), AnsiString("Cut"));

    // The third state: other data, other zones.
    sample->leftChannel->data[kG + 5] = 7.0f;
    sample->header.SetName("after");
    sample->DeleteZone(1);
    sample->GetOrCreateZone(0, 4, 0, 0, 0, 1, 1);

    std::vector<uint8_t> context(vUndoRec::kContextSize, 0);
    // Undo hands back the context stored with the newest record and replaces the zones instead of
    // adding to them: zone 4 of the discarded state goes, and 0 and 1 return.
    EXPECT_TRUE(sample->Undo(context.data()));
    EXPECT_EQ(context, secondContext);
    EXPECT_EQ(sample->GetName(), AnsiString("middle"));
    EXPECT_EQ(sample->leftData[kG + 5], -1.0f);
    EXPECT_EQ(sample->leftData[kG - 5], sample->leftData[kG + 5]);  // guards mirrored again
    EXPECT_NE(sample->FindZone(1), nullptr);
    EXPECT_EQ(sample->FindZone(4), nullptr);
    EXPECT_EQ(sample->GetZoneCount(), 2);
    EXPECT_EQ(sample->FindZone(1)->record.loopStart, 20);
    EXPECT_EQ(sample->GetUndoText(), AnsiString("Normalize"));
    EXPECT_EQ(UndoFiles().size(), 1u);

    // The context is optional here too: the first record has one, and with null it is just not
    // handed back.
    EXPECT_TRUE(sample->Undo(nullptr));
    EXPECT_EQ(sample->GetName(), AnsiString("before"));
    EXPECT_EQ(sample->leftData[kG + 5], RampValue(0, 5));
    EXPECT_EQ(sample->GetZoneCount(), 1);
    EXPECT_EQ(sample->undoList, nullptr);
    EXPECT_TRUE(UndoFiles().empty());
    EXPECT_FALSE(sample->Undo(context.data()));
    EXPECT_EQ(sample->GetUndoText().Length(), 0);
}

TEST_F(UndoTest, UndoRestoresTheChannelLayoutAndDetachesVoices) {
    OwnerStandIn owner;
    vInstr instr(&owner);
    instr.reach.Mark();  // a voice has played it
    vSample* sample = MakeRampSample(50, 2);
    instr.AddSample(sample);
    sample->PrepareData(kG);
    ASSERT_TRUE(sample->MakeUndo("Stereo", nullptr));
    // The editor makes it mono.
    delete sample->rightChannel;
    // PrepareData works on the right channel when there is one, so the deleted pointer must be
    // null before it runs.
    sample->rightChannel = nullptr;
    sample->header.channels = 1;
    sample->PrepareData(kG);

    // Cleared so that a detach made by the steps above cannot stand in for the one Undo must make.
    owner.detached.clear();
    EXPECT_TRUE(sample->Undo(nullptr));
    EXPECT_EQ(owner.detached, std::vector<vSample*>{sample});
    ASSERT_NE(sample->rightChannel, nullptr);
    EXPECT_EQ(sample->header.channels, 2);
    EXPECT_EQ(sample->rightData, sample->rightChannel->data);
    EXPECT_EQ(sample->rightData[kG + 3], RampValue(1, 3));
}

TEST_F(UndoTest, FilesGoWithTheSample) {
    {
        std::unique_ptr<vSample> sample(MakeRampSample(10));
        sample->PrepareData(kG);
        // Three records of one unchanged state still get three separate files, which go when the
        // sample is destroyed without an undo.
        for (const char* what : {"a", "b", "c"}) ASSERT_TRUE(sample->MakeUndo(what, nullptr));
        EXPECT_EQ(UndoFiles().size(), 3u);
    }
    EXPECT_TRUE(UndoFiles().empty());
}

TEST_F(UndoTest, DescriptionStaysInsideTheFolderAndComesBackWhole) {
    vSample sample;
    const AnsiString description("../../x/\\y:\x01z \xCF\xF0\xE8");
    // In the file name the separators, the colon and the control byte become underscores; dots may
    // stay, since without a separator they are just part of the name. The three bytes above 0x7F
    // turn into two-byte UTF-8 sequences there, while the record keeps the description as given.
    ASSERT_TRUE(sample.MakeUndo(description, nullptr));
    EXPECT_EQ(sample.GetUndoText(), description);
    const std::vector<fs::path> files = UndoFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    EXPECT_NE(name.find("--.._.._x__y__z \xD0\x9F\xD1\x80\xD0\xB8"), std::string::npos) << name;
}

TEST_F(UndoTest, DamagedFileIsRefusedAndTheSampleKeepsItsState) {
    std::unique_ptr<vSample> sample(MakeRampSample(100));
    sample->PrepareData(kG);
    ASSERT_TRUE(sample->MakeUndo("edit", nullptr));
    const fs::path file = UndoFiles().at(0);
    sample->header.SetName("now");
    // The image of 100 frames takes 580 bytes: 7 cuts inside the header size, 200 inside the
    // frames, and 577 inside the zone's terminator. The sample must come through each unchanged,
    // so a file has to prove whole before its contents replace anything.
    for (uintmax_t cut : {uintmax_t{7}, uintmax_t{200}, fs::file_size(file) - 3}) {
        SCOPED_TRACE(cut);
        ASSERT_TRUE(sample->MakeUndo("edit", nullptr));
        fs::resize_file(sample->undoList->tail->item->diskPath, cut);
        EXPECT_FALSE(sample->Undo(nullptr));
        EXPECT_EQ(sample->GetName(), AnsiString("now"));
        EXPECT_EQ(sample->GetLength(), 100);
        EXPECT_EQ(sample->leftData[kG + 99], RampValue(0, 99));
        EXPECT_EQ(sample->GetZoneCount(), 1);
    }
    EXPECT_EQ(sample->GetUndoText(), AnsiString("edit"));
}

TEST_F(UndoTest, InflatedSizesAreRefused) {
    std::unique_ptr<vSample> sample(MakeRampSample(100));
    sample->PrepareData(kG);
    struct Patch {
        std::streamoff at;
        uint32_t value;
    };
    // Offsets count from the start of the file. 100 frames have a stored length of 356, so 300
    // would mean 44 frames against 100 in the wave data. In 32 bits 96 + 0xFFFFFFF0 wraps to 80,
    // which a plain check of the end position would let through.
    const Patch patches[] = {
        {6 + 64, 0x7FFFFFFF},  // stored length
        {6 + 64, 300},         // stored length that disagrees with the wave data
        {96, 0xFFFFFFF0},      // wave data length
        {96, 2},               // wave data length below its own field
        {6, 0xFFFF},           // header size
        {94, 9},               // a tag the image never holds
    };
    for (const Patch& patch : patches) {
        SCOPED_TRACE(patch.at);
        ASSERT_TRUE(sample->MakeUndo("edit", nullptr));
        {
            // The inner scope closes the stream before Undo reads the file, so the patch does not
            // linger in a buffer. Opening for both in and out keeps the rest of the image.
            std::fstream file(sample->undoList->tail->item->diskPath, std::ios::in | std::ios::out | std::ios::binary);
            const uint8_t bytes[4] = {static_cast<uint8_t>(patch.value), static_cast<uint8_t>(patch.value >> 8),
                                      static_cast<uint8_t>(patch.value >> 16), static_cast<uint8_t>(patch.value >> 24)};
            file.seekp(patch.at);
            // The fields at 6 and 94 are two bytes wide; four bytes at 94 would also overwrite the
            // length at 96.
            file.write(reinterpret_cast<const char*>(bytes), patch.at == 6 || patch.at == 94 ? 2 : 4);
        }
        EXPECT_FALSE(sample->Undo(nullptr));
        EXPECT_EQ(sample->GetLength(), 100);
        EXPECT_EQ(sample->leftData[kG + 50], RampValue(0, 50));
    }
}

// The record is one sample chunk: tag 2, its length, the header, the wave data chunk
// (tag 5) and one zone chunk (tag 4) per zone, each with a terminator.
TEST_F(UndoTest, FileHoldsTheSampleChunk) {
    std::unique_ptr<vSample> sample(MakeRampSample(1000));
    sample->PrepareData(kG);
    ASSERT_TRUE(sample->MakeUndo("edit", nullptr));
    std::ifstream in(sample->undoList->tail->item->diskPath, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The sample's length counts its own 4 bytes, 88 of header, 4008 of wave chunk and 76 of zone
    // chunk, 4176 in all. The tag before it and the terminator after it add 2 each.
    ASSERT_EQ(bytes.size(), 2u + 4176 + 2);
    const uint8_t* b = bytes.data();
    EXPECT_EQ(ImageU16(b, 0), 2);
    EXPECT_EQ(ImageU32(b, 2), 4176u);
    EXPECT_EQ(ImageU16(b, 6), 88);
    EXPECT_EQ(ImageU32(b, 6 + 64), 1256u);
    EXPECT_EQ(ImageU16(b, 94), 5);
    // 4 bytes for the length itself and 1000 frames of 4. The guards are not stored, although the
    // header's 1256 counts them.
    EXPECT_EQ(ImageU32(b, 96), 4004u);
    EXPECT_EQ(ImageF32(b, 100), 0.0f);
    EXPECT_EQ(ImageF32(b, 100 + 4 * 999), RampValue(0, 999));
    EXPECT_EQ(ImageU16(b, 4100), 0);
    EXPECT_EQ(ImageU16(b, 4102), 4);
    // 4 for the length and 68 for the record, which runs from 4108 to 4176, where the zone's
    // terminator and then the sample's follow.
    EXPECT_EQ(ImageU32(b, 4104), 72u);
    EXPECT_EQ(ImageU16(b, 4108), 68);
    EXPECT_EQ(ImageU32(b, 4108 + 32), 999u);
    EXPECT_EQ(ImageU16(b, 4176), 0);
    EXPECT_EQ(ImageU16(b, 4178), 0);
}

}  // namespace
