// The list browser's entries in the main form: the preview at idle and the audition that plays
// it, bank references read through the converter, the entry keys, and opening a bank as a list.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "editor/form_fixture.h"
#include "controls/charts/chart_ext.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "editor/item_files/profile_files.h"
#include "editor/object_library/object_library_form.h"
#include "platform/vcl/forms/dialogs_folder.h"
#include "storage/files/dfile.h"

namespace {

using converter_testing::MakeInstrument;
using converter_testing::MakeSample;

// Virtual-key codes; 107 and 109 are the plus and minus of the number pad, not those of the main
// keys.
constexpr WORD kEnter = 13, kPadPlus = 107, kPadMinus = 109;

// Opens the form with "Piano" at bank 0, program 0, holding one wave, and a converter whose bank 0
// lists "Choir" at program 3. The bank file holds just a short wave: what a reference to it loads
// comes from the converter's module. Tests show a list, press keys on its entries and look at the
// instrument, the preview or the browser's row.
class LibraryEntries : public editor_testing::FormTest {
protected:
    LibraryEntries() {
        bank = files.file("set.sf2");
        editor_testing::WriteWave(bank, 10);
        converter.module.samples = {MakeSample("s", 100)};
        converter.module.instruments.push_back(MakeInstrument("Choir", 0, 3));
        converter_testing::Link(converter.module);
        converter.banks = {{0, {{3, "Choir", "x"}}}};
        Place(0, 0, "Piano", 1);
        Open();
    }

    // One group of entries with these paths, the first entry selected.
    void Show(const std::vector<std::string>& paths) {
        std::string text = "<GRP name=\"g\">\n";
        // Asterisks part the fields, name, info and path first: the first path p gives
        // "e0*i*p***1".
        for (size_t i = 0; i < paths.size(); ++i) text += "e" + std::to_string(i) + "*i*" + paths[i] + "***1\n";
        text += "</GRP>\n";
        form->ObjLib->OpenList(AnsiString(text), false);
        // Groups count from row 0 but entries from row 1, so BrowserRow() is 1 on the first entry
        // and 2 on the second.
        form->ObjLib->SelectRows(0, 1);
    }
    vObjGroup* Group() const { return form->ObjLib->Lib.Current; }
    vLibObjRec* Entry(int i) const { return Group()->At(i); }
    vInstr& Preview() { return *sampler.previewInstr; }
    void Preview(int i) {
        // Selecting an entry does not fill the preview by itself; the idle call after it does the
        // loading.
        form->ObjLibItemSelected(form->ObjLib, Group(), Entry(i), nullptr);
        form->EditorIdle();
    }
    void Press(int i, WORD key, int shift = 0, int down = 1) {
        // The handler takes the key by reference and sets it to 0 when it has used it. lastKey
        // keeps what came back, so a test can tell a consumed key from one left for the grid.
        form->ObjLibKeyCommand(form->ObjLib, Group(), Entry(i), shift, key, down);
        lastKey = key;
    }
    int BrowserRow() const { return form->ObjLib->sgOList->Row(); }
    std::string WriteProfile(const char* name) {
        const std::string path = files.file(name);
        // The scratch instrument is there to own the profile while it is written; 0.5 is the glide
        // speed the tests look for once the profile has been loaded elsewhere.
        vInstr scratch(&sampler);
        vInstr::vProf* profile = scratch.GetOrCreateProfile(0, "set");
        profile->record.glideSpeed = 0.5f;
        dFile file;
        file.Assign(AnsiString(path));
        WriteProfileFile(*profile, file);
        // Closed before the path is handed out, so that a load finds the whole profile on disk.
        file.Close();
        return path;
    }

