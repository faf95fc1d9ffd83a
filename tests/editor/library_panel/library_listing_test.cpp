// A library folder that cannot be listed, or one of whose instrument files cannot be read, as a
// failing disk gives it: opening it from the library panel and restoring a bank that names it
// fail with the folder or file and the system's reason and load nothing of it, and no save
// deletes or overwrites what it could not read. An empty folder is still an empty library, and
// one inside the plug-in's folder opens.
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/form_fixture.h"
#include "engine/host_interface/plugin_path.h"
#include "engine/library/lib_joiner.h"
#include "engine/voices/note_fixture.h"
#include "instruments/samples/sample_reads.h"
#include "platform/chart/chart_tools.h"
#include "platform/text/paths.h"
#include "platform/vcl/forms/dialogs_folder.h"
#include "storage/files/delete_fault.h"
#include "storage/files/listing_fault.h"
#include "storage/files/read_fault.h"

namespace {
// Its own names: the folder's tests are built in batches.
namespace library_listing {

namespace fs = std::filesystem;
using editor_testing::FilesUnder;

// An instrument file as a save writes it, of a new instrument of that name.
void WriteInstrumentFile(const fs::path& path, const char* name) {
    vInstr instr;
    instr.GetOrCreateProfile(0, "main");
    instr.SetName(name);
    dFile file;
    ASSERT_EQ(file.Create(path.string().c_str(), 0), 0);
    ASSERT_EQ(instr.SaveToFile(file, false), 1);
}

class LibraryListing : public editor_testing::FormTest {
protected:
    LibraryListing() {
        root = fs::path(files.path()) / "Lib";
        bank = editor_testing::FolderLibraryBank(root);  // a.grp/00.i/Keys.wav, a.grp/01.i/Bass.wav
        std::ofstream(root / "notes.txt") << "not a bank";
        Open();
    }
    // The library panel's "Open disk based library" on the folder.
    void OpenFromPanel(const fs::path& folder) {
        FolderBrowserScript browse;
        browse.PushChoice(folder.string());
        form->Opendiskbasedlibrary1Click(nullptr);
    }
    enum class Road { kDelete, kCut, kPaste };
    // Before a Paste over the instrument at bank 0, program 0: the one at program 1 copied.
    void Prepare(Road road) {
        if (road != Road::kPaste) return;
        form->sgIList->SetRow(2);
        form->sgIList->SetSelection(TGridRect{1, 2, 1, 2});
        form->miCopyIClick(nullptr);
    }
    // A road that deletes the instrument at bank 0, program 0 with its files: the question's
    // Delete answered Yes, a Cut, or a Paste over it.
    void Press(Road road) {
        form->sgIList->SetRow(1);
        form->sgIList->SetSelection(TGridRect{1, 1, 1, 1});
        switch (road) {
            case Road::kDelete:
                boxes.PushAnswer(IDYES);
                form->miDelInstrClick(nullptr);
                break;
            case Road::kCut:
                form->miCutIClick(nullptr);
                break;
            case Road::kPaste:
                form->miPasteIClick(nullptr);
                break;
        }
    }
    // The host's restore of the bank: whether it was taken, and the plug-in's error text.
    std::pair<VstIntPtr, std::string> Restore() {
        AEffect* effect = sampler.getAeffect();
        std::vector<char> bytes(bank.begin(), bank.end());
        const VstIntPtr taken =
            effect->dispatcher(effect, effSetChunk, 0, static_cast<VstIntPtr>(bytes.size()), bytes.data(), 0.0f);
        char text[AudioEffectX::kErrorTextBytes] = {};
        effect->dispatcher(effect, effGetErrorText, 0, 0, text, 0.0f);
        return {taken, text};
    }

