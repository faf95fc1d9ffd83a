// Items dragged from the lists onto the list browser: saved beside the entry under the drop
// point through the save dialogs, the files written added to the group at that row.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/drag_items/drop_proposal.h"
#include "editor/form_fixture.h"
#include "editor/item_files/profile_files.h"
#include "editor/object_library/object_library_form.h"
#include "editor/object_library/list_texts.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/input/user_input.h"
#include "storage/files/dfile.h"
#include "storage/files/mfile.h"
#include "storage/object_library/obj_lib.h"

namespace {

namespace fs = std::filesystem;

// Each entry pairs a raw item name with the one path component it may become. A ".." turns into a
// single "_", while the lone dot of "v1.2" stays. So "..\..\etc" gives "_" for each ".." and "_"
// for each backslash, four in all before "etc". Separators, reserved characters and control
// characters become "_" one for one.
TEST(DropProposal, AnItemNameBecomesOneFileNameComponent) {
    const std::pair<const char*, const char*> cases[] = {
        {"Piano", "Piano"},          {"../x", "__x"},         {"..\\..\\etc", "____etc"},
        {"a/b\\c", "a_b_c"},         {"a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
        {"tab\there\x01", "tab_here_"}, {"v1.2", "v1.2"},       {"..", "_"},
    };
    for (const auto& [name, safe] : cases) EXPECT_EQ(SafeFileComponent(name).str(), safe) << name;
}

TEST(DropProposal, TheTargetFolderComesFromTheResolvedEntryAndABankReferenceOnlyWhenNoSuchFileExists) {
    testing_support::TempDir files;
    const std::string root = files.path().string();
    vObjLib lib;
    // The list file's own folder, here the root, is the base for entry paths that begin with a
    // backslash.
    lib.SetFileName(AnsiString(root + "/my.QDiList"));
    vObjGroup group(&lib);
    vLibObjRec entry;
    // One entry record serves every case; only its Path changes between calls, so the folder
    // depends on nothing but the path, the list's file name and what lies on disk.
    const auto folderOf = [&](const std::string& path) {
        entry.Path = AnsiString(path);
        return DropTargetFolder(group, entry).str();
    };
    EXPECT_EQ(folderOf("\\sub\\Piano.qdi"), root + "\\sub");
    EXPECT_EQ(folderOf(root + "/abs/x.wav"), root + "/abs");
    // "file,bank,index" names the bank file unless a file of that very name exists
    const std::string reference = root + "/banks/gm.sf2,set\\one,3";
    // The last separator of this reference stands inside the index part, before "one,3". Cutting
    // there would give "banks/gm.sf2,set", so the bank reference has to be recognised before the
    // file name is cut off.
    EXPECT_EQ(folderOf(reference), root + "/banks");
    // Now a file "one,3" in a folder "gm.sf2,set" really exists under the same spelling, so the
    // path counts as a plain file and the cut falls at its last separator.
    fs::create_directories(root + "/banks/gm.sf2,set");
    browser_testing::WriteText(root + "/banks/gm.sf2,set/one,3", "x");
    EXPECT_EQ(folderOf(reference), root + "/banks/gm.sf2,set");
}

TEST(DropProposal, AnExistingFileGetsTheFirstNumberNoFolderBears) {
    testing_support::TempDir files;
    const std::string root = files.path().string();
    // Nothing is in the way yet, so the name stays unnumbered, and an extension it already carries
    // is not added a second time. The later calls pass "Piano" without one and get it appended.
    EXPECT_EQ(DropProposal(AnsiString(root), "Piano.qdi", "qdi").str(), root + "\\Piano.qdi");
    browser_testing::WriteText(root + "/Piano.qdi", "x");
    EXPECT_EQ(DropProposal(AnsiString(root), "Piano", "qdi").str(), root + "\\Piano-1.qdi");
    // A folder takes up a number just as a file does: with Piano.qdi a file and Piano-1.qdi a
    // folder, the next proposal is Piano-2.qdi.
    fs::create_directory(root + "/Piano-1.qdi");
    EXPECT_EQ(DropProposal(AnsiString(root), "Piano", "qdi").str(), root + "\\Piano-2.qdi");
    // a "%" of the name is text, not a conversion
    browser_testing::WriteText(root + "/50%d.qdi", "x");
    EXPECT_EQ(DropProposal(AnsiString(root), "50%d", "qdi").str(), root + "\\50%d-1.qdi");
}

// The common starting scene: programs with a gap at 2, wave slots with a gap at 1, a named profile
// in slot 1, and a list of two entries. Grid row 0 is the header, so slot or program n stands at
// row n + 1. The expected rows and names in the tests depend on these positions.
class ListDrag : public editor_testing::FormTest {
protected:
    ListDrag() {
        root = files.path().string();
        fs::create_directories(root + "/lib");
        // Piano.qdi exists beforehand, which forces the proposal for the same name to
        // "Piano-1.qdi"; its text "old" shows later whether it was overwritten.
        browser_testing::WriteText(root + "/lib/Piano.qdi", "old");
        wave = files.file("tone.wav");
        editor_testing::WriteWave(wave, 300);
        piano = Place(0, 0, "Piano");
        Place(0, 1, "../x");
        Place(0, 3, "Organ");
        Open();
        form->ShowInstrument(0, true);
        form->LoadWaveToSlot(0, wave.c_str(), false, nullptr);
        form->LoadWaveToSlot(2, wave.c_str(), false, nullptr);
        // The name carries a .wav ending on purpose, so that the tests can see it replaced in the
        // proposed "kick.qdis".
        piano->GetSample(0)->header.SetName("kick.wav");
        piano->GetOrCreateProfile(1, "soft");
        // The wave name and the profile were changed directly on the instrument, so the form's
        // lists are filled again before a test selects rows in them.
        form->FillWaveAndProfileNames(true, true);
        form->Show();
        form->sbShowLoaderClick(nullptr);
        browser = form->ObjLib;
        const std::string list = "<GRP name=\"Sounds\">\n"
                                 "Piano*1 Kb*" + root + "/lib/Piano.qdi***1\n"
                                 "Bass*1 Kb*" + root + "/lib/Bass.qdi***1\n"
                                 "</GRP>\n";
        browser->OpenList(AnsiString(list), false);
        PumpWindowMessages();
    }
    // The row is set first and the selection last, so that the range from top to bottom is what
    // stands when the drop reads it.
    static void Select(TVStringGrid* grid, int top, int bottom) {
        grid->SetRow(top);
        grid->SetSelection(TGridRect{1, top, 1, bottom});
    }
    // A drop at the middle of an entry-grid row.
    void DropOnRow(TVStringGrid* source, int row) {
        // Calls the drop handler directly with a point inside the cell, without any pointer input;
        // the press, move and release are covered by the Ctrl-drag test.
        const TRect cell = browser->sgOList->CellRect(1, row);
        form->ObjLibDragDrop(browser->sgOList, source, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    }
    // Walks the linked list of the current group in its stored order, so the tests check the data
    // itself and not the rows on screen.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (auto* e = browser->Lib.Current->Items.head; e; e = e->next) names.push_back(e->item->name.str());
        return names;
    }

    std::string root, wave;
    vInstr* piano = nullptr;
    TfrmObjLib* browser = nullptr;
};

TEST_F(ListDrag, InstrumentsAreOfferedBesideTheEntryAndTheFilesWrittenJoinTheGroupAtTheDropRow) {
    Select(form->sgIList, 1, 4);  // Piano, "../x", an empty slot, Organ
    // Answers are queued before the drop and used up one per dialog, in order: save Piano, cancel
    // "../x", save Organ. The empty slot must not take one, or Organ would get the wrong answer.
    dialogs.PushChoice({AnsiString(root + "/lib/Piano-1.qdi")});
    dialogs.PushCancel();
    dialogs.PushChoice({AnsiString(root + "/lib/Organ.qdi")});
    DropOnRow(form->sgIList, 1);

    const std::vector<FileDialogRequest> shown = dialogs.Shown();
    ASSERT_EQ(shown.size(), 3u);  // the empty slot is skipped
    const std::string folder = root + "/lib";
    const char* proposals[] = {"Piano-1.qdi", "__x.qdi", "Organ.qdi"};
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(shown[i].save);
        EXPECT_EQ(shown[i].fileName.str(), proposals[i]);
        EXPECT_EQ(shown[i].initialDir.str(), folder);
        EXPECT_EQ(shown[i].filter.str(), "Instrument file (*.qdi)|*.qdi");
        EXPECT_EQ(shown[i].defaultExt.str(), "qdi");
    }
    EXPECT_EQ(browser_testing::ReadText(root + "/lib/Piano.qdi"), "old");
    EXPECT_FALSE(fs::exists(root + "/lib/__x.qdi"));  // cancelled: neither written nor added
    dFile file;
    // A fresh instrument reads the file, so the name checked below can only come from what was
    // written.
    vInstr back(&sampler);
    ASSERT_EQ(file.Assign(AnsiString(root + "/lib/Organ.qdi")), 0);
    ASSERT_EQ(back.LoadFromFile(file), 1);
    EXPECT_EQ(std::string(back.GetName().c_str()), "Organ");
    // added one by one at the row, so the last stands first
    EXPECT_EQ(Names(), (std::vector<std::string>{"Piano", "Organ.qdi", "Piano-1.qdi", "Bass"}));
    EXPECT_TRUE(browser->Lib.Modified);
}

TEST_F(ListDrag, NothingIsAddedForACancelledOrFailedSaveNorForADropOffTheEntries) {
    Select(form->sgIList, 1, 1);
    dialogs.PushCancel();
    DropOnRow(form->sgIList, 2);
    // This folder does not exist, so the dialog is answered with a name but the file cannot be
    // written. The dialog count reaches two while the group stays as it was.
    dialogs.PushChoice({AnsiString(root + "/missing/folder/Piano.qdi")});
    DropOnRow(form->sgIList, 2);
    EXPECT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Piano", "Bass"}));

    // With entries at rows 1 and 2, row 3 is empty. No answer is queued for the drops from here
    // on, and the dialog count must stay at two.
    DropOnRow(form->sgIList, 3);  // below the last entry
    const TRect header = browser->sgOList->CellRect(1, 0);
    form->ObjLibDragDrop(browser->sgOList, form->sgIList, header.Left + 2, header.Top + 2);
    form->ObjLibDragDrop(browser->sgOList, browser->sgGList, 5, 20);  // not one of the lists
    EXPECT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Piano", "Bass"}));

    bool accept = false;
    form->ObjLibDragOver(browser->sgOList, form->sgWList, 0, 0, dsDragMove, accept);
    EXPECT_TRUE(accept);
    // The assignment resets accept, left true by the call before, and passes the same variable on,
    // so this checks that a foreign source does not switch it on.
    form->ObjLibDragOver(browser->sgOList, browser->sgGList, 0, 0, dsDragMove, accept = false);
    EXPECT_FALSE(accept);
}

TEST_F(ListDrag, WavesAndProfilesAreSavedAsTheChosenNameSays) {
    Select(form->sgWList, 1, 4);  // kick.wav, an empty slot, a wave, past the table
    form->dlgSaveW->InitialDir = AnsiString(root);  // an earlier folder does not count
    // The ending of the chosen name picks the format: kick.wav must start with a RIFF header,
    // second.qdis must hold the sample's own format, although both dialogs propose .qdis.
    dialogs.PushChoice({AnsiString(root + "/lib/kick.wav")});
    dialogs.PushChoice({AnsiString(root + "/lib/second.qdis")});
    DropOnRow(form->sgWList, 2);
    std::vector<FileDialogRequest> shown = dialogs.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].fileName.str(), "kick.qdis");
    EXPECT_EQ(shown[0].initialDir.str(), root + "/lib");
    EXPECT_EQ(shown[0].filter.str(), "Sample file (*.qdis)|*.qdis|Wave file|*.wav");
    EXPECT_EQ(browser_testing::ReadText(root + "/lib/kick.wav").substr(0, 4), "RIFF");
    mFile held;
    // The expected bytes come from saving the same sample into memory. The position is then moved
    // back to the start, since writing leaves it at the end.
    ASSERT_EQ(piano->GetSample(2)->SaveToFile(held), 1);
    std::string bytes(static_cast<size_t>(held.GetSize()), '\0');
    held.Seek(0, 0);
    held.Read(bytes.data(), 1, static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(browser_testing::ReadText(root + "/lib/second.qdis"), bytes);
    // A drop inserts right after the entry at the row. Both went in behind Bass at row 2: first
    // kick.wav, then second.qdis between Bass and kick.wav.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Piano", "Bass", "second.qdis", "kick.wav"}));

    Select(form->sgPList, 2, 2);
    dialogs.PushChoice({AnsiString(root + "/lib/soft.qdip")});
    DropOnRow(form->sgPList, 1);
    shown = dialogs.Shown();
    // Shown keeps the requests of the whole test, so the profile's dialog is the third, at index
    // 2.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].fileName.str(), "soft.qdip");
    EXPECT_EQ(shown[2].filter.str(), "Profile file (*.qdip)|*.qdip");
    EXPECT_EQ(shown[2].defaultExt.str(), "qdip");
    dFile file;
    vInstr holder(&sampler);
    vInstr::vProf* profile = holder.GetOrCreateProfile(0, "x");
    ASSERT_EQ(file.Assign(AnsiString(root + "/lib/soft.qdip")), 0);
    EXPECT_TRUE(ReadProfileFile(*profile, file));
    EXPECT_EQ(std::string(profile->record.GetName().c_str()), "soft");
    EXPECT_EQ(Names()[1], "soft.qdip");
}

