#include "editor/form_fixture.h"
#include "editor/form_point.h"
#include "editor/lists/list_texts.h"
#include "engine/host_interface/frm_dummy.h"
#include "engine/library/lib_joiner.h"
#include "platform/vcl/forms/menus.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/input/user_input.h"
#include "platform/x11/x11_keys.h"

#include <X11/keysym.h>

#include <filesystem>
#include <functional>

namespace {

using editor_testing::FormTest;

TEST(InstrumentRowLabels, LettersNameTheBankHalvesAndNumbersOtherwise) {
    struct Case {
        int bank, n;
        bool letters;
        const char* label;
    } cases[] = {{0, 0, true, "a00"},  {0, 63, true, "a63"},  {0, 64, true, "b00"},   {1, 5, true, "c05"},
                 {1, 127, true, "d63"}, {12, 0, true, "y00"}, {12, 127, true, "z63"}, {12, 127, false, "127"},
                 {0, 7, false, "7"}};
    for (const Case& c : cases) EXPECT_EQ(std::string(InstrumentRowLabel(c.bank, c.n, c.letters).c_str()), c.label);
}

class InstrumentList : public FormTest {
protected:
    InstrumentList() {
        Place(0, 0, "Piano", 2);
        Place(0, 2, "Organ", 1);
        Place(0, 5, "");  // shown with its default name
        Place(1, 0, "Bass", 3);
        Place(12, 127, "Last");
        Open();
    }
};

TEST_F(InstrumentList, NamesAndRowStatesFollowTheLibraryAndItsGaps) {
    EXPECT_EQ(Cell(form->sgIList, 1, 1), "Piano");
    EXPECT_EQ(Cell(form->sgIList, 1, 2), "");
    EXPECT_EQ(Cell(form->sgIList, 1, 3), "Organ");
    EXPECT_EQ(form->sgIList->GetRowState(1), 1);
    EXPECT_EQ(form->sgIList->GetRowState(3), 0);
    EXPECT_EQ(Cell(form->sgWList, 1, 1), "w0");
    EXPECT_EQ(Cell(form->sgWList, 1, 3), "");
    EXPECT_EQ(Cell(form->sgPList, 1, 1), "main");
    EXPECT_EQ(form->sgPList->GetRowState(1), 2);

    // Showing an unnamed instrument names it without marking it changed.
    form->ShowInstrument(5, false);
    EXPECT_EQ(std::string(At(0, 5)->GetName().c_str()), "Instr5");
    EXPECT_EQ(At(0, 5)->bodyModified, 0);
    EXPECT_EQ(form->sgIList->GetRowState(6), 1);
    EXPECT_EQ(form->sgIList->GetRowState(1), 0);

    // A bank the library does not hold lists 128 empty names.
    form->cbBankSel->SetItemIndex(7);
    form->cbBankSelChange(nullptr);
    for (int r = 1; r <= 128; ++r) ASSERT_EQ(Cell(form->sgIList, 1, r), "") << r;
}

TEST_F(InstrumentList, LettersLabelTheBankAndGoToOpensItsHalf) {
    form->cbUseLetters->SetChecked(true);
    EXPECT_TRUE(form->miGotoLetter->Visible);
    EXPECT_EQ(Cell(form->sgIList, 0, 1), "a00");
    EXPECT_EQ(Cell(form->sgIList, 0, 65), "b00");
    ASSERT_EQ(form->miGotoLetter->Count(), 26);
    TMenuItem* z = form->miGotoLetter->Items(25);
    z->Caption = "&Z";
    form->GotoLetterClick(z);
    EXPECT_EQ(form->CurBank, 12);
    EXPECT_EQ(form->CurInstr, 64);
    EXPECT_EQ(form->sgIList->Row(), 65);
    EXPECT_EQ(Cell(form->sgIList, 0, 1), "y00");
    EXPECT_EQ(Cell(form->sgIList, 0, 128), "z63");
    EXPECT_EQ(Cell(form->sgIList, 1, 128), "Last");
    form->cbUseLetters->SetChecked(false);
    EXPECT_EQ(Cell(form->sgIList, 0, 128), "127");
    EXPECT_FALSE(form->miGotoLetter->Visible);
}

// Without auto load a bank switch changes the labels and names only: the wave list keeps
// the previous instrument, and deleting a wave deletes it there, not in the instrument of
// the same row of the new bank.
TEST_F(InstrumentList, BankKeysWithoutAutoLoadKeepTheShownInstrumentForWaveCommands) {
    form->cbAutoloadToEditor->SetChecked(false);
    Key(form->sgIList, VK_RIGHT);
    EXPECT_EQ(form->CurBank, 1);
    EXPECT_EQ(Cell(form->sgIList, 1, 1), "Bass");
    EXPECT_EQ(form->GetCurrentInstr(), At(1, 0));
    EXPECT_EQ(form->GetShownInstr(), At(0, 0));
    EXPECT_EQ(Cell(form->sgWList, 1, 2), "w1");
    EXPECT_EQ(Cell(form->sgWList, 1, 3), "");

    form->CurWave = 0;
    form->miDelWaveClick(nullptr);
    EXPECT_EQ(At(1, 0)->samples.GetCount(), 3) << "the unseen instrument keeps its waves";
    EXPECT_EQ(At(0, 0)->samples.GetCount(), 1);
    EXPECT_EQ(Cell(form->sgWList, 1, 1), "");
    EXPECT_EQ(Cell(form->sgWList, 1, 2), "w1");

    form->cbAutoloadToEditor->SetChecked(true);
    Key(form->sgIList, VK_LEFT);
    Key(form->sgIList, VK_RIGHT);
    EXPECT_EQ(form->GetShownInstr(), At(1, 0));
    EXPECT_EQ(Cell(form->sgWList, 1, 3), "w2");
    Key(form->sgIList, VK_LEFT);
    Key(form->sgIList, VK_LEFT);
    EXPECT_EQ(form->CurBank, 0) << "no bank below 0";
}

// A row chosen in the list shows its instrument (auto load is on) and becomes the engine's
// selected one.
TEST_F(InstrumentList, ARowChosenIsShownAndTold) {
    ASSERT_NE(sampler.dummyForm, nullptr);
    RowChanged(form->sgIList, 3);
    EXPECT_EQ(form->CurInstr, 2);
    EXPECT_EQ(form->GetShownInstr(), At(0, 2));
    EXPECT_EQ(sampler.bankHeader.selectedInstrument, 2);
    EXPECT_EQ(sampler.bankHeader.selectedBank, 0);
    EXPECT_EQ(sampler.dummyForm->syncRecord.command, 1);
}

TEST_F(InstrumentList, SelectingWithNegativeArgumentsTakesTheRememberedPlace) {
    sampler.bankHeader.selectedInstrument = 0;
    sampler.bankHeader.selectedBank = 1;
    form->SelectInstrument(-1, 5);
    EXPECT_EQ(form->cbBankSel->ItemIndex(), 1);
    EXPECT_EQ(form->CurInstr, 0);
    EXPECT_EQ(Cell(form->sgIList, 1, 1), "Bass");
    form->SelectInstrument(128, 0);
    EXPECT_EQ(form->CurInstr, 0) << "a row beyond the list changes nothing";
}

// A name typed into the cell renames the row's instrument as it changes, cut to the 32 bytes of
// its field; the cell shows what is kept once the edit ends. An emptied cell renames nothing, and
// left so it shows the name it had again.
TEST_F(InstrumentList, ANameIsCutTo32BytesAndAnEmptiedCellKeepsTheName) {
    form->Core->Updating = 0;
    vInstr* piano = At(0, 0);
    piano->bodyModified = 0;
    const std::string forty(40, 'n');
    form->sgIList->SetRow(1);
    Key(form->sgIList, VK_F2);
    ASSERT_TRUE(form->sgIList->EditorMode());
    form->sgIList->InplaceEditor()->SetText(forty.c_str());
    EXPECT_EQ(std::string(piano->header.name, 32), std::string(32, 'n'));
    EXPECT_EQ(piano->bodyModified, 1) << "a new name is a change to keep";
    Key(form->sgIList, VK_RETURN);
    EXPECT_EQ(Cell(form->sgIList, 1, 1), std::string(32, 'n'));

    Key(form->sgIList, VK_F2);
    form->sgIList->InplaceEditor()->SetText("");
    EXPECT_EQ(std::string(piano->GetName().c_str()), std::string(32, 'n')) << "no Untitled while the cell is empty";
    Key(form->sgIList, VK_RETURN);
    EXPECT_EQ(std::string(piano->GetName().c_str()), std::string(32, 'n'));
    EXPECT_EQ(Cell(form->sgIList, 1, 1), std::string(32, 'n'));
}

// Characters of a name typed into a list's editor that the library's code page has not are left
// out and said once, when the edit ends, all of them, naming what the item is now called: no box
// comes while the user types on. A letter the code page holds says nothing.
TEST_F(InstrumentList, ATypedNameSaysWhatTheLibrarysCodePageCannotHoldWhenItsEditEnds) {
    form->ShowInstrument(0, true);
    vInstr* piano = At(0, 0);
    const struct {
        TVStringGrid* grid;
        std::function<void()> open;  // the list's menu command
        std::function<std::string()> name;
        const char* item;
    } lists[] = {
        {form->sgIList, [&] { form->miEditINameClick(nullptr); }, [&] { return std::string(piano->GetName().c_str()); },
         "instrument"},
        {form->sgWList, [&] { form->miEditWNameClick(nullptr); },
         [&] { return std::string(piano->GetSample(0)->GetName().c_str()); }, "wave"},
        {form->sgPList, [&] { form->miEditProfNameClick(nullptr); },
         [&] { return std::string(piano->GetProfile(0)->record.GetName().c_str()); }, "profile"},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.grid->Name().c_str());
        list.grid->SetRow(1);
        list.open();
        ASSERT_TRUE(list.grid->EditorMode());
        const std::string renamed = list.name() + "x\xE6";
        // As the X server's key presses reach the name's editor.
        const auto type = [&](unsigned long keysym, const char* utf8) {
            for (const char c : MessagesOfKeyPress(keysym, keysym, utf8, 0).text)
                SendMessageA(list.grid->InplaceEditor()->Handle(), WM_CHAR, static_cast<unsigned char>(c), 0);
        };
        const size_t shown = boxes.Shown().size();
        type(XK_udiaeresis, "\xC3\xBC");
        type(XK_x, "x");
        type(XK_Cyrillic_zhe, "\xD0\xB6");
        type(XK_ntilde, "\xC3\xB1");
        type(XK_iacute, "\xC3\xAD");
        form->EditorIdle();
        EXPECT_EQ(boxes.Shown().size(), shown) << "nothing said while the name is typed";
        EXPECT_EQ(list.name(), renamed);
        Key(list.grid, VK_RETURN);
        EXPECT_FALSE(list.grid->EditorMode());
        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        EXPECT_EQ(boxes.Shown()[shown].text,
                  "3 typed characters are not in the library's code page (Windows-1251): they were left out. The " +
                      std::string(list.item) + " is now named \"" + renamed + "\".");
        EXPECT_EQ(list.name(), renamed);
        EXPECT_EQ(Cell(list.grid, 1, 1), renamed);
        list.open();
        type(XK_y, "y");
        Key(list.grid, VK_RETURN);
        EXPECT_EQ(boxes.Shown().size(), shown + 1) << "a name that lost nothing says nothing";
    }
}

