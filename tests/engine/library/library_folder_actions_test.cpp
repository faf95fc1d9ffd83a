// Folder actions of a disk-based library: saving modified instruments into their folders,
// unloading, removing and loading, and deleting instruments with or without their files.
#include "engine/host_interface/frm_dummy.h"
#include "engine/voices/note_fixture.h"
#include "platform/win/windows/windows_model.h"
#include "engine/host_interface/sampler_fixture.h"

#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace {

namespace fs = std::filesystem;

// A new sample's pan mode (4.0) differs from the settings text's default (0.5): the tail
// is written.
const std::string kLow = "Keys,'C-0'-'B-4',0-127,'C-4',1.000,1.000,4.000,0.000,0.wav";
const std::string kHigh = "Keys,'C-5'-'G-10',0-127,'C-6',1.000,1.000,4.000,0.000,0.wav";

struct FolderActions : testing::Test {
    FolderActions() {
        root = dir.path() / "lib";
        fs::create_directories(root);
        std::strcpy(play.sampler.pathBlock.path, root.string().c_str());
        play.sampler.diskLibrary = true;
        play.instr->SetName("Keys");
        play.AddSine({.frames = 3000, .baseNote = 48, .keyLow = 0, .keyHigh = 59});
        play.AddSine({.frames = 2000, .baseNote = 72, .keyLow = 60, .keyHigh = 127});
        play.instr->bodyModified = 1;
        play.instr->wavesModified = 1;
    }
    std::vector<std::string> Files(const char* folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root / folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    void Reload() { play.sampler.LoadLibraryFolder(root.string().c_str()); }
    vInstr* At(int32_t bank, int32_t program) { return play.sampler.ownLibrary->GetInstr(bank, program); }

    sampler_testing::ScopedConfigHome home;
    testing_support::TempDir dir;
    note_testing::PlayingSampler play;
    fs::path root;
};

TEST_F(FolderActions, SavedInstrumentsLoadBack) {
    EXPECT_EQ(play.sampler.ForAllInstr(vSampler::kCountModified, false), 1);
    EXPECT_FALSE(fs::exists(root / "a.grp"));
    EXPECT_EQ(play.sampler.ForAllInstr(vSampler::kCountModified, true), 1);
    EXPECT_EQ(play.instr->bodyModified, 0);
    EXPECT_EQ(play.instr->wavesModified, 0);
    EXPECT_EQ(play.sampler.ForAllInstr(vSampler::kCountModified, true), 0);
    EXPECT_EQ(Files("a.grp/00.i"), (std::vector<std::string>{kLow, kHigh, "body.qdi"}));
    EXPECT_EQ(play.instr->GetSample(0)->filePath,
              AnsiString("a.grp\\00.i\\keys,'c-0'-'b-4',0-127,'c-4',1.000,1.000,4.000,0.000,0.wav"));

    Reload();
    vInstr* keys = At(0, 0);
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->GetName(), AnsiString("Keys"));
    ASSERT_EQ(keys->samples.GetCount(), 2);
    EXPECT_EQ(play.sampler.ForAllInstr(vSampler::kLoadDelayedSamples, false), 0);
    int32_t frames = 0;
    for (int32_t i = 0; i < 2; ++i) frames += keys->samples[i]->GetLength();
    EXPECT_EQ(frames, 5000);
}

// A range up to the last key ('G-10' in its file name) reads back as written, and the next
// save writes the same names.
TEST_F(FolderActions, KeyRangesUpToTheLastKeyReadBackAsWritten) {
    ASSERT_EQ(play.sampler.ForAllInstr(vSampler::kCountModified, true), 1);
    Reload();
    vInstr* keys = At(0, 0);
    ASSERT_NE(keys, nullptr);
    std::vector<std::pair<int, int>> ranges;
    for (int32_t i = 0; i < keys->samples.GetCount(); ++i)
        ranges.emplace_back(keys->samples[i]->header.keyLow, keys->samples[i]->header.keyHigh);
    std::sort(ranges.begin(), ranges.end());
    EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{0, 59}, {60, 127}}));
    keys->wavesModified = 1;
    ASSERT_EQ(play.sampler.ForAllInstr(vSampler::kCountModified, true), 1);
    EXPECT_EQ(Files("a.grp/00.i"), (std::vector<std::string>{kLow, kHigh, "body.qdi"}));
}

