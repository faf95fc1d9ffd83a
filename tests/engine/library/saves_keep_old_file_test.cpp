// Every saver of a user's file keeps the old file whole when the new content cannot be
// written, and says so; a save that works keeps the old file's permissions.
#include "engine/voices/note_fixture.h"
#include "expression/one_sheet.h"
#include "platform/vcl/graphics/graphics.h"
#include "engine/host_interface/sampler_fixture.h"
#include "storage/packed/fpack.h"
#include "storage/files/mfile.h"
#include "storage/system/system_helpers.h"
#include "storage/memory/tmem.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr uintmax_t kFileSizeLimit = 128;  // every new content below is larger
const std::string kBig(5000, 'n');

// Every file under the folder with its content.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    // Keyed by full path, so comparing two snapshots catches a changed byte, a file that vanished
    // and a temporary left behind.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().string()] = FileBytes(entry.path());
    return files;
}

// A sampler whose one instrument, "Keys", holds one sine and belongs to a library on disk under
// root. The constructor writes no instrument file; a test calls SaveInstrument first when it needs
// files to compare.
struct SavesKeepTheOldFile : testing::Test {
    SavesKeepTheOldFile() {
        root = dir.path() / "lib";
        fs::create_directories(root);
        std::strcpy(play.sampler.pathBlock.path, root.string().c_str());
        play.sampler.diskLibrary = true;
        play.instr->SetName("Keys");
        play.AddSine({.frames = 3000});
    }

    // The instrument's folder as a save of everything leaves it.
    void SaveInstrument() {
        // Both flags are raised so that one pass writes the body and the waves. A save that works
        // sets them back to 0, which the sum checks.
        play.instr->bodyModified = 1;
        play.instr->wavesModified = 1;
        play.sampler.ForAllInstr(vSampler::kCountModified, true);
        ASSERT_EQ(play.instr->bodyModified + play.instr->wavesModified, 0);
    }

    // Declared before the sampler, so it is in place when the sampler is built and outlives it.
    sampler_testing::ScopedConfigHome home;
    testing_support::TempDir dir;
    note_testing::PlayingSampler play;
    fs::path root;
};

TEST_F(SavesKeepTheOldFile, EveryWriterReportsAFailedSaveAndLeavesTheFileWhole) {
    SaveInstrument();
    // A packet on its own disk file, written before any limit.
    FPACK packet((dir.path() / "own.pak").c_str(), nullptr, FPACK::kDiskMode);
    // CreateCopy needs a source that is already filled. Its file lies in the same folder as the
    // target, so the snapshots below also show that a failed copy leaves the source alone.
    ASSERT_TRUE(packet.UpdateObject("text", kBig.data(), static_cast<int32_t>(kBig.size()), 0, ""));
    const struct {
        const char* writer;
        // Brings the writers' different ways to report to one bool: true for saved, false for a
        // reported failure. An int result is compared with 1, and EInvalidGraphic counts as false.
        std::function<bool(const std::string& path)> save;
    } cases[] = {
        {"qx", [](const std::string& path) { return qx(kBig.c_str()).SaveToFile(path.c_str(), 0, -1); }},
        {"TMEM",
         [](const std::string& path) {
             TMEM buffer;
             buffer.Assign(AnsiString(kBig));
             return buffer.SaveTo(AnsiString(path));
         }},
        {"SaveStringTo", [](const std::string& path) { return SaveStringTo(path.c_str(), kBig.c_str()); }},
        {"mFile",
         [](const std::string& path) {
             mFile file(path.c_str());
             return file.WriteS(AnsiString(kBig)) == 1 && file.SaveToDisk();
         }},
        {"FPACK::SaveToDisk",
         [](const std::string& path) {
             FPACK memory(FPACK::kMemoryMode);
             return memory.UpdateObject("text", kBig.data(), static_cast<int32_t>(kBig.size()), 0, "") &&
                    memory.SaveToDisk(path.c_str());
         }},
        {"FPACK::CreateCopy", [&packet](const std::string& path) { return packet.CreateCopy(path.c_str()); }},
        {"OneSheet", [](const std::string& path) {
             OneSheet sheet;
             sheet.Set(kBig.c_str());
             return sheet.SaveSheet(path.c_str()) == 1;
         }},
        {"TBitmap bmp", [](const std::string& path) {
             TBitmap bitmap;
             // Even at one bit a pixel, 64 by 64 takes 512 bytes, well over the limit of 128.
             bitmap.SetSize(64, 64);
             try {
                 bitmap.SaveToFile(path.c_str());
             } catch (const EInvalidGraphic&) {
                 return false;
             }
             return true;
         }},
        {"TBitmap png", [](const std::string& path) {
             TBitmap bitmap;
             // Larger than the bmp case because PNG compresses. Deflate shrinks at most about 1032
             // to 1, so at three bytes a pixel the 270,000 bytes still leave more than 128.
             bitmap.SetSize(300, 300);
             try {
                 bitmap.SaveToPngFile(path.c_str());
             } catch (const EInvalidGraphic&) {
                 return false;
             }
             return true;
         }},
    };
    for (const auto& c : cases) {
        const fs::path path = dir.path() / "old.file";
        // Truncating matters from the second writer on, when the file still holds the output of
        // the writer before. The temporary stream closes at the end of the statement, so the 17
        // bytes are on file before the snapshot.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "what the user had";
        // Mode 0640 differs from the 0644 a new file commonly gets and from the 0600 of a typical
        // temporary, so a save that replaces the file without carrying its mode over shows up.
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        const auto before = Contents(dir.path());
        bool saved = true;
        {
            // The limit lasts only for this block: the snapshot after it and the second save must
            // run without it.
            testing_support::FileSizeLimit limit(kFileSizeLimit);
            saved = c.save(path.string());
        }
        EXPECT_FALSE(saved) << c.writer;
        EXPECT_EQ(Contents(dir.path()), before) << c.writer << ": every file as it was, no temporary left";

        // Without the limit the same save replaces the file and keeps its permissions.
        EXPECT_TRUE(c.save(path.string())) << c.writer;
        // Shows that this writer's content really exceeds the limit, so the failure above came
        // from the limit and not from something else.
        EXPECT_GT(fs::file_size(path), kFileSizeLimit) << c.writer;
        EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
            << c.writer;
    }

    // The instrument's folder: the body and the waves, each saved on its own.
    play.instr->GetSample(0)->leftData[vSample::kGuardCount + 10] = 0.125f;
    // The body goes first. SaveInstrument cleared both flags, so each pass raises just one and the
    // sampler has only that part to write.
    for (bool waves : {false, true}) {
        const auto before = Contents(root);
        (waves ? play.instr->wavesModified : play.instr->bodyModified) = 1;
        {
            testing_support::FileSizeLimit limit(kFileSizeLimit);
            play.sampler.ForAllInstr(vSampler::kCountModified, true);
        }
        // A failed save must leave its flag up. The unlimited call below relies on that: it saves
        // again without the flag being set anew.
        EXPECT_EQ(waves ? play.instr->wavesModified : play.instr->bodyModified, 1) << "still to be saved";
        EXPECT_EQ(Contents(root), before) << (waves ? "waves" : "body");
        play.sampler.ForAllInstr(vSampler::kCountModified, true);
        EXPECT_EQ(play.instr->wavesModified + play.instr->bodyModified, 0);
        if (waves) {
            // Checked for the waves only, since their data was changed above. The body was merely
            // flagged, so writing it again may give the same bytes.
            EXPECT_NE(Contents(root), before);
        }
    }
}

}  // namespace