// The pointer's way: a press on a wave row with Ctrl held, a move onto an entry, the release.
TEST_F(ListDrag, CtrlAndTheLeftButtonDragAWaveOntoAnEntry) {
    // The wave list must be on the visible page, because the pointer events below go to the form
    // and reach a control by position.
    form->pcItems->SetActivePage(form->tsWavs);
    PumpWindowMessages();
    // Input is sent to the form's window, so a cell's centre is taken from the control to the
    // screen and from there into the form's coordinates.
    const auto inForm = [&](TControl* control, const TRect& cell) {
        return form->ScreenToClient(control->ClientToScreen({(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2}));
    };
    const TPoint from = inForm(form->sgWList, form->sgWList->CellRect(1, 1));
    const TPoint to = inForm(browser->sgOList, browser->sgOList->CellRect(1, 2));
    const auto drag = [&](bool ctrl) {
        if (ctrl) RecordKeyTransition(VK_CONTROL, true);
        headless_input::MouseDown(form->Handle(), from.X, from.Y);
        // A one-pixel step comes before the jump to the target, so the list sees the pointer move
        // while still over the pressed row.
        headless_input::MouseMove(form->Handle(), from.X + 1, from.Y + 1);
        headless_input::MouseMove(form->Handle(), to.X, to.Y);
        headless_input::MouseUp(form->Handle(), to.X, to.Y);
        if (ctrl) RecordKeyTransition(VK_CONTROL, false);
        PumpWindowMessages();
    };
    // The same movement without Ctrl must open no dialog. Running it first also shows that it
    // leaves nothing behind that disturbs the real drag.
    drag(false);
    EXPECT_TRUE(dialogs.Shown().empty());

    dialogs.PushChoice({AnsiString(root + "/lib/kick.qdis")});
    drag(true);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].fileName.str(), "kick.qdis");
    EXPECT_TRUE(fs::exists(root + "/lib/kick.qdis"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Piano", "Bass", "kick.qdis"}));
    EXPECT_FALSE(form->sgWList->Dragging());
    // the list no longer follows the pointer once the button is up
    const TGridRect before = form->sgWList->Selection();
    // Row 3 lies below the pressed row. Were the press still held by the list, this move would
    // stretch the selection down to it.
    const TPoint below = inForm(form->sgWList, form->sgWList->CellRect(1, 3));
    headless_input::MouseMove(form->Handle(), below.X, below.Y);
    EXPECT_EQ(form->sgWList->Selection().Bottom, before.Bottom);
}

// Each item file the editor writes beside an entry loads back through the browser's keys:
// Ctrl+Enter makes an instrument of it, the keypad's plus adds it to the shown instrument and
// its minus puts it over the current wave or profile.
TEST_F(ListDrag, EachItemFileSavedOnTheBrowserLoadsBackThroughItsKeys) {
    vSample* tone = piano->GetSample(2);
    tone->header.freqShift = 5.0f;  // a sample file keeps it, a WAVE file does not
    // The values 0.25 and 5 are exact in binary floating point, so the comparisons after loading
    // can ask for equality.
    piano->GetProfile(1)->record.glideSpeed = 0.25f;
    const auto save = [&](TVStringGrid* list, int row, const char* file) {
        Select(list, row, row);
        dialogs.PushChoice({AnsiString(root + "/lib/" + file)});
        // Each drop goes to row 1 and so pushes the earlier files further down, which is why the
        // files are later looked up by name and not by row.
        DropOnRow(list, 1);
    };
    save(form->sgIList, 1, "Piano-1.qdi");
    save(form->sgWList, 3, "tone.qdis");
    save(form->sgWList, 3, "tone.wav");
    save(form->sgPList, 2, "soft.qdip");
    // Two entries from the start plus the four files just saved.
    ASSERT_EQ(Names().size(), 6u);

    const auto press = [&](const char* file, WORD key, TShiftState shift) {
        const auto shown = std::find_if(browser->Shown.begin(), browser->Shown.end(),
                                        [&](vLibObjRec* entry) { return entry->name.str() == file; });
        ASSERT_NE(shown, browser->Shown.end()) << file;
        // The index in Shown starts at 0 and the grid's entries at row 1, below the header, hence
        // the added 1.
        browser->sgOList->SetRow(static_cast<int>(shown - browser->Shown.begin()) + 1);
        browser->sgOList->SetCol(1);
        Key(browser->sgOList, key, shift);
    };
    const auto expectTone = [&](vSample* sample, float freqShift) {
        // A failed assertion leaves the lambda here, before the null sample is read.
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(sample->GetLength(), 300);
        EXPECT_EQ(sample->header.freqShift, freqShift);
    };
    struct Case {
        const char* file;
        float freqShift;
    };
    // Program 4 follows the last one placed, 3. The loop fills 4 from tone.qdis and 5 from
    // tone.wav, which leaves 6 for Piano-1.qdi afterwards.
    int program = 4;
    for (const Case& c : {Case{"tone.qdis", 5.0f}, Case{"tone.wav", 0.0f}}) {
        SCOPED_TRACE(c.file);
        form->sgIList->SetRow(program + 1);
        press(c.file, VK_RETURN, ssCtrl);
        ASSERT_NE(At(0, program), nullptr) << "Ctrl+Enter";
        ASSERT_EQ(At(0, program)->samples.GetCount(), 1);
        expectTone(At(0, program)->GetSample(0), c.freqShift);
        ++program;

        // Ctrl+Enter worked on another program's row, so Piano is selected and shown again with
        // its wave page in front; plus and minus act on the shown instrument.
        form->sgIList->SetRow(1);
        form->ShowInstrument(0, true);
        form->pcItems->SetActivePage(form->tsWavs);
        const int count = piano->samples.GetCount();
        press(c.file, VK_ADD, 0);
        ASSERT_EQ(piano->samples.GetCount(), count + 1) << "plus";
        expectTone(piano->samples[count], c.freqShift);
        form->CurWave = 0;
        // Slot 0 is set to 0 first, so the 5 expected in the tone.qdis round can only have come
        // from the file that minus loaded over it.
        piano->GetSample(0)->header.freqShift = 0.0f;
        press(c.file, VK_SUBTRACT, 0);
        expectTone(piano->GetSample(0), c.freqShift);
    }

    form->sgIList->SetRow(program + 1);
    press("Piano-1.qdi", VK_RETURN, ssCtrl);
    ASSERT_NE(At(0, program), nullptr);
    EXPECT_EQ(std::string(At(0, program)->GetName().c_str()), "Piano");
    // Piano-1.qdi was saved before the plus key added waves to Piano, so it holds only the two
    // from slots 0 and 2.
    EXPECT_EQ(At(0, program)->samples.GetCount(), 2);

    form->sgIList->SetRow(1);
    form->ShowInstrument(0, true);
    form->pcItems->SetActivePage(form->tsProfs);
    press("soft.qdip", VK_ADD, 0);
    // Slot 1 holds "soft" already, so the added profile is looked for in slot 2. CurProf then
    // names slot 0 as the one that minus replaces.
    ASSERT_NE(piano->GetProfile(2), nullptr);
    EXPECT_EQ(piano->GetProfile(2)->record.glideSpeed, 0.25f);
    form->CurProf = 0;
    press("soft.qdip", VK_SUBTRACT, 0);
    EXPECT_EQ(piano->GetProfile(0)->record.glideSpeed, 0.25f);
}

}  // namespace