TEST_F(FolderActions, SamplesOfEqualSettingsKeepTheirOwnFiles) {
    play.AddSine({.frames = 1000, .baseNote = 72, .keyLow = 60, .keyHigh = 127});
    play.sampler.ForAllInstr(vSampler::kCountModified, true);
    EXPECT_EQ(Files("a.grp/00.i").size(), 4u);
    // Saving again after a sample went leaves no stale file behind.
    play.instr->DeleteSample(play.instr->samples[2]->header.index);
    play.instr->wavesModified = 1;
    play.sampler.ForAllInstr(vSampler::kCountModified, true);
    EXPECT_EQ(Files("a.grp/00.i").size(), 3u);
}

// A wave the save cannot read keeps every file that may be its own: its file when its stored
// path names one, every wave file of the folder when it names none. The save says which file
// it could not write and the instrument stays modified.
TEST_F(FolderActions, AWaveTheSaveCannotReadCostsNoFile) {
    ASSERT_EQ(play.sampler.ForAllInstr(vSampler::kCountModified, true), 1);
    const fs::path folder = root / "a.grp" / "00.i";
    const auto contents = [&] {
        std::map<std::string, std::string> files;
        for (const std::string& name : Files("a.grp/00.i")) files[name] = FileBytes(folder / name);
        return files;
    };
    const std::map<std::string, std::string> saved = contents();
    const struct Case {
        const char* what;
        std::function<void(vSample&)> spoil;
        const char* named;  // in the name of what could not be written
        vSampleReads::vWholeRead read;  // why
    } cases[] = {
        {"no stored path", [](vSample& wave) { wave.filePath = AnsiString(); }, "00.i", vSampleReads::vWholeRead::kRead},
        {"its file damaged",
         [&](vSample&) { std::ofstream(folder / kHigh, std::ios::binary | std::ios::trunc) << "RIFF"; },
         "keys,'c-5'", vSampleReads::vWholeRead::kNotRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [name, bytes] : saved) std::ofstream(folder / name, std::ios::binary) << bytes;
        Reload();
        vInstr* keys = At(0, 0);
        ASSERT_NE(keys, nullptr);
        ASSERT_EQ(keys->samples.GetCount(), 2);
        vSample* high = keys->samples[0]->header.keyLow == 60 ? keys->samples[0] : keys->samples[1];
        c.spoil(*high);
        const std::string highFile = contents()[kHigh];
        keys->wavesModified = 1;
        vSampler::vLibraryFailure failed;
        EXPECT_FALSE(play.sampler.SaveChanges(&failed));
        EXPECT_EQ(Files("a.grp/00.i"), (std::vector<std::string>{kLow, kHigh, "body.qdi"}));
        EXPECT_EQ(contents()[kHigh], highFile) << "the unread wave's file as it was";
        EXPECT_NE(failed.file.LowerCase().str().find(c.named), std::string::npos) << failed.file.str();
        EXPECT_EQ(failed.read, c.read);
        EXPECT_EQ(keys->wavesModified, 1);
    }
}

