// The property panels' controls turned through their handlers while the instrument they
// edit plays: every field a voice reads is stored whole, curve edits reach the cursors on
// the audio thread, and the play pointers read only what the audio thread publishes. Under
// AddressSanitizer in the test build and under ThreadSanitizer in its own (run_tsan.sh).
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>

#include "audio_thread.h"
#include "controls/charts/chart_ext.h"
#include "controls/knobs/knob.h"
#include "editor/form_fixture.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "engine/library/lib_joiner.h"

namespace {

using note_testing::PlayingSampler;
using stress_testing::EditWhilePlaying;

// The form keeps a plain pointer to play.sampler, so the sampler has to outlive it. The tests
// derive the control they turn and its new value from the round number n alone, so round n makes
// the same edit in every run.
class PanelEdits : public testing::Test {
protected:
    PanelEdits() {
        PumpWindowMessages();
        // Three sines on adjoining key ranges: 220 Hz on keys 0 to 39, 440 Hz on 40 to 79 and 660
        // Hz on 80 to 119.
        for (int i = 0; i < 3; ++i)
            play.AddSine({.frequency = 220.0 * (i + 1), .frames = 4410, .keyLow = static_cast<uint8_t>(i * 40),
                          .keyHigh = static_cast<uint8_t>(i * 40 + 39)});
        form = new TfrmMain(nullptr);
        form->Sampler = &play.sampler;
        form->InitForHost();
        form->Core->Updating = 0;
    }
    ~PanelEdits() override {
        // Deleted in the body because the members, play among them, are destroyed only after it.
        // The messages are then pumped while the sampler still exists.
        delete form;
        PumpWindowMessages();
    }

    void Stress(const std::function<void(int64_t)>& edit) {
        EditWhilePlaying(play.sampler, edit);
    }
    // Maps a fraction from 0 to 1 linearly onto the knob's own range: on a knob from -12 to 12,
    // 0.3 gives -12 + 0.3 * 24 = -4.8.
    static void Turn(TKnob* knob, double fraction) {
        TKnobParamValueHolder* track = knob->TrackVal();
        track->SetValue(track->GetMin() + fraction * (track->GetMax() - track->GetMin()));
    }
    // Calls the handler directly with the item as its sender, without opening a menu. The item
    // must exist and have a handler.
    static void Choose(TMenuItem* item) { item->OnClick(item); }