    fs::path root;
    std::string bank;
};

TEST_F(LibraryListing, AFolderThatCannotBeListedFailsTheLoadWithTheFolderAndTheReason) {
    const struct {
        const char* what;
        const char* folder;
        int64_t after;    // -1: the folder does not open
        const char* named;  // the folder the text names, from the library's
    } cases[] = {
        {"the library folder does not open", "Lib", -1, ""},
        {"the library folder's read fails after its first entry", "Lib", 1, ""},
        {"a bank folder's read fails after its first entry", "a.grp", 1, " a.grp"},
        {"the second instrument folder does not open", "01.i", -1, " a.grp\\01.i"},
    };
    const auto before = FilesUnder(root);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string problem =
            "Problem loading file:" + root.string() + ": Input/output error, listing the folder" + c.named;
        const ListingFault fault(c.folder, c.after, EIO);
        {
            SCOPED_TRACE("the library panel opens it");
            sampler.ClearLibrary(true, false);
            Place(2, 9, "Held", 1)->bodyModified = 1;
            const size_t shown = boxes.Shown().size();
            OpenFromPanel(root);
            ASSERT_EQ(boxes.Shown().size(), shown + 1);
            EXPECT_EQ(boxes.Shown().back().text, problem);
            EXPECT_EQ(boxes.Shown().back().caption, "Stop");
            EXPECT_FALSE(sampler.diskLibrary) << "not a library whose folder a save may reach";
            EXPECT_EQ(At(0, 0), nullptr) << "nothing of the folder loaded";
            EXPECT_NE(At(2, 9), nullptr) << "the library as it was";

            form->sbSaveChangesClick(nullptr);
            EXPECT_EQ(FilesUnder(root), before);
        }
        {
            SCOPED_TRACE("the host restores a bank naming it");
            const auto [taken, text] = Restore();
            EXPECT_EQ(taken, 1);
            EXPECT_EQ(text, problem);
            EXPECT_EQ(At(0, 0), nullptr) << "nothing of the folder loaded";
            EXPECT_EQ(At(0, 1), nullptr);
            EXPECT_FALSE(sampler.diskLibrary);
            form->EditorIdle();  // the editor takes in the restore
        }
        EXPECT_GT(fault.Hits(), 0);
        EXPECT_EQ(FilesUnder(root), before);
    }
    // Readable again, it loads whole.
    const auto [taken, text] = Restore();
    EXPECT_EQ(text, "");
    EXPECT_TRUE(sampler.diskLibrary);
    EXPECT_NE(At(0, 0), nullptr);
    EXPECT_NE(At(0, 1), nullptr);
}

// An instrument file that is there but does not read whole fails the load as a folder that
// cannot be listed does: the box and the host's text name the file and why, the library stays
// as it was, and no save writes over the file. A missing one still leaves a new instrument.
TEST_F(LibraryListing, AnInstrumentFileThatCannotBeReadFailsTheLoadWithTheFileAndTheReason) {
    const fs::path body = root / "a.grp" / "00.i" / "body.qdi";
    WriteInstrumentFile(body, "Saved keys");
    const std::string saved = FileBytes(body.string());
    ASSERT_GT(saved.size(), 200u);

    const struct {
        const char* what;
        std::function<void()> spoil;
        int readFailsAt;  // -1: every read gives what it asks
        const char* reason;
    } cases[] = {
        {"a read fails", [] {}, 20, "Input/output error"},
        {"cut short", [&] { std::ofstream(body, std::ios::binary | std::ios::trunc) << saved.substr(0, saved.size() / 2); },
         -1, "cut short or damaged"},
        {"not an instrument file", [&] { std::ofstream(body, std::ios::binary | std::ios::trunc) << "body"; }, -1,
         "cut short or damaged"},
        {"a link to itself", [&] {
             fs::remove(body);
             fs::create_symlink("body.qdi", body);
         }, -1,
         "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        const std::string spoilt = fs::is_symlink(body) ? "(link)" : FileBytes(body.string());
        std::optional<ReadFault> fault;
        if (c.readFailsAt >= 0) fault.emplace("body.qdi", c.readFailsAt, EIO);
        const std::string problem = "Problem loading file:" + root.string() + ": " + c.reason +
                                    ", reading the file a.grp\\00.i\\body.qdi";
        sampler.ClearLibrary(true, false);
        Place(2, 9, "Held", 1)->bodyModified = 1;
        const size_t shown = boxes.Shown().size();
        OpenFromPanel(root);
        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        EXPECT_EQ(boxes.Shown().back().text, problem);
        EXPECT_FALSE(sampler.diskLibrary);
        EXPECT_EQ(At(0, 0), nullptr) << "nothing of the folder loaded";
        EXPECT_NE(At(2, 9), nullptr) << "the library as it was";
        form->sbSaveChangesClick(nullptr);

        const auto [taken, text] = Restore();
        EXPECT_EQ(taken, 1);
        EXPECT_EQ(text, problem);
        EXPECT_EQ(At(0, 0), nullptr);
        form->EditorIdle();
        form->sbSaveChangesClick(nullptr);
        EXPECT_EQ(fs::is_symlink(body) ? "(link)" : FileBytes(body.string()), spoilt) << "written over";
        if (fault) {
            EXPECT_GT(fault->Hits(), 0);
        }
        fs::remove(body);
        std::ofstream(body, std::ios::binary) << saved;
    }
    // Readable again it loads; missing, the instrument is a new one of its wave.
    EXPECT_EQ(Restore().second, "");
    ASSERT_NE(At(0, 0), nullptr);
    EXPECT_EQ(At(0, 0)->GetName(), AnsiString("Saved keys"));
    fs::remove(body);
    EXPECT_EQ(Restore().second, "");
    ASSERT_NE(At(0, 0), nullptr);
    EXPECT_EQ(At(0, 0)->GetName(), AnsiString("Keys.wav"));
    EXPECT_EQ(At(0, 0)->samples.GetCount(), 1);
}

// The save lists the instrument's folder for wave files no wave names any more; when that
// listing fails, every file stays and the box says which folder and why.
TEST_F(LibraryListing, SaveChangesDeletesNothingOfAFolderItCannotList) {
    for (const int64_t after : {int64_t{-1}, int64_t{1}}) {
        SCOPED_TRACE(after);
        vSample* wave = ShowOnlyWave(root);
        ASSERT_NE(wave, nullptr);
        // Another program puts a wave beside it after the listing: the save's listing finds it.
        editor_testing::WriteWave((root / "a.grp" / "00.i" / "Later.wav").string(), 200);
        const auto before = FilesUnder(root);
        form->SetInstrModified(false, true);
        const size_t shown = boxes.Shown().size();
        {
            const ListingFault fault("00.i", after, EIO);
            form->sbSaveChangesClick(nullptr);
            EXPECT_GT(fault.Hits(), 0);
        }
        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        const std::string text = boxes.Shown().back().text;
        EXPECT_TRUE(text.starts_with("Error reading :" + root.string())) << text;
        EXPECT_NE(text.find("00.i"), std::string::npos) << text;
        EXPECT_TRUE(text.ends_with("\nInput/output error.") || text.ends_with(": Input/output error.")) << text;
        const auto after_ = FilesUnder(root);
        for (const auto& [name, digest] : before)
            EXPECT_EQ(after_.count(name) ? after_.at(name) : "(gone)", digest) << name;
        EXPECT_TRUE(form->sbSaveChanges->Enabled()) << "not reported as saved";

        // Listed, the same save takes the stray wave away.
        form->sbSaveChangesClick(nullptr);
        EXPECT_EQ(boxes.Shown().size(), shown + 1);
        EXPECT_FALSE(fs::exists(root / "a.grp" / "00.i" / "Later.wav"));
    }
}

TEST_F(LibraryListing, AnEmptyFolderIsAnEmptyLibrary) {
    const fs::path empty = fs::path(files.path()) / "Empty";
    fs::create_directories(empty);
    Place(2, 9, "Held");
    const size_t shown = boxes.Shown().size();
    OpenFromPanel(empty);
    EXPECT_EQ(boxes.Shown().size(), shown);
    EXPECT_TRUE(sampler.diskLibrary);
    EXPECT_TRUE(sampler.statusText.IsEmpty());
    EXPECT_EQ(sampler.ownLibrary->GetInstrCount(), 0);
}

// A library inside the plug-in's folder, where the dialog starts, opens from the panel and is
// kept relative to that folder in its own case, so that a bank the host saves finds it again
// and not the folder beside it whose name differs only in case.
TEST_F(LibraryListing, ALibraryInsideThePlugInsFolderOpensAndIsFoundAgain) {
    const std::string name = "LibC-" + std::to_string(getpid());
    const fs::path inside = fs::path(PluginFolder().c_str()) / name;
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const fs::path other = fs::path(PluginFolder().c_str()) / lower;
    struct Gone {
        std::vector<fs::path> folders;
        ~Gone() {
            for (const fs::path& folder : folders) fs::remove_all(folder);
        }
    } gone{{inside, other}};
    editor_testing::FolderLibraryBank(inside);
    fs::create_directories(other / "a.grp" / "05.i");
    editor_testing::WriteWave((other / "a.grp" / "05.i" / "Other.wav").string(), 300);

    const size_t shown = boxes.Shown().size();
    OpenFromPanel(inside);
    EXPECT_EQ(boxes.Shown().size(), shown) << (boxes.Shown().empty() ? "" : boxes.Shown().back().text);
    EXPECT_TRUE(sampler.diskLibrary);
    EXPECT_NE(At(0, 0), nullptr);
    EXPECT_NE(At(0, 1), nullptr);
    EXPECT_EQ(sampler.LibraryPath().str(), "\\" + name);

    void* data = nullptr;
    const VstInt32 size = sampler.getChunk(&data, false);
    vSampler restored;
    ASSERT_EQ(restored.setChunk(data, size, false), 1);
    EXPECT_TRUE(restored.statusText.IsEmpty()) << restored.statusText.c_str();
    EXPECT_NE(restored.ownLibrary->GetInstr(0, 0), nullptr);
    EXPECT_EQ(restored.ownLibrary->GetInstr(0, 5), nullptr) << "the other folder's";
}

// An open of another folder that cannot be listed leaves the library as it was: its folder, not
// read only, its instruments, and their waves not read yet, which a note then reads from their
// own folder (another library there holds a shorter wave of the same name).
TEST_F(LibraryListing, AFailedOpenLeavesTheLibraryAndWhereItsWavesAreRead) {
    const fs::path held = fs::path(files.path()) / "Held", other = fs::path(files.path()) / "Other";
    const std::string name = editor_testing::SettingsWaveName("Keys", 0);
    for (const auto& [folder, frames] : {std::pair{held, 500u}, std::pair{other, 300u}}) {
        fs::create_directories(folder / "a.grp" / "00.i");
        editor_testing::WriteWave((folder / "a.grp" / "00.i" / name).string(), frames);
    }
    OpenFromPanel(held);
    vInstr* keys = At(0, 0);
    ASSERT_NE(keys, nullptr);
    vSample* wave = keys->GetSample(0);
    ASSERT_TRUE(wave && wave->IsDelayed());
    const size_t shown = boxes.Shown().size();
    {
        const ListingFault fault("Other", -1, EIO);
        OpenFromPanel(other);
        EXPECT_GT(fault.Hits(), 0);
    }
    ASSERT_EQ(boxes.Shown().size(), shown + 1);
    EXPECT_EQ(boxes.Shown().back().text, "Problem loading file:" + other.string() + ": Input/output error, listing the folder");
    EXPECT_EQ(sampler.LibraryPath().str(), held.string());
    EXPECT_TRUE(sampler.diskLibrary);
    EXPECT_EQ(At(0, 0), keys);
    EXPECT_TRUE(wave->IsDelayed());
    form->UpdateLibraryPanel();
    EXPECT_EQ(std::string(form->lbCurrentBankName->Caption().c_str()), held.string());
    EXPECT_FALSE(form->ctDiskBasedReadOnly->Active) << "not read only";

    // A note on it: its wave is read from its own folder.
    sampler.setSampleRate(44100);
    sampler.setBlockSize(512);
    sampler.resume();
    note_testing::PlayKeyBlock(sampler, 60, 512);
    GetLibJoiner()->WaitForWorker();
    sampler.suspend();
    EXPECT_FALSE(wave->IsDelayed());
    EXPECT_FALSE(vSampleReads::LastReadFailed(*wave));
    EXPECT_EQ(wave->GetLength(), 500);
}

// Every road that deletes an instrument's files: the question's Delete, a Cut, and a Paste over
// the instrument. Where one of its files cannot leave its folder (the folder does not list, a
// file the system may not change), the instrument stays where it is with every file and a box
// says why; the same road then deletes it. Where every file left but one could not be deleted
// after that, the instrument is gone and the box says where that file stays.
TEST_F(LibraryListing, AnInstrumentWhoseFilesCannotAllBeDeletedStaysWholeOnEveryRoadThatDeletesIt) {
    const fs::path folder = root / "a.grp" / "00.i";
    // The fixture's library with an instrument file and a second wave in the first folder.
    const auto make = [&] {
        fs::remove_all(root / "a.grp");
        editor_testing::FolderLibraryBank(root);
        WriteInstrumentFile(folder / "body.qdi", "Keys");
        editor_testing::WriteWave((folder / "Pad.wav").string(), 300);
    };
    make();
    const std::string pad = FileBytes(folder / "Pad.wav");
    const std::string deleting = "Error deleting :" + root.string() + "\\a.grp\\00.i\n";
    const struct {
        const char* what;
        std::function<std::shared_ptr<void>()> fault;
        bool stays;
        std::string text;  // after "Error deleting :" and the folder; for one that goes, up to the hidden folder
    } faults[] = {
        {"its folder does not list", [] { return std::make_shared<ListingFault>("00.i", -1, EIO); }, true,
         "The instrument stays, as its files could not be deleted: Input/output error."},
        {"its instrument file may not be moved",
         [] { return std::make_shared<DeleteFault>("body.qdi", DeleteFault::kAside, EPERM); }, true,
         "The instrument stays, as its files could not be deleted: Operation not permitted."},
        {"a wave may not be moved", [] { return std::make_shared<DeleteFault>("keys.wav", DeleteFault::kAside, EPERM); },
         true, "The instrument stays, as its files could not be deleted: Operation not permitted."},
        {"a wave does not delete once every file is aside",
         [] { return std::make_shared<DeleteFault>("pad.wav", DeleteFault::kDelete, EIO); }, false,
         "The instrument is deleted, but 1 of its files could not be and stay in "},
    };
    const struct {
        const char* what;
        Road road;
    } roads[] = {{"Delete", Road::kDelete}, {"Cut", Road::kCut}, {"Paste over it", Road::kPaste}};
    for (const auto& f : faults) {
        for (const auto& r : roads) {
            SCOPED_TRACE(std::string(f.what) + ", " + r.what);
            make();
            const auto before = FilesUnder(root);
            OpenFromPanel(root);
            vInstr* keys = At(0, 0);
            ASSERT_NE(keys, nullptr);
            ASSERT_EQ(keys->samples.GetCount(), 2);
            vInstr* bass = At(0, 1);
            ASSERT_NE(bass, nullptr);
            const std::string listed = Cell(form->sgIList, 1, 1);
            Prepare(r.road);
            const size_t shown = boxes.Shown().size();
            const size_t question = r.road == Road::kDelete ? 1 : 0;
            {
                const std::shared_ptr<void> fault = f.fault();
                Press(r.road);
            }
            ASSERT_EQ(boxes.Shown().size(), shown + question + 1);
            const std::string text = boxes.Shown().back().text;
            EXPECT_EQ(boxes.Shown().back().caption, "Stop");
            EXPECT_EQ(At(0, 1), bass);
            if (f.stays) {
                EXPECT_EQ(text, deleting + f.text);
                EXPECT_EQ(At(0, 0), keys);
                EXPECT_EQ(Cell(form->sgIList, 1, 1), listed);
                EXPECT_EQ(FilesUnder(root), before);

                Press(r.road);
                EXPECT_EQ(boxes.Shown().size(), shown + 2 * question + 1) << "no box but the question";
            } else {
                ASSERT_TRUE(text.starts_with(deleting + f.text)) << text;
                EXPECT_TRUE(text.ends_with(": Input/output error.")) << text;
                const std::string aside = text.substr((deleting + f.text).size(),
                                                      text.size() - (deleting + f.text).size() - 21);
                EXPECT_TRUE(FileBytes(fs::path(winpath::ToLinux(aside)) / "Pad.wav") == pad) << "kept in " << aside;
            }
            EXPECT_NE(At(0, 0), keys);
            for (const auto& [file, digest] : FilesUnder(root))
                EXPECT_TRUE(!file.starts_with("a.grp/00.i/") || file.starts_with("a.grp/00.i/.deleting-")) << file;
        }
    }
}

}  // namespace library_listing
}  // namespace
