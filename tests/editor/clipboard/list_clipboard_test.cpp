/*
 * Drives the copy, cut and paste commands of the main form's instrument, wave and profile lists,
 * by menu handler and by key, and checks the library behind them. Copied rows go as memory files
 * into lists held by the library joiner, one list for each kind, and a paste reads them back from
 * the selected row on. A second form with its own sampler can therefore paste what the first one
 * copied. Grid rows count from 1 and slots from 0, so row 11 is program 10.
 */
#include <string>
#include <vector>

#include "editor/form_fixture.h"
#include "engine/library/lib_joiner.h"
#include "platform/win/input/user_input.h"
#include "storage/files/mfile.h"

namespace {

using editor_testing::FormTest;

// Saves a sample to a memory file and returns the content, so that two samples can be compared as
// a whole. Saving leaves the position at the end, hence the Seek back to the start before reading.
std::vector<uint8_t> Bytes(vSample& sample) {
    mFile file;
    sample.SaveToFile(file);
    std::vector<uint8_t> bytes(static_cast<size_t>(file.GetSize()));
    file.Seek(0, 0);
    file.Read(bytes.data(), 1, static_cast<uint32_t>(bytes.size()));
    return bytes;
}

class ListClipboard : public FormTest {
protected:
    // Sets up Piano at program 0 and Organ at program 2, with program 1 left empty as a gap. Piano
    // gets the same wave in slots 0 to 3 and a second profile, "soft". That profile is added to
    // the instrument directly, so the name lists are refilled afterwards.
    ListClipboard() {
        const std::string wave = files.file("tone.wav");
        editor_testing::WriteWave(wave, 500);
        piano = Place(0, 0, "Piano");
        Place(0, 2, "Organ", 1);
        Open();
        form->ShowInstrument(0, true);
        for (int slot = 0; slot < 4; ++slot) form->LoadWaveToSlot(slot, wave.c_str(), false, nullptr);
        piano->GetOrCreateProfile(1, "soft");
        form->FillWaveAndProfileNames(true, true);
    }
    static void Select(TVStringGrid* grid, int top, int bottom) {
        grid->SetRow(top);
        grid->SetSelection(TGridRect{1, top, 1, bottom});
    }
    int Clipped(FOBJLIST<mFile>& clipboard) const { return clipboard.GetCount(); }
    // The joiner is reached through a global function, not through the form, which is what lets
    // two forms share a clipboard.
    vLibJoiner& Hub() const { return *GetLibJoiner(); }