// F2 opens the cell for one edit; Enter on an emptied cell gives the default name of its row.
TEST_F(InstrumentList, EnterOnAnEmptiedCellGivesTheDefaultNamesOfTheLists) {
    form->CurInstr = 3;
    Place(0, 3, "x");
    form->FillInstrNames();
    form->sgIList->SetRow(4);
    Key(form->sgIList, VK_F2);
    ASSERT_TRUE(form->sgIList->EditorMode());
    EXPECT_EQ(std::string(form->EditText.c_str()), "x");
    form->EditText = "";
    form->sgIList->InplaceEditor()->SetText("");
    Key(form->sgIList, VK_RETURN);
    EXPECT_EQ(std::string(At(0, 3)->GetName().c_str()), "ins3");
    EXPECT_EQ(Cell(form->sgIList, 1, 4), "ins3");
    EXPECT_FALSE(form->sgIList->Options() & goEditing) << "editing is on for one opening only";

    vInstr* piano = At(0, 0);
    form->ShowInstrument(0, true);
    form->sgWList->SetRow(2);
    form->CurWave = 1;
    form->miEditWNameClick(nullptr);
    form->EditText = "";
    form->sgWList->InplaceEditor()->SetText("");
    Key(form->sgWList, VK_RETURN);
    EXPECT_EQ(std::string(piano->GetSample(1)->GetName().c_str()), "sample1");
    EXPECT_TRUE(form->NeedZoneLabels);

    form->sgPList->SetRow(5);
    form->miCreateProfClick(nullptr);
    EXPECT_EQ(std::string(piano->GetProfile(4)->record.GetName().c_str()), "set4");
    EXPECT_EQ(Cell(form->sgPList, 1, 5), "set4");
    form->miEditProfNameClick(nullptr);
    form->EditText = "";
    form->sgPList->InplaceEditor()->SetText("");
    Key(form->sgPList, VK_RETURN);
    EXPECT_EQ(std::string(piano->GetProfile(4)->record.GetName().c_str()), "pr4");
    form->miEditProfNameClick(nullptr);
    form->sgPList->InplaceEditor()->SetText("twelve chars");
    Key(form->sgPList, VK_RETURN);
    EXPECT_EQ(std::string(piano->GetProfile(4)->record.GetName().c_str()), "twelve c");
    EXPECT_EQ(Cell(form->sgPList, 1, 5), "twelve c") << "the cell shows the name kept";
    form->miDelProfClick(nullptr);
    EXPECT_EQ(piano->GetProfile(4), nullptr);
    form->CurProf = 0;
    form->miDelProfClick(nullptr);
    EXPECT_NE(piano->GetProfile(0), nullptr) << "profile 0 stays";
}

