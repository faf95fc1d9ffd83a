// Instrument, sample and bank files saved over an existing file: the new content
// replaces the old whole, and a save that fails part-way leaves the old file.
#include "chunk_helpers.h"
#include "instruments/chunks/bank_chunks.h"
#include "instruments/model/instr_library.h"
#include "instruments/model/model_helpers.h"
#include "storage/files/dfile.h"
#include "storage/files/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

// Runs the same two checks on an instrument, a sample and a bank through a table of save
// callbacks. SavedObjects builds the objects once per test, Savers() wraps them in lambdas, and
// the loop saves one at a time into a fresh temporary folder. Results are compared with the bytes
// on disk, the folder's listing and the same object saved to memory. The frame count matters: 4000
// floats take 16000 bytes, well over the 4096-byte limit that makes a save stop part-way.
constexpr int32_t kFrames = 4000;  // 16 KB of wave data

vSample* MakeLongSample() {
    vSample* sample = MakeRampSample(kFrames);
    sample->PrepareData(vSample::kGuardCount);
    return sample;
}

// The three savers, each with what it saves.
struct Saver {
    const char* name;
    std::function<int32_t(xFile&)> save;
};

// The lambdas from Savers() capture `this`, so the object must outlive them and must not be moved.
struct SavedObjects {
    vInstr instr;
    std::unique_ptr<vSample> sample{MakeLongSample()};
    vInstrLibrary library;
    vBankHeader header;
    vLibraryPathBlock block;

    SavedObjects() {
        instr.AddSample(MakeLongSample());
        auto* inBank = new vInstr();
        inBank->AddSample(MakeLongSample());
        library.AddInstr(inBank);
        library.PlaceInstr(inBank, 0, 0);
    }
    std::vector<Saver> Savers() {
        // `true` includes the samples; an empty instrument without them takes 220 bytes and would
        // fit under the limit.
        return {{"instrument", [this](xFile& f) { return instr.SaveToFile(f, true); }},
                {"sample", [this](xFile& f) { return sample->SaveToFile(f); }},
                {"bank", [this](xFile& f) { return SaveBankToFile(f, library, header, block); }}};
    }
};

// Directory order is unspecified, so callers compare a single name or just the count.
std::vector<std::string> FolderEntries(const testing_support::TempDir& temp) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(temp.path()))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(ChunkFiles, ASaveThatFailsPartWayKeepsTheOldFile) {
    SavedObjects objects;
    for (const Saver& saver : objects.Savers()) {
        SCOPED_TRACE(saver.name);
        testing_support::TempDir temp;
        const std::string path = temp.file("kept.qdi");
        WriteBytes(path, "the old content");
        dFile file(path.c_str());
        int32_t result = -1;
        {
            // The inner braces drop the limit before the file is closed and the results are read.
            testing_support::FileSizeLimit limit(4096);
            result = saver.save(file);
        }
        EXPECT_EQ(result, 0);
        file.Close();
        EXPECT_EQ(ReadBytes(path), "the old content");
        // One entry also shows that the failed save left no temporary file behind.
        EXPECT_EQ(FolderEntries(temp), std::vector<std::string>{"kept.qdi"});
    }
}

TEST(ChunkFiles, ASaveReplacesTheContentAndTheFileReadsIt) {
    SavedObjects objects;
    for (const Saver& saver : objects.Savers()) {
        SCOPED_TRACE(saver.name);
        const ChunkBytes expected = Saved([&](xFile& f) { EXPECT_EQ(saver.save(f), 1); });
        testing_support::TempDir temp;
        const std::string real = temp.file("real.qdi");
        const std::string link = temp.file("link.qdi");
        WriteBytes(real, std::string(100000, 'x'));  // longer than the new content
        // An unusual mode, so a replacement created with default permissions would show up below.
        chmod(real.c_str(), 0640);
        std::filesystem::create_symlink(real, link);
        dFile file(link.c_str());
        ASSERT_EQ(saver.save(file), 1);
        EXPECT_EQ(FileBytes(file), expected);  // the object is open on the new content
        file.Close();
        EXPECT_EQ(ReadBytes(real), std::string(expected.begin(), expected.end()));
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        struct stat info;
        ASSERT_EQ(stat(real.c_str(), &info), 0);
        // The mask drops the file type bits and leaves the permissions.
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        EXPECT_EQ(FolderEntries(temp).size(), 2u);
    }
}

}  // namespace
