// The piano keyboard's marker and the profile list's default, set through the main form's
// handlers while the instrument plays: each value a starting note reads is written whole.
// Under AddressSanitizer in the test build and under ThreadSanitizer in its own.
#include <chrono>
#include <functional>

#include "audio_thread.h"
#include "editor/form_fixture.h"
#include "editor/keyboard/keyboard_form.h"

namespace {

using note_testing::PlayingSampler;
using stress_testing::EditWhilePlaying;

class KeyboardEdits : public testing::Test {
protected:
    KeyboardEdits() {
        PumpWindowMessages();
        for (int i = 0; i < 3; ++i)
            play.AddSine({.frequency = 220.0 * (i + 1), .frames = 4410, .keyLow = static_cast<uint8_t>(i * 40),
                          .keyHigh = static_cast<uint8_t>(i * 40 + 39)});
        for (int p = 1; p < 3; ++p) play.instr->GetOrCreateProfile(p, "extra");
        form = new TfrmMain(nullptr);
        form->Sampler = &play.sampler;
        form->InitForHost();
    }
    ~KeyboardEdits() override {
        delete form;
        PumpWindowMessages();
    }
    void Stress(const std::function<void(int64_t)>& edit) {
        EditWhilePlaying(play.sampler, edit);
    }

    sampler_testing::ScopedConfigHome home;
    MessageBoxScript boxes;
    PlayingSampler play;
    TfrmMain* form = nullptr;
};

TEST_F(KeyboardEdits, TheBaseNoteMarkerDraggedOverTheWholeKeyboard) {
    Stress([&](int64_t n) {
        form->CurWave = static_cast<int>(n % 3);
        double x = static_cast<double>(n % 150) - 10.7;
        form->Keyb->MarkerDragged(x);
    });
    for (int i = 0; i < 3; ++i) {
        const int base = play.instr->GetSample(i)->header.GetBaseNote();
        EXPECT_GE(base, 0);
        EXPECT_LE(base, 127);
    }
}

TEST_F(KeyboardEdits, TheDefaultProfileSetFromEveryRow) {
    Stress([&](int64_t n) {
        form->sgPList->SetRow(1 + static_cast<int>(n % 4));  // the fourth slot is empty
        form->miSetdefaultprofileClick(nullptr);
    });
    EXPECT_GE(play.instr->header.defaultProfile, 0);
    EXPECT_LT(play.instr->header.defaultProfile, 3);
}

}  // namespace