// A command that lists other rows under an open name editor ("Go to" another bank) ends the edit
// with the name typed so far: the instrument now at the edited row keeps its name.
TEST_F(InstrumentList, AnEditOpenedOnOneInstrumentNeverRenamesAnotherListedInItsRow) {
    form->sgIList->SetRow(1);
    Key(form->sgIList, VK_F2);
    ASSERT_TRUE(form->sgIList->EditorMode());
    SendMessageA(form->sgIList->InplaceEditor()->Handle(), WM_CHAR, 'Z', 0);
    TMenuItem* bank1 = form->miGotoLetter->Items(2);  // "C": bank 1, its first half
    form->GotoLetterClick(bank1);
    EXPECT_FALSE(form->sgIList->EditorMode());
    EXPECT_EQ(std::string(At(0, 0)->GetName().c_str()), "PianoZ");
    EXPECT_EQ(std::string(At(1, 0)->GetName().c_str()), "Bass");
    EXPECT_EQ(Cell(form->sgIList, 1, 1), "Bass");
}

// The host's refresh of the lists (after any instance's library switch) while a name is typed:
// the edited row still lists the item the edit opened on, so the typing goes on into it.
TEST_F(InstrumentList, ARefreshListingTheSameItemsLeavesTheNameBeingTyped) {
    form->ShowInstrument(0, true);
    const struct {
        const char* list;
        TVStringGrid* grid;
        std::function<std::string()> name;
    } lists[] = {
        {"instruments", form->sgIList, [this] { return std::string(At(0, 0)->GetName().c_str()); }},
        {"waves", form->sgWList, [this] { return std::string(At(0, 0)->GetSample(0)->GetName().c_str()); }},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.list);
        l.grid->SetRow(1);
        const std::string before = l.name();
        Key(l.grid, VK_F2);
        ASSERT_TRUE(l.grid->EditorMode());
        SendMessageA(l.grid->InplaceEditor()->Handle(), WM_CHAR, 'Z', 0);
        form->RefreshInstrList();
        ASSERT_TRUE(l.grid->EditorMode()) << "the edit goes on";
        SendMessageA(l.grid->InplaceEditor()->Handle(), WM_CHAR, 'Y', 0);
        Key(l.grid, VK_RETURN);
        EXPECT_FALSE(l.grid->EditorMode());
        EXPECT_EQ(l.name(), before + "ZY");
    }
}