    PlayingSampler play;
    TfrmMain* form = nullptr;
};

TEST_F(PanelEdits, ProfileKnobsBoxesCurveFlagsAndFilterType) {
    Stress([&](int64_t n) {
        // Steps through 0, 0.1 and so on up to 1, so both ends of a knob's range are reached. 11
        // and 8 share no factor, so within 88 rounds the knob case meets all eleven fractions.
        const double fraction = static_cast<double>(n % 11) / 10;
        switch (n % 8) {
            case 0:
                for (TKnob* knob : {form->knbNoteFade, form->knbGlideSpeed, form->knbNotePanRandOff,
                                    form->knbNotePanRandScale, form->knbFreqShiftScale})
                    Turn(knob, fraction);
                break;
            case 1: form->lbRandomPan->OnClick(form->lbRandomPan); break;
            case 2: form->lbRandomPanK->OnClick(form->lbRandomPanK); break;
            case 3: form->lbSustain->OnClick(form->lbSustain); break;
            case 4: form->lbUserLoop->OnClick(form->lbUserLoop); break;
            case 5: form->lbTSync->OnClick(form->lbTSync); break;
            case 6:
                // Only rounds with n % 8 == 6 come here, so n % 16 is 6 or 14 and the two filter
                // types alternate: round 6 picks miFiltType2, round 14 miFiltType1.
                Choose(n % 16 == 6 ? form->miFiltType2 : form->miFiltType1);
                form->bbCurveActive->OnClick(form->bbCurveActive);
                break;
            default: {
                TMenuItem* const curves[] = {form->miVolC, form->miPanning, form->miPitch, form->miResFilt};
                // n / 8 counts the passes through the switch: round 7 picks miVolC, 15 miPanning,
                // 23 miPitch, 31 miResFilt, and 39 starts over.
                Choose(curves[n / 8 % 4]);
                break;
            }
        }
    });
}

TEST_F(PanelEdits, NoteShiftsVolumesLockedBeatQualityAndOutputPair) {
    form->CurWave = 1;
    form->RefreshWaveProps();
    Stress([&](int64_t n) {
        const double fraction = static_cast<double>(n % 11) / 10;
        switch (n % 4) {
            case 0:
                Turn(form->knbInstrFreqShift, fraction);
                // n is a multiple of 4 here, so n % 16 alone would reach just four items. Dividing
                // first walks through items 0 to 15: round 4 gives 1, round 60 gives 15. The menu
                // needs at least 16 items.
                Choose(form->popmTracktSel->Items()->Items(static_cast<int>(n / 4 % 16)));
                break;
            case 1:
                Turn(form->knbWaveFreqShift, fraction);
                Turn(form->knbWaveDefVol, fraction);
                Turn(form->knbWaveVol, fraction);
                break;
            case 2:
                // The beat length changes before each click: 0.4 in round 2, 0.3 in round 6, 0.2
                // in round 10, then 0.6 in round 14.
                play.sampler.beatSeconds = 0.2f + 0.1f * static_cast<float>(n % 5);
                form->sbLockSyncClick(nullptr);
                break;
            default: Turn(form->knbQuality, fraction); break;
        }
    });
}

TEST_F(PanelEdits, BaseNotesOfAllWavesShiftedFromTheZoneMapMenu) {
    form->popmOnTrackVal->PopupComponent = form->chA;
    // The popup handler is run by hand, with chA as the component the menu belongs to, so that its
    // work on the items is done before they are searched.
    form->popmOnTrackValPopup(form->popmOnTrackVal);
    TMenuItem* up = nullptr;
    TMenuItem* down = nullptr;
    for (int i = 0; i < form->popmOnTrackVal->Items()->Count(); ++i) {
        TMenuItem* item = form->popmOnTrackVal->Items()->Items(i);
        // The items are found by their exact caption. If either is not there its pointer stays
        // null, and the assertion ends the test before Choose would use it.
        if (item->Caption == "12") up = item;
        if (item->Caption == "-12") down = item;
    }
    ASSERT_TRUE(up && down);
    // Up on even rounds and down on odd ones, so the shifts do not pile up in one direction.
    Stress([&](int64_t n) { Choose(n % 2 ? down : up); });
}

// Points moved and the time scale changed on the curve shown: the cursors on it are re-seated
// and rescaled by the audio thread; the pointers read the published views meanwhile.
TEST_F(PanelEdits, CurveEditsReachTheCursorsAndThePointersFollow) {
    vParamCurve& curve = *play.instr->GetProfile(0)->GetCurve(1);
    // The record and the flags are written directly, so the form is refreshed after them. The loop
    // calls ownerCallback itself, which is why it must be set by then.
    curve.record.tempoLock = 0.5f;
    play.instr->GetProfile(0)->record.curveFlags = 1;
    form->RefreshProfileAndFilter();
    ASSERT_NE(form->CurveInsts, nullptr);
    ASSERT_TRUE(curve.ownerCallback);
    TRect rect;
    Stress([&](int64_t n) {
        if (n % 3 == 0) {
            // The middle point moves between 0.05 and 0.11, as in round 3 with 0.08, and so stays
            // between its neighbours at 0 and 0.4. The points are set before the callback reports
            // the move.
            const float xs[] = {0.0f, 0.05f + 0.01f * static_cast<float>(n % 7), 0.4f};
            const float ys[] = {0.0f, 1.0f, 0.5f};
            curve.SetPoints(xs, ys, 3);
            curve.ownerCallback(vSampler::kCurveMoved, &curve, 0.0);
        } else if (n % 3 == 1) {
            curve.ownerCallback(vSampler::kCurveRescaled, &curve, 0.5 + 0.1 * static_cast<double>(n % 5));
        } else {
            form->ShowWavePlayPointers(form->WaveEd->chCurves);
            form->ShowProfilePlayPointers(form->CurveEd->chCurves);
            // What the pointers return is not checked; the reads only have to run while the audio
            // thread plays.
            for (int i = 0; i < vLibJoiner::kWatchedVoices; ++i) {
                form->GetWavePlayPointer(i, rect);
                form->GetProfilePlayPointer(i, rect);
            }
        }
    });
}

TEST_F(PanelEdits, NotesAuditionedFromTheEditor) {
    Stress([&](int64_t n) {
        // Notes 40 to 79, the key range of the fixture's second sine. The note is passed negated
        // to the note-on and plain to the note-off.
        const int note = 40 + static_cast<int>(n % 40);
        if (n % 2) form->AuditionNoteOn(-note, 100);
        else form->AuditionNoteOff(note, 0);
        form->EditorIdle();
    });
}

// Samples of a library folder: the audition loads them on the editor's thread while notes
// of the audio thread ask the worker for the same ones; one loader works on a sample.
TEST_F(PanelEdits, NotesAuditionedWhileTheirSamplesAreLoadedOnDemand) {
    sampler_testing::ScopedConfigHome home;
    testing_support::TempDir dir;
    const std::filesystem::path folder = dir.path() / "Lib" / "A.grp" / "00.i";
    std::filesystem::create_directories(folder);
    // Saved from the fixture's sine before the library is loaded from this folder. After the load
    // the test looks its instrument up in the library and no longer uses play.instr.
    ASSERT_TRUE(play.instr->GetSample(0)->SaveWave((folder / "Tone,'C-0'-'G-10',0-127,'C-5'.wav").string().c_str()));
    std::strcpy(play.sampler.pathBlock.path, (dir.path() / "Lib").string().c_str());
    play.sampler.LoadStartupPath();
    // The constructor initialised the form before this library was loaded, so both steps are
    // repeated.
    form->InitForHost();
    form->Core->Updating = 0;
    vInstr* instr = play.sampler.ownLibrary->GetInstr(0, 0);
    ASSERT_NE(instr, nullptr);
    // Both pointers are kept for the whole loop, which unloads the sample's data but never deletes
    // the sample or its instrument.
    vSample* sample = instr->GetSample(0);
    ASSERT_NE(sample, nullptr);
    Stress([&](int64_t n) {
        if (n % 2) {
            form->AuditionNoteOn(-(48 + static_cast<int>(n % 12)), 100);
        } else {
            // n - 1 names the note of the round before: round 1 starts 49, round 2 ends 49. The
            // unload after it leaves the next note-on a sample that has to be loaded again.
            form->AuditionNoteOff(48 + static_cast<int>((n - 1) % 12), 0);
            instr->UnloadSample(sample);
        }
    });
    // The worker may still be reading the wave, so it is waited for before dir goes out of scope.
    GetLibJoiner()->WaitForWorker();
}

}  // namespace