    vInstr* piano = nullptr;
};

TEST_F(ListClipboard, InstrumentsPastedInAnotherInstanceArriveWithTheirWavesAndGapsBecomeEmptyInstruments) {
    Select(form->sgIList, 1, 3);  // Piano, an empty slot, Organ
    form->miCopyIClick(nullptr);
    ASSERT_EQ(Clipped(Hub().copiedInstruments), 3);

    // The form keeps a pointer to this sampler, so it is deleted at the end of the test, before
    // the sampler goes out of scope.
    vSampler other;
    auto* otherForm = new TfrmMain(nullptr);
    otherForm->Sampler = &other;
    otherForm->InitForHost();
    Select(otherForm->sgIList, 11, 11);
    otherForm->miPasteIClick(nullptr);

    vInstr* pasted = other.ownLibrary->GetInstr(0, 10);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(std::string(pasted->GetName().c_str()), "Piano");
    EXPECT_EQ(pasted->header.bank, 0);
    EXPECT_EQ(pasted->header.program, 10);
    EXPECT_EQ(pasted->bodyModified, 1);
    EXPECT_EQ(pasted->wavesModified, 1);
    ASSERT_EQ(pasted->samples.GetCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Bytes(*pasted->GetSample(i)), Bytes(*piano->GetSample(i))) << i;
    EXPECT_EQ(pasted->GetProfile(1) != nullptr, true);

    // The empty row between Piano and Organ was copied too, and arrives as an instrument with no
    // samples and the single profile "main". Organ thus keeps its distance and lands on program
    // 12.
    vInstr* gap = other.ownLibrary->GetInstr(0, 11);
    ASSERT_NE(gap, nullptr);
    EXPECT_EQ(gap->samples.GetCount(), 0);
    ASSERT_EQ(gap->profiles.GetCount(), 1);
    EXPECT_EQ(std::string(gap->GetProfile(0)->record.GetName().c_str()), "main");
    EXPECT_EQ(std::string(other.ownLibrary->GetInstr(0, 12)->GetName().c_str()), "Organ");
    EXPECT_EQ(std::string(otherForm->sgIList->GetCell(1, 13).c_str()), "Organ");
    delete otherForm;
}

TEST_F(ListClipboard, CutInstrumentsLeaveTheirRowsAndAPasteAtTheLastProgramDropsTheRest) {
    Select(form->sgIList, 1, 3);
    form->miCutIClick(nullptr);
    EXPECT_EQ(At(0, 0), nullptr);
    EXPECT_EQ(At(0, 2), nullptr);

    Place(1, 0, "Other bank");
    // Row 128 is program 127, the last of the bank. Piano fits there; the gap and Organ would fall
    // beyond it and must not run on into bank 1.
    Select(form->sgIList, 128, 128);
    form->miPasteIClick(nullptr);
    ASSERT_NE(At(0, 127), nullptr);
    EXPECT_EQ(std::string(At(0, 127)->GetName().c_str()), "Piano");
    EXPECT_EQ(std::string(At(1, 0)->GetName().c_str()), "Other bank");
    // Piano and "Other bank" are left, since the cut took both originals away.
    EXPECT_EQ(sampler.ownLibrary->GetInstrCount(), 2);
}

// The instrument list's own keys: Ctrl+Ins copies, Shift+Ins pastes, Shift+Del cuts; the key
// is consumed. Other modifiers leave the instruments alone.
TEST_F(ListClipboard, InstrumentListKeysCopyPasteAndCut) {
    // Calls the list's handler directly. The handler takes the key by reference and sets it to 0
    // when it has used it, so a result of 0 means consumed.
    auto key = [&](WORD code, TShiftState shift) {
        WORD k = code;
        form->sgIList->OnKeyDown(form->sgIList, k, shift);
        return k;
    };
    Select(form->sgIList, 1, 1);
    EXPECT_EQ(key(VK_INSERT, ssCtrl), 0);
    Select(form->sgIList, 6, 6);
    EXPECT_EQ(key(VK_INSERT, ssShift), 0);
    ASSERT_NE(At(0, 5), nullptr);
    EXPECT_EQ(std::string(At(0, 5)->GetName().c_str()), "Piano");
    EXPECT_EQ(At(0, 5)->samples.GetCount(), 4);
    EXPECT_NE(At(0, 5), piano);

    Select(form->sgIList, 3, 3);
    EXPECT_EQ(key(VK_DELETE, ssShift), 0);
    EXPECT_EQ(At(0, 2), nullptr) << "Organ was cut";
    // The cut has replaced Piano on the clipboard, so this paste must bring Organ.
    Select(form->sgIList, 9, 9);
    key(VK_INSERT, ssShift);
    ASSERT_NE(At(0, 8), nullptr);
    EXPECT_EQ(std::string(At(0, 8)->GetName().c_str()), "Organ");

    // Row 1 still holds Piano, so a wrongly accepted cut or paste would change the instrument
    // there or the count.
    const int count = sampler.ownLibrary->GetInstrCount();
    Select(form->sgIList, 1, 1);
    EXPECT_NE(key(VK_INSERT, ssCtrl | ssShift), 0);
    EXPECT_NE(key(VK_DELETE, ssAlt | ssShift), 0);
    EXPECT_NE(key(VK_INSERT, 0), 0);
    EXPECT_EQ(At(0, 0), piano);
    EXPECT_EQ(sampler.ownLibrary->GetInstrCount(), count);
}

TEST_F(ListClipboard, WaveCutEmptiesItsSlotsAndPastesStopAtTheTableOrTheLastSlot) {
    // Ctrl+Ins copies rows past the table's end only up to it.
    Select(form->sgWList, 3, 10);
    Key(form->sgWList, VK_INSERT, ssCtrl);
    EXPECT_EQ(Clipped(Hub().copiedSamples), 2);

    // Taken before the cut, which removes this sample from the instrument.
    const std::vector<uint8_t> second = Bytes(*piano->GetSample(1));
    Select(form->sgWList, 2, 3);
    form->miCutWClick(nullptr);
    EXPECT_EQ(Clipped(Hub().copiedSamples), 2);
    EXPECT_EQ(piano->GetSample(1), nullptr);
    EXPECT_EQ(piano->GetSample(2), nullptr);
    EXPECT_NE(piano->GetSample(0), nullptr);
    EXPECT_NE(piano->GetSample(3), nullptr);
    EXPECT_EQ(std::string(form->sgWList->GetCell(1, 2).c_str()), "");
    EXPECT_EQ(piano->bodyModified, 1);

    // Shift+Ins pastes from the last slot on: one lands, the other would be slot 128.
    Select(form->sgWList, 128, 128);
    Key(form->sgWList, VK_INSERT, ssShift);
    ASSERT_NE(piano->GetSample(127), nullptr);
    EXPECT_EQ(piano->GetSample(127)->header.index, 127);
    // Slots 0, 3 and 127 are filled now.
    EXPECT_EQ(piano->samples.GetCount(), 3);
    EXPECT_EQ(std::string(form->sgWList->GetCell(1, 128).c_str()), "tone.wav");

    // Pasting over a held slot replaces that sample; the data arrives equal.
    Select(form->sgWList, 1, 1);
    // The two cut samples go to slots 0 and 1, so slot 1 receives what was cut from slot 2. All
    // slots were loaded from the same wave, so its data must equal that saved from slot 1 earlier.
    // Slot 0 was held and slot 1 empty, which raises the count by one to 4.
    form->miPasteWClick(nullptr);
    ASSERT_NE(piano->GetSample(0), nullptr);
    ASSERT_NE(piano->GetSample(1), nullptr);
    EXPECT_EQ(Bytes(*piano->GetSample(1)), second);
    EXPECT_EQ(piano->samples.GetCount(), 4);
}

TEST_F(ListClipboard, ProfilesPasteIntoTheirSlotsUpToTheLastOne) {
    Select(form->sgPList, 1, 2);  // "main" and "soft"
    Key(form->sgPList, VK_INSERT, ssCtrl);
    ASSERT_EQ(Clipped(Hub().copiedProfiles), 2);

    // Row 35 is profile 34, so the two copies land in 34 and 35, and the second must take over its
    // new index.
    Select(form->sgPList, 35, 35);
    form->miPastePClick(nullptr);
    ASSERT_NE(piano->GetProfile(34), nullptr);
    ASSERT_NE(piano->GetProfile(35), nullptr);
    EXPECT_EQ(std::string(piano->GetProfile(34)->record.GetName().c_str()), "main");
    EXPECT_EQ(std::string(piano->GetProfile(35)->record.GetName().c_str()), "soft");
    EXPECT_EQ(piano->GetProfile(35)->record.index, 35);
    EXPECT_EQ(std::string(form->sgPList->GetCell(1, 36).c_str()), "soft");

    // Cut keeps profile 0 and empties the others.
    Select(form->sgPList, 1, 2);
    Key(form->sgPList, VK_DELETE, ssShift);
    EXPECT_NE(piano->GetProfile(0), nullptr);
    EXPECT_EQ(piano->GetProfile(1), nullptr);
    // Profile 0 and the two pasted ones, 34 and 35, remain.
    EXPECT_EQ(piano->profiles.GetCount(), 3);
}

}  // namespace