// With "Auto load instrument to editor" off a click on a row leaves the shown instrument shown;
// a name typed on that row renames the row's instrument all the same, and "Save changes to
// library" writes it into that instrument's folder, the shown one's files untouched. With the
// option on the row's instrument is shown and renamed.
TEST_F(FormTest, ARenameActsOnTheEditedRowWithAutoLoadOnOrOff) {
    namespace fs = std::filesystem;
    const auto name = [](const vInstr* instr) { return instr ? std::string(instr->GetName().c_str()) : "-"; };
    for (const bool autoLoad : {false, true}) {
        SCOPED_TRACE(autoLoad ? "auto load on" : "auto load off");
        const fs::path lib = fs::path(files.path()) / (autoLoad ? "on" : "off");
        const std::string bank = editor_testing::NamedFolderLibraryBank(lib, {"Keys", "Pluck"});
        sampler.setChunk(const_cast<char*>(bank.data()), static_cast<VstInt32>(bank.size()), false);
        delete form;
        form = new TfrmMain(nullptr);
        form->Sampler = &sampler;
        Open();
        form->cbAutoloadToEditor->SetChecked(autoLoad);
        form->ShowInstrument(0, true);
        const auto keysFiles = editor_testing::FilesUnder(lib / "a.grp" / "00.i");
        RowChanged(form->sgIList, 2);
        EXPECT_EQ(form->GetShownInstr(), At(0, autoLoad ? 1 : 0));
        Key(form->sgIList, VK_F2);
        ASSERT_TRUE(form->sgIList->EditorMode());
        SendMessageA(form->sgIList->InplaceEditor()->Handle(), WM_CHAR, 'Z', 0);
        Key(form->sgIList, VK_RETURN);
        EXPECT_EQ(name(At(0, 0)), "Keys");
        EXPECT_EQ(name(At(0, 1)), "PluckZ");
        EXPECT_EQ(Cell(form->sgIList, 1, 1), "Keys");
        EXPECT_EQ(Cell(form->sgIList, 1, 2), "PluckZ");
        EXPECT_EQ(form->GetShownInstr(), At(0, autoLoad ? 1 : 0));

        form->sbSaveChangesClick(nullptr);
        EXPECT_EQ(editor_testing::FilesUnder(lib / "a.grp" / "00.i"), keysFiles) << "the shown instrument's files";
        vSampler reread;
        reread.setChunk(const_cast<char*>(bank.data()), static_cast<VstInt32>(bank.size()), false);
        EXPECT_EQ(name(reread.ownLibrary->GetInstr(0, 0)), "Keys");
        EXPECT_EQ(name(reread.ownLibrary->GetInstr(0, 1)), "PluckZ");
    }
}