    std::string bank;
    WORD lastKey = 0;
};

TEST_F(LibraryEntries, PreviewsEachKindOfEntryAtIdle) {
    const std::string wave = files.file("long.wav"), missing = files.file("gone.wav");
    editor_testing::WriteWave(wave, 300000, 1);
    Place(0, 1, "Saved", 2);
    const std::string qdi = files.file("saved.qdi");
    {
        dFile file;
        file.Assign(AnsiString(qdi));
        ASSERT_EQ(At(0, 1)->SaveToFile(file, true), 1);
    }
    // In order: a wave, a program the bank has, a program it lacks, a bank file that was not
    // written and has another extension, a saved instrument of two waves, and a missing wave.
    Show({wave, bank + ",0,3", bank + ",0,9", files.file("set.xyz") + ",0,3", qdi, missing});
    struct Case {
        int entry;
        bool loaded;
        int samples;
    } cases[] = {{0, true, 1}, {1, true, 1}, {2, false, 0}, {3, false, 0}, {4, true, 2}, {5, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Without this the failing cases would pass on a preview that was empty anyway.
        Preview(0);  // something loaded before
        Preview(c.entry);
        EXPECT_EQ(form->PreviewLoaded, c.loaded);
        EXPECT_EQ(Preview().samples.GetCount(), c.samples) << "a failed preview leaves it empty";
        EXPECT_FALSE(sampler.previewLoading.load());
    }
    Preview(0);
    // 0x40000 is 262144, so the last 37856 of the 300000 frames written are left out.
    EXPECT_EQ(Preview().GetSample(0)->GetLength(), 0x40000) << "a long wave is previewed in part";
    Preview(1);
    EXPECT_EQ(std::string(Preview().GetName().c_str()), "Choir");
    // The end of the path, ",0,3", reached the converter as bank 0 and program 3.
    EXPECT_EQ(converter.selected.back(), (std::pair<int32_t, int32_t>{0, 3}));
}

// The browser's row comes onto no entry, by a click on an empty group or by a filter that
// hides every entry: the preview is emptied and the audition plays the instrument again.
TEST_F(LibraryEntries, ThePreviewClearsWhenTheRowShowsNoEntry) {
    const std::string wave = files.file("a.wav");
    editor_testing::WriteWave(wave, 100);
    TfrmObjLib* browser = form->ObjLib;
    // The first road goes to the group at row 1, which has no entries; the second sets a name
    // filter that the entry "e" does not match.
    const std::function<void()> roads[] = {
        [&] {
            browser->sgGList->SetRow(1);
            browser->sgGList->OnClick(browser->sgGList);
        },
        [&] {
            browser->sbFiltFind->SetDown(true);
            browser->sbFiltFind2Click(nullptr);
            browser->edNameFilter->SetText("zzz*");
        }};
    for (size_t road = 0; road < std::size(roads); ++road) {
        SCOPED_TRACE(road);
        // Opened anew for each road, so that both start from a loaded preview and the emptying can
        // be seen.
        browser->OpenList(AnsiString("<GRP name=\"g\">\ne*i*" + wave + "***1\n</GRP>\n<GRP name=\"none\">\n</GRP>\n"), false);
        browser->SelectRows(0, 1);
        form->EditorIdle();
        ASSERT_TRUE(form->PreviewLoaded);
        ASSERT_EQ(Preview().samples.GetCount(), 1);
        roads[road]();
        form->EditorIdle();
        EXPECT_FALSE(form->PreviewLoaded);
        EXPECT_EQ(Preview().samples.GetCount(), 0);
    }
}

TEST_F(LibraryEntries, BankReferencesNeedTheConverterToListTheirExtension) {
    vInstr target(&sampler);
    // The arguments stand for the path "set.sf2,0,3" taken apart: the bank number still as text,
    // the program as a number.
    EXPECT_TRUE(form->LoadLibraryItem(AnsiString(bank), "0", &target, 3));
    EXPECT_EQ(target.samples.GetCount(), 1);
    converter.libraryExtensions = "it,xm";
    EXPECT_FALSE(form->LoadLibraryItem(AnsiString(bank), "0", &target, 3));
    EXPECT_EQ(target.samples.GetCount(), 0) << "the target is emptied first";
    // With sf2 listed again, the refusal can come just from "x", which is no bank number. The last
    // call has a good number again and fails because the converter does not open the file.
    converter.libraryExtensions = "sf2";
    EXPECT_FALSE(form->LoadLibraryItem(AnsiString(bank), "x", &target, 3));
    converter.openAnswer = conv::kFailure;
    EXPECT_FALSE(form->LoadLibraryItem(AnsiString(bank), "0", &target, 3));
}

// The audition plays the preview (zone selector 255) only while the browser's grid has the focus.
TEST_F(LibraryEntries, AuditionPlaysThePreviewWhileTheBrowserHasTheFocus) {
    const std::string wave = files.file("a.wav");
    editor_testing::WriteWave(wave, 100);
    Show({wave});
    form->Show();
    // This button toggles the browser: the click here shows it, the one at the end hides it.
    form->sbShowLoaderClick(nullptr);
    Preview(0);
    form->ObjLib->sgOList->SetFocus();
    EXPECT_TRUE(form->IsPreviewFocused());
    auto selector = [&] {
        // Count and write position go back to 0 so that the next note is put in slot 0, where it
        // is read. Byte 10 lies within the event's deltaFrames (bytes 8 to 11), and the zone
        // selector is carried there.
        sampler.editorQueueCount = 0;
        sampler.editorQueueWrite = 0;
        form->AuditionNoteOn(-60, 100);
        uint8_t bytes[sizeof(VstMidiEvent)];
        std::memcpy(bytes, &sampler.editorQueue[0], sizeof bytes);
        return bytes[10];
    };
    EXPECT_EQ(selector(), 255);
    form->sgIList->SetFocus();
    EXPECT_FALSE(form->IsPreviewFocused());
    EXPECT_NE(selector(), 255);
    // The focus returns to the grid first, so that the last check turns on the browser being
    // hidden and not on the instrument list having the focus.
    form->ObjLib->sgOList->SetFocus();
    form->sbShowLoaderClick(nullptr);
    EXPECT_FALSE(form->IsPreviewFocused()) << "hidden";
}

TEST_F(LibraryEntries, CtrlEnterAddsTheEntryAsAnInstrumentAndMovesOn) {
    const std::string wave = files.file("Harp.wav");
    editor_testing::WriteWave(wave, 100);
    // The same wave twice, so that there is a second entry to move on to.
    Show({wave, wave});
    // Row 3 is program 2, as row 0 is the heading. The new instrument takes its name from the
    // file, without the extension.
    form->sgIList->SetRow(3);
    Press(0, kEnter, 4);
    ASSERT_NE(At(0, 2), nullptr);
    EXPECT_EQ(std::string(At(0, 2)->GetName().c_str()), "Harp");
    EXPECT_EQ(BrowserRow(), 2);
}

// An entry that loads nothing leaves the instrument as it was, and not marked as changed.
TEST_F(LibraryEntries, EntriesThatLoadNothingLeaveTheInstrumentUnmarked) {
    const std::string profile = WriteProfile("p.qdip"), missing = files.file("gone.wav");
    Show({profile, missing});
    form->sgIList->SetRow(1);
    form->ShowInstrument(0, true);
    form->CurWave = 0;
    vInstr* piano = At(0, 0);
    // Cleared after the instrument is shown, so that a mark found later comes from the key
    // presses.
    piano->bodyModified = piano->wavesModified = 0;
    // A profile cannot become an instrument, a missing file cannot either, and a missing file
    // cannot replace the current wave. Each press aims at Piano's own row or wave, where a
    // careless load would do damage.
    const struct {
        int entry;
        WORD key;
        int shift;
    } presses[] = {{0, kEnter, 4}, {1, kEnter, 4}, {1, kPadMinus, 0}};
    for (const auto& press : presses) {
        // Entry and key in one number: 1109 is entry 1 with minus, 13 is entry 0 with Enter.
        SCOPED_TRACE(press.entry * 1000 + press.key);
        Press(press.entry, press.key, press.shift);
        EXPECT_EQ(At(0, 0), piano);
        EXPECT_EQ(piano->samples.GetCount(), 1);
        EXPECT_EQ(piano->bodyModified, 0);
        EXPECT_EQ(piano->wavesModified, 0);
    }
}

TEST_F(LibraryEntries, PlusAddsAWaveOrProfileToTheCurrentInstrument) {
    const std::string wave = files.file("w.wav");
    editor_testing::WriteWave(wave, 100);
    const std::string profile = WriteProfile("p.qdip");
    Show({wave, profile, wave});
    form->sgIList->SetRow(1);
    form->ShowInstrument(0, true);
    vInstr* piano = At(0, 0);
    // Piano has its one wave in slot 0, so the new one goes to slot 1, which is row 2 of the wave
    // list.
    Press(0, kPadPlus);
    EXPECT_EQ(lastKey, 0) << "consumed";
    ASSERT_EQ(piano->samples.GetCount(), 2);
    EXPECT_EQ(piano->GetSample(1)->GetLength(), 100);
    EXPECT_EQ(form->sgWList->Row(), 2);
    EXPECT_EQ(BrowserRow(), 2);

    // On another page the first plus just turns to the profiles and adds nothing; the second one
    // adds.
    Press(1, kPadPlus);
    EXPECT_EQ(form->pcItems->ActivePage(), form->tsProfs) << "the profile page first";
    EXPECT_EQ(piano->GetProfile(1), nullptr);
    Press(1, kPadPlus);
    ASSERT_NE(piano->GetProfile(1), nullptr);
    EXPECT_EQ(piano->GetProfile(1)->record.glideSpeed, 0.5f);
    EXPECT_EQ(form->sgPList->Row(), 2);
    // The curve and wave charts held their repaints only while the command ran.
    for (TfrmCurveEd* editor : {form->CurveEd, form->WaveEd}) {
        HWND chart = editor->chCurves->Handle();
        // With the update region emptied first, a region found after Repaint must come from it. A
        // chart still holding its repaints would leave none.
        ValidateRect(chart, nullptr);
        editor->chCurves->Repaint();
        EXPECT_TRUE(GetUpdateRect(chart, nullptr, FALSE));
    }
}

// With "Auto load instrument to editor" off the arrow key moves the list to another bank and
// leaves the instrument shown: plus and minus act on that one, whose lists the user sees,
// and never on the instrument of the new bank's row.
TEST_F(LibraryEntries, PlusAndMinusActOnTheShownInstrumentAfterABankSwitch) {
    const std::string wave = files.file("w.wav");
    editor_testing::WriteWave(wave, 100);
    Show({wave, wave});
    vInstr* piano = At(0, 0);
    // Kept to tell an added wave from one put over slot 0, which would leave another sample there.
    vSample* kept = piano->GetSample(0);
    // An instrument without waves at the same program of bank 1: after the switch the list's row
    // stands on it, so a wave added to the wrong instrument shows in its count.
    vInstr* other = Place(1, 0, "Other", 0);
    form->sgIList->SetRow(1);
    form->ShowInstrument(0, true);
    form->cbAutoloadToEditor->SetChecked(false);
    Key(form->sgIList, 39);  // Right
    ASSERT_EQ(form->cbBankSel->ItemIndex(), 1);
    ASSERT_EQ(form->GetShownInstr(), piano);

    Press(0, kPadPlus);
    ASSERT_EQ(piano->samples.GetCount(), 2) << "added, not put over the first wave";
    EXPECT_EQ(piano->GetSample(0), kept);
    EXPECT_EQ(piano->GetSample(1)->GetLength(), 100);
    EXPECT_EQ(other->samples.GetCount(), 0);
    EXPECT_EQ(form->sgWList->Row(), 2);

    // Adding moved the wave list on to the new wave, so slot 0 is made current again before minus
    // replaces it.
    form->CurWave = 0;
    Press(1, kPadMinus);
    EXPECT_EQ(piano->GetSample(0)->GetLength(), 100);
    EXPECT_EQ(other->samples.GetCount(), 0);
    EXPECT_EQ(piano->wavesModified, 1);
}

TEST_F(LibraryEntries, AddAndReplaceCommandsAreOnTheEntryMenu) {
    TfrmObjLib* browser = form->ObjLib;
    for (TMenuItem* item : {browser->miAddAsInstrument, browser->miAddAsAample, browser->miReplaceCurrentSample}) {
        SCOPED_TRACE(item->Caption.c_str());
        EXPECT_TRUE(item->Visible);
        EXPECT_EQ(item->Parent(), browser->popmOnObjs->Items());
    }
    const std::string wave = files.file("Harp.wav");
    editor_testing::WriteWave(wave, 100);
    Show({wave});
    form->sgIList->SetRow(1);
    form->ShowInstrument(0, true);
    // Goes through the menu item itself, with no entry passed in: the command has to find the
    // selected entry and the shown instrument, as plus does.
    browser->miAddAsAample->Click();
    ASSERT_EQ(At(0, 0)->samples.GetCount(), 2);
    EXPECT_EQ(At(0, 0)->GetSample(1)->GetLength(), 100);
}

TEST_F(LibraryEntries, PlusWithEveryWaveSlotTakenAddsNothingButMovesOn) {
    // 128 waves take every slot. Plus then leaves the count alone but still steps to the next
    // entry, so holding the key down does not stick.
    Place(0, 1, "Full", 128);
    const std::string wave = files.file("w.wav");
    editor_testing::WriteWave(wave, 100);
    Show({wave, wave});
    form->sgIList->SetRow(2);
    form->ShowInstrument(1, true);
    Press(0, kPadPlus);
    EXPECT_EQ(At(0, 1)->samples.GetCount(), 128);
    EXPECT_EQ(BrowserRow(), 2);
}

TEST_F(LibraryEntries, MinusReplacesTheCurrentWaveOrProfile) {
    const std::string wave = files.file("w.wav");
    editor_testing::WriteWave(wave, 321);
    const std::string profile = WriteProfile("p.qdip");
    Show({wave, profile});
    form->sgIList->SetRow(1);
    form->ShowInstrument(0, true);
    // Minus writes to the current wave or the current profile, depending on the kind of entry, so
    // both are set to slot 0.
    form->CurWave = 0;
    form->CurProf = 0;
    Press(0, kPadMinus);
    EXPECT_EQ(lastKey, 0);
    EXPECT_EQ(At(0, 0)->GetSample(0)->GetLength(), 321);
    // Unlike plus, minus needs one press for a profile, whichever page is open before it.
    Press(1, kPadMinus);
    EXPECT_EQ(At(0, 0)->GetProfile(0)->record.glideSpeed, 0.5f);
    EXPECT_EQ(BrowserRow(), 1) << "minus stays on its entry";
}

TEST_F(LibraryEntries, ReleasesAndArrowKeysAreIgnored) {
    const std::string wave = files.file("w.wav");
    editor_testing::WriteWave(wave, 100);
    Show({wave, wave});
    form->sgIList->SetRow(1);
    form->ShowInstrument(0, true);
    // The last argument, 0, makes this the key's release. The key must come back unchanged and add
    // nothing, or one stroke would add the wave twice.
    Press(0, kPadPlus, 0, 0);
    EXPECT_EQ(lastKey, kPadPlus);
    // Up and down; they come back unchanged so that the grid can move its row with them.
    for (WORD arrow : {WORD(38), WORD(40)}) {
        Press(0, arrow);
        EXPECT_EQ(lastKey, arrow);
    }
    EXPECT_EQ(At(0, 0)->samples.GetCount(), 1);
    EXPECT_EQ(BrowserRow(), 1);
}

// "Add folder to group" offers every kind of item file the editor saves, and nothing else.
TEST_F(LibraryEntries, AddFolderListsEveryItemFileTheEditorSaves) {
    const std::filesystem::path kit = std::filesystem::path(files.path()) / "kit";
    std::filesystem::create_directories(kit);
    // Each file holds a bare "x", so what is listed depends on the extension and not on readable
    // contents.
    for (const char* name : {"a.wav", "b.qdi", "c.qdis", "d.qdip", "notes.txt"}) std::ofstream(kit / name) << "x";
    // An empty group, which the folder's files are added to.
    Show({});
    FolderBrowserScript folders;
    folders.PushChoice(kit.string());
    form->ObjLib->miAddFolderRecursiveClick(nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < Group()->Count(); ++i) names.push_back(Entry(i)->name.str());
    // Folders are read in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.wav", "b.qdi", "c.qdis", "d.qdip"}));
}

TEST_F(LibraryEntries, OpenedBankIsListedAndLeftInTheHub) {
    dialogs.PushChoice({bank.c_str()});
    form->ObjLib->miOpenBankClick(nullptr);
    ASSERT_EQ(form->ObjLib->Lib.Groups.count, 1);
    // The converter's bank 0 is shown as "Bank1", while the entry's path keeps the 0 that a load
    // passes back.
    EXPECT_EQ(form->ObjLib->Lib.Groups[0]->name.str(), "Bank1");
    ASSERT_EQ(form->ObjLib->Lib.Groups[0]->Count(), 1);
    EXPECT_EQ(std::string(form->ObjLib->Lib.Groups[0]->At(0)->Path.c_str()), bank + ",0,3");
    const std::string shared = GetLibJoiner()->SharedListText().c_str();
    EXPECT_EQ(shared, form->ObjLib->Lib.SaveToText().c_str());
    // The shared text is held by the joiner and not by the form, so it is emptied here rather than
    // left for a later test to find.
    GetLibJoiner()->SetSharedListText("");
}

}  // namespace
