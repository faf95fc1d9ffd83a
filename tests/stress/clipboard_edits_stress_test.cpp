// Cut, copy and paste through the lists' clipboard commands while the instrument they edit
// plays in two instances that share one library. Under AddressSanitizer in the test build
// and under ThreadSanitizer in its own (run_tsan.sh).
#include <functional>

#include "editor/form_fixture.h"
#include "audio_thread.h"

namespace {

using note_testing::PlayingSampler;
using stress_testing::EditWhileBothPlay;

// The test thread clicks the main form's handlers while two samplers play from the one library
// that belongs to `play`. Each edit therefore has to end or spare the voices of both instances
// before it frees what they read.
class ClipboardEdits : public testing::Test {
protected:
    ClipboardEdits() {
        PumpWindowMessages();
        // Keys 0–39, 40–79 and 80–119 get one sine each, at 220, 440 and 660 Hz, so grid rows 1 to
        // 3 hold samples 0 to 2.
        for (int i = 0; i < 3; ++i)
            play.AddSine({.frequency = 220.0 * (i + 1), .frames = 4410, .keyLow = static_cast<uint8_t>(i * 40),
                          .keyHigh = static_cast<uint8_t>(i * 40 + 39)});
        play.instr->GetOrCreateProfile(1, "soft");
        form = new TfrmMain(nullptr);
        form->Sampler = &play.sampler;
        form->InitForHost();
        sampler_testing::LinkLibrary(linked.sampler, &play.sampler);
    }
    ~ClipboardEdits() override {
        // The link comes off while both samplers are still alive; the members are destroyed only
        // after this body.
        sampler_testing::LinkLibrary(linked.sampler, nullptr);
        delete form;
        PumpWindowMessages();
    }

    // The edit runs while both instances play.
    void Stress(const std::function<void(int64_t)>& edit) { EditWhileBothPlay(play.sampler, linked.sampler, edit); }
    // Selects column 1 from row `top` to row `bottom`, both included. Row 0 is the heading, so a
    // row is its slot number plus one.
    static void Select(TVStringGrid* grid, int top, int bottom) {
        grid->SetRow(top);
        grid->SetSelection(TGridRect{1, top, 1, bottom});
    }
    // Looked up anew at each call: a cut or paste may have replaced the instrument, and a kept
    // pointer would then dangle.
    vInstr* Played() const { return play.sampler.ownLibrary->GetInstr(0, 0); }

    sampler_testing::ScopedConfigHome home;
    MessageBoxScript boxes;
    FileDialogScript dialogs;
    PlayingSampler play;
    PlayingSampler linked;
    TfrmMain* form = nullptr;
};

TEST_F(ClipboardEdits, PlayedInstrumentsCutCopiedAndPastedOverThemselves) {
    // Fills the clipboard before the stress starts, so a paste has something to insert whichever
    // step comes first.
    Select(form->sgIList, 1, 2);
    form->miCopyIClick(nullptr);
    // A paste lands at the grid's row, which the selection leaves at its last row.
    auto paste = [&] {
        form->sgIList->SetRow(1);
        form->miPasteIClick(nullptr);
    };
    Stress([&](int64_t n) {
        Select(form->sgIList, 1, 2);
        switch (n % 3) {
            // Cut and paste share one step, so the slot is filled again before the edits can stop,
            // and the checks below hold after any number of steps.
            case 0: form->miCutIClick(nullptr); paste(); break;
            case 1: form->miCopyIClick(nullptr); break;
            default: paste(); break;
        }
    });
    ASSERT_NE(Played(), nullptr);
    EXPECT_EQ(Played()->samples.GetCount(), 3);
}

TEST_F(ClipboardEdits, WavesOfThePlayedInstrumentCutAndPasted) {
    Stress([&](int64_t n) {
        form->ShowInstrument(0, true);
        // Samples 0–2 on even steps, 1–2 on odd ones. With three commands in turn, each command
        // meets both selections within six steps.
        Select(form->sgWList, 1 + static_cast<int>(n % 2), 3);
        switch (n % 3) {
            case 0: form->miCopyWClick(nullptr); break;
            case 1: form->miCutWClick(nullptr); break;
            default: form->miPasteWClick(nullptr); break;
        }
    });
    EXPECT_NE(Played(), nullptr);
}

TEST_F(ClipboardEdits, ProfilesOfThePlayedInstrumentCutAndPasted) {
    Stress([&](int64_t n) {
        form->ShowInstrument(0, true);
        Select(form->sgPList, 1, 2 + static_cast<int>(n % 2));
        switch (n % 3) {
            case 0: form->miCopyPClick(nullptr); break;
            case 1: form->miCutPClick(nullptr); break;
            default: form->miPastePClick(nullptr); break;
        }
    });
    ASSERT_NE(Played(), nullptr);
    // The selection starts at profile 0 in each step, so this has to hold even when the last step
    // was a cut.
    EXPECT_NE(Played()->GetProfile(0), nullptr);
}

}  // namespace