// Pluck's name emptied in its cell with Backspace, the edit left open: "Save changes to library"
// writes the name the list showed, and Enter then keeps it with nothing left to save.
TEST_F(FormTest, AnEmptiedNameCellSavesTheNameTheListShowed) {
    const std::filesystem::path lib = files.path() / "Lib";
    const std::string bank = editor_testing::NamedFolderLibraryBank(lib, {"Keys", "Pluck"});
    sampler.setChunk(const_cast<char*>(bank.data()), static_cast<VstInt32>(bank.size()), false);
    Open();
    form->Show();
    PumpWindowMessages();
    const HWND window = form->Handle();
    const auto saved = [&] {
        vSampler reread;
        reread.setChunk(const_cast<char*>(bank.data()), static_cast<VstInt32>(bank.size()), false);
        return std::string(reread.ownLibrary->GetInstr(0, 1)->GetName().c_str());
    };
    editor_testing::EmptyInstrumentNameCell(form, 2, 5);
    ASSERT_TRUE(form->sgIList->EditorMode());
    ASSERT_EQ(form->sgIList->InplaceEditor()->Text(), "");
    form->EditorIdle();
    ASSERT_TRUE(form->sbSaveChanges->Enabled());
    const POINT save = CentreOf(form->sbSaveChanges);
    headless_input::Click(window, save.x, save.y);
    EXPECT_EQ(saved(), "Pluck");
    headless_input::Press(window, VK_RETURN, "\r");
    EXPECT_FALSE(form->sgIList->EditorMode());
    EXPECT_EQ(std::string(At(0, 1)->GetName().c_str()), "Pluck");
    EXPECT_EQ(Cell(form->sgIList, 1, 2), "Pluck");
    form->EditorIdle();
    EXPECT_FALSE(form->sbSaveChanges->Enabled()) << "memory and files agree";
}