TEST_F(FolderActions, UnloadRemoveAndLoad) {
    // Unsaved data stays in memory whatever is asked.
    play.sampler.ForAllInstr(vSampler::kUnloadDiskSamples, false);
    EXPECT_FALSE(play.instr->GetSample(0)->IsUnloaded());
    play.sampler.ForAllInstr(vSampler::kCountModified, true);
    Reload();
    // A second instrument whose only sample's file is gone goes with the unused ones.
    fs::create_directories(root / "a.grp" / "01.i");
    fs::copy_file(root / "a.grp/00.i" / kLow, root / "a.grp/01.i/X,'C-0'-'B-4',0-127,'C-4'.wav");
    Reload();
    ASSERT_NE(At(0, 1), nullptr);
    EXPECT_EQ(play.sampler.ForAllInstr(vSampler::kLoadDelayedSamples, false), 0);
    EXPECT_FALSE(At(0, 0)->samples[0]->IsUnloaded());
    EXPECT_EQ(play.sampler.ForAllInstr(vSampler::kUnloadDiskSamples, false), 0);
    EXPECT_TRUE(At(0, 0)->samples[0]->IsUnloaded());
    EXPECT_TRUE(At(0, 1)->samples[0]->IsUnloaded());

    play.sampler.ForAllInstr(vSampler::kLoadDelayedSamples, false);
    fs::remove(root / "a.grp/01.i/X,'C-0'-'B-4',0-127,'C-4'.wav");
    play.sampler.ForAllInstr(vSampler::kUnloadDiskSamples, false);
    EXPECT_FALSE(At(0, 1)->samples[0]->IsUnloaded());  // its file is gone: the data stays
    EXPECT_TRUE(At(0, 0)->samples[0]->IsUnloaded());
    play.sampler.ForAllInstr(vSampler::kRemoveUnusedInstr, false);
    EXPECT_EQ(At(0, 0), nullptr);  // nothing loaded: removed, files kept
    ASSERT_NE(At(0, 1), nullptr);
    EXPECT_EQ(play.sampler.ownLibrary->GetInstrCount(), 1);
    EXPECT_TRUE(fs::exists(root / "a.grp/00.i/body.qdi"));
}

TEST_F(FolderActions, DeleteWithAndWithoutFiles) {
    play.sampler.ForAllInstr(vSampler::kCountModified, true);
    Reload();
    EXPECT_FALSE(play.sampler.DeleteInstr(0, 5, true, false));
    EXPECT_TRUE(play.sampler.DeleteInstr(0, 0, true, true));
    EXPECT_EQ(Files("a.grp/00.i").size(), 3u);
    Reload();
    EXPECT_TRUE(play.sampler.DeleteInstr(0, 0, true, false));
    EXPECT_EQ(At(0, 0), nullptr);
    EXPECT_EQ(play.sampler.ownLibrary->GetInstrCount(), 0);
    EXPECT_TRUE(Files("a.grp/00.i").empty());
}

TEST_F(FolderActions, NamedWalksAndClosingTheLibrary) {
    EXPECT_TRUE(play.sampler.SaveChanges());
    EXPECT_EQ(Files("a.grp/00.i").size(), 3u);
    Reload();
    EXPECT_TRUE(play.sampler.LoadAllDelayedSamples());
    EXPECT_FALSE(At(0, 0)->samples[0]->IsUnloaded());
    // The host's sync command 6 unloads as the editor's walk does, at the host's next idle call.
    vSyncCommand unload;
    unload.command = vSyncCommand::kUnloadDiskSamples;
    SendMessageA(play.sampler.dummyForm->Handle(), play.sampler.dummyForm->msgProcessSyncCommand, 0,
                 reinterpret_cast<LPARAM>(&unload));
    EXPECT_FALSE(At(0, 0)->samples[0]->IsUnloaded());
    play.sampler.dispatcher(effIdle, 0, 0, nullptr, 0.0f);
    EXPECT_TRUE(At(0, 0)->samples[0]->IsUnloaded());
    EXPECT_TRUE(play.sampler.LoadAllDelayedSamples());
    EXPECT_TRUE(play.sampler.UnloadDiskSamples());
    EXPECT_TRUE(At(0, 0)->samples[0]->IsUnloaded());
    EXPECT_TRUE(play.sampler.RemoveUnusedInstr());
    EXPECT_EQ(At(0, 0), nullptr);

    // Closing while a note sounds: the voice ends, the library and the start-up path go.
    Reload();
    play.sampler.LoadAllDelayedSamples();
    play.Send({note_testing::NoteOn(60)});
    play.Render(64);
    ASSERT_GT(play.SoundingVoices(), 0);
    play.sampler.ClearLibrary(true, false);
    EXPECT_EQ(play.sampler.ownLibrary->GetInstrCount(), 0);
    EXPECT_NE(play.sampler.pathBlock.path[0], '\0');
    Reload();
    play.sampler.CloseLibrary(true);
    play.Render(64);
    EXPECT_EQ(play.SoundingVoices(), 0);
    EXPECT_EQ(play.sampler.ownLibrary->GetInstrCount(), 0);
    EXPECT_EQ(play.sampler.pathBlock.path[0], '\0');
}