namespace {

// An instrument of a library folder whose wave data was not read yet is saved with it.
class FolderLibraryDrag : public editor_testing::FormTest {};

TEST_F(FolderLibraryDrag, AnInstrumentIsSavedWithWaveDataNotReadYet) {
    const fs::path folder = files.path() / "Lib" / "A.grp" / "00.i";
    fs::create_directories(folder);
    editor_testing::WriteWave((folder / "Tone.wav").string(), 700);
    // The library path is set and loaded before the form opens, so the form starts on an
    // instrument whose waves are still unread.
    std::snprintf(sampler.pathBlock.path, sizeof sampler.pathBlock.path, "%s", (files.path() / "Lib").c_str());
    sampler.LoadStartupPath();
    vInstr* instr = sampler.ownLibrary->GetInstr(0, 0);
    ASSERT_NE(instr, nullptr);
    // Without this condition the test would prove nothing, since a wave already in memory is saved
    // whether or not the drop reads it first.
    ASSERT_TRUE(instr->HasDelayedSamples());
    Open();
    form->Show();
    form->sbShowLoaderClick(nullptr);
    // No file is made for this entry; the drop needs only the folder its path names.
    const std::string entry = (files.path() / "Lib" / "Piano.wav").string();
    form->ObjLib->OpenList(AnsiString("<GRP name=\"S\">\nPiano*1 Kb*" + entry + "***1\n</GRP>\n"), false);
    PumpWindowMessages();
    form->sgIList->SetRow(1);
    form->sgIList->SetSelection(TGridRect{1, 1, 1, 1});
    const std::string saved = (files.path() / "Lib" / "copy.qdi").string();
    dialogs.PushChoice({AnsiString(saved)});
    const TRect cell = form->ObjLib->sgOList->CellRect(1, 1);
    form->ObjLibDragDrop(form->ObjLib->sgOList, form->sgIList, cell.Left + 5, (cell.Top + cell.Bottom) / 2);

    dFile file;
    vInstr back(&sampler);
    ASSERT_EQ(file.Assign(AnsiString(saved)), 0);
    ASSERT_EQ(back.LoadFromFile(file), 1);
    ASSERT_EQ(back.samples.GetCount(), 1);
    // The length must equal the 700 given to WriteWave, read back from the saved copy and not from
    // the library folder.
    EXPECT_EQ(back.samples[0]->GetLength(), 700);
}

}  // namespace