TEST_F(InstrumentList, CreatingInABankWithoutATableAndDeletingAskFirst) {
    form->cbBankSel->SetItemIndex(3);
    form->cbBankSelChange(nullptr);
    form->sgIList->SetRow(8);
    form->CurInstr = 7;
    form->miCreateNewInstrClick(nullptr);
    vInstr* made = At(3, 7);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::string(made->GetName().c_str()), "Instr7");
    EXPECT_EQ(std::string(made->GetProfile(0)->record.GetName().c_str()), "main");
    EXPECT_EQ(made->header.bank, 3);
    EXPECT_EQ(made->header.program, 7);
    EXPECT_EQ(Cell(form->sgIList, 1, 8), "Instr7");
    form->miCreateNewInstrClick(nullptr);
    EXPECT_EQ(At(3, 7), made) << "an occupied row keeps its instrument";

    boxes.PushAnswer(IDNO);
    form->miDelInstrClick(nullptr);
    EXPECT_EQ(At(3, 7), made);
    boxes.PushAnswer(IDYES);
    Key(form->sgIList, VK_DELETE, ssCtrl);
    EXPECT_EQ(At(3, 7), nullptr);
    EXPECT_EQ(Cell(form->sgIList, 1, 8), "");
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, "Delete selected ?");
}

TEST_F(InstrumentList, ThreeFilesDroppedOnTheLastRowLoadOneAfterTheOther) {
    form->cbAutoShiftDown->SetChecked(false);
    FOBJLIST<WideString> names;
    for (const char* name : {"one.wav", "missing.wav", "two.wav", "three.wav"}) {
        if (std::string(name) != "missing.wav") editor_testing::WriteWave(files.file(name), 100);
        names.Append(new WideString(AnsiString(files.file(name).c_str())));
    }
    form->sgIList->SetRow(128);
    form->sgIListNotifyAcceptFiles(form->sgIList, POINT{5, 100000}, names);
    ASSERT_NE(At(0, 127), nullptr);
    EXPECT_EQ(std::string(At(0, 127)->GetName().c_str()), "three");
    EXPECT_EQ(form->sgIList->Row(), 128);
    EXPECT_EQ(At(0, 127)->bodyModified, 1);
}

}  // namespace