TEST_F(FolderActions, ALinkedInstanceActsInTheFolderOfTheLibraryItPlays) {
    // A second instance with a disk library of its own, saved, then linked to the first.
    note_testing::PlayingSampler other;
    const fs::path otherRoot = dir.path() / "other";
    fs::create_directories(otherRoot);
    std::strcpy(other.sampler.pathBlock.path, otherRoot.string().c_str());
    other.sampler.diskLibrary = true;
    other.instr->SetName("Pad");
    other.AddSine({.frames = 1000});
    other.instr->wavesModified = 1;
    other.sampler.SaveChanges();
    const auto otherFiles = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(otherRoot / "a.grp/00.i"))
            names.push_back(entry.path().filename().string());
        return names;
    };
    const std::vector<std::string> padFiles = otherFiles();
    ASSERT_EQ(padFiles.size(), 1u);
    sampler_testing::LinkLibrary(other.sampler, &play.sampler);
    ASSERT_EQ(other.sampler.activeLibrary.load(), play.sampler.ownLibrary.get());

    // The owner saves its own library while the other plays it.
    EXPECT_TRUE(play.sampler.SaveChanges());
    EXPECT_EQ(Files("a.grp/00.i"), (std::vector<std::string>{kLow, kHigh, "body.qdi"}));
    EXPECT_EQ(otherFiles(), padFiles);

    // The linked instance saves, unloads, loads and deletes the owner's instrument: all of
    // it in the owner's folder, none in its own.
    fs::remove(root / "a.grp/00.i" / kHigh);
    play.instr->wavesModified = 1;
    EXPECT_TRUE(other.sampler.SaveChanges());
    EXPECT_EQ(Files("a.grp/00.i"), (std::vector<std::string>{kLow, kHigh, "body.qdi"}));
    EXPECT_EQ(otherFiles(), padFiles);

    // Waves whose new files cannot be written (folders stand in their names) keep their old
    // files in the owner's folder.
    const fs::path folder = root / "a.grp/00.i";
    play.instr->SetName("Renamed");
    for (const std::string& name : {kLow, kHigh}) fs::create_directory(folder / ("Renamed" + name.substr(4)));
    play.instr->wavesModified = 1;
    EXPECT_FALSE(other.sampler.SaveChanges());
    EXPECT_TRUE(fs::is_regular_file(folder / kLow) && fs::is_regular_file(folder / kHigh)) << "an old wave file went";
    for (const std::string& name : {kLow, kHigh}) fs::remove(folder / ("Renamed" + name.substr(4)));
    play.instr->SetName("Keys");
    EXPECT_TRUE(other.sampler.SaveChanges());
    EXPECT_EQ(Files("a.grp/00.i"), (std::vector<std::string>{kLow, kHigh, "body.qdi"}));
    EXPECT_TRUE(other.sampler.UnloadDiskSamples());
    EXPECT_TRUE(play.instr->GetSample(0)->IsUnloaded());
    EXPECT_TRUE(other.sampler.LoadAllDelayedSamples());
    EXPECT_FALSE(play.instr->GetSample(0)->IsUnloaded()) << "read from the owner's folder";
    EXPECT_TRUE(other.sampler.DeleteInstr(0, 0, false, false));
    EXPECT_EQ(At(0, 0), nullptr);
    EXPECT_TRUE(Files("a.grp/00.i").empty());
    EXPECT_EQ(otherFiles(), padFiles);
    EXPECT_EQ(other.sampler.ownLibrary->GetInstr(0, 0), other.instr) << "its own instrument stays";
}

}  // namespace
