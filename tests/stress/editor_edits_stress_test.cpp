// The editor's list and file commands, run through the main form's handlers while the
// instrument they edit plays. Under AddressSanitizer in the test build and under
// ThreadSanitizer in its own (run_tsan.sh).
#include <chrono>
#include <cstring>
#include <functional>
#include <string>

#include "editor/form_fixture.h"
#include "controls/knobs/knob.h"
#include "controls/charts/chart_ext.h"
#include "editor/zone_map/ws_pat.h"
#include "platform/chart/chart.h"
#include "editor/item_files/profile_files.h"
#include "editor/spectrum/fft_form.h"
#include "editor/stubs/curve_editor_form.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/controls/timer.h"
#include "storage/files/replace_file.h"
#include "audio_thread.h"

namespace {

using editor_testing::WriteWave;
using note_testing::PlayingSampler;
using stress_testing::AudioThread;
using stress_testing::SecondsPerEdit;

class EditorEdits : public testing::Test {
protected:
    EditorEdits() {
        PumpWindowMessages();
        for (int i = 0; i < 3; ++i)
            play.AddSine({.frequency = 220.0 * (i + 1), .frames = 4410, .keyLow = static_cast<uint8_t>(i * 40),
                          .keyHigh = static_cast<uint8_t>(i * 40 + 39)});
        WriteWave(wav, 3000);
        SaveWholeFile(qdi.c_str(), [this](xFile& to) { return play.instr->SaveToFile(to, true) == 1; });
        SaveWholeFile(qdip.c_str(), [this](xFile& to) { return WriteProfileFile(*play.instr->GetProfile(0), to) == 1; });
        form = new TfrmMain(nullptr);
        form->Sampler = &play.sampler;
        form->InitForHost();
        form->cbAutoShiftDown->SetChecked(false);
    }
    ~EditorEdits() override {
        delete form;
        PumpWindowMessages();
    }

    void Stress(const std::function<void(int64_t)>& edit) {
        AudioThread thread(play.sampler);
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(SecondsPerEdit());
        int64_t n = 0;
        while (std::chrono::steady_clock::now() < end) edit(n++);
        thread.Stop();
        EXPECT_GT(thread.Blocks(), 0);
        EXPECT_GT(n, 0);
        EXPECT_FALSE(thread.SawNonFinite());
    }
    vInstr* Played() const { return play.sampler.ownLibrary->GetInstr(0, 0); }

    sampler_testing::ScopedConfigHome home;
    testing_support::TempDir files;
    MessageBoxScript boxes;
    FileDialogScript dialogs;
    PlayingSampler play;
    converter_testing::TestConverter converter;
    const std::string wav = files.file("tone.wav"), qdi = files.file("played.qdi"), qdip = files.file("set.qdip");
    TfrmMain* form = nullptr;
};

// A second instance plays from the same library, so the voices of both end.
TEST_F(EditorEdits, InstrumentsReplacedFromFilesAndDeleted) {
    PlayingSampler linked;
    linked.sampler.SetActiveLibrary(play.sampler.ownLibrary.get());
    AudioThread second(linked.sampler);
    Stress([&](int64_t n) {
        form->sgIList->SetRow(1);
        if (n % 3 == 2) {
            boxes.PushAnswer(IDYES);
            form->miDelInstrClick(nullptr);
            form->sgIList->SetRow(1);
        }
        form->LoadFileAsInstr((n % 2 ? qdi : wav).c_str());
    });
    second.Stop();
    EXPECT_GT(second.Blocks(), 0);
    linked.sampler.SetActiveLibrary(linked.sampler.ownLibrary.get());
    EXPECT_NE(Played(), nullptr);
}

TEST_F(EditorEdits, InstrumentsCreatedInBanksWithoutTablesAndDeleted) {
    Stress([&](int64_t n) {
        form->cbBankSel->SetItemIndex(static_cast<int>(n % 13));
        form->cbBankSelChange(nullptr);
        form->sgIList->SetRow(1 + static_cast<int>(n % 128));
        form->CurInstr = -1;
        form->miCreateNewInstrClick(nullptr);
        boxes.PushAnswer(IDYES);
        form->miDelInstrClick(nullptr);
    });
}

TEST_F(EditorEdits, WavesLoadedIntoOccupiedSlotsAppendedDroppedAndDeleted) {
    FOBJLIST<WideString> names;
    names.Append(new WideString(AnsiString(wav.c_str())));
    Stress([&](int64_t n) {
        form->ShowInstrument(0, true);
        switch (n % 4) {
            case 0: form->LoadWaveToSlot(0, wav.c_str(), true, nullptr); break;
            case 1: form->sgWListNotifyAcceptFiles(form->sgWList, POINT{5, 100000}, names); break;
            case 2: form->LoadWaveToSlot(-1, wav.c_str(), true, nullptr); break;
            default:
                form->CurWave = static_cast<int>(n % 5);
                form->miDelWaveClick(nullptr);
                if (Played()->samples.GetCount() > 6) {
                    form->CurWave = 1;
                    form->miDelWaveClick(nullptr);
                }
                break;
        }
    });
}

TEST_F(EditorEdits, ProfilesCreatedLoadedIntoOccupiedSlotsAndDeleted) {
    Stress([&](int64_t n) {
        form->ShowInstrument(0, true);
        form->sgPList->SetRow(1 + static_cast<int>(n % 4));
        form->CurProf = static_cast<int>(n % 4);
        switch (n % 3) {
            case 0: form->miCreateProfClick(nullptr); break;
            case 1: form->LoadProfileToSlot(form->CurProf, qdip.c_str(), true, nullptr); break;
            default: form->miDelProfClick(nullptr); break;
        }
    });
}

TEST_F(EditorEdits, FilesDroppedOnTheInstrumentList) {
    FOBJLIST<WideString> names;
    names.Append(new WideString(AnsiString(qdi.c_str())));
    names.Append(new WideString(AnsiString(wav.c_str())));
    Stress([&](int64_t) {
        form->sgIList->SetRow(1);
        form->sgIListNotifyAcceptFiles(form->sgIList, POINT{5, 20}, names);
    });
}

TEST_F(EditorEdits, MemoryOptimisedAndTheTickLengthTurned) {
    std::strcpy(play.sampler.pathBlock.path, files.path().c_str());
    play.sampler.diskLibrary = true;
    Stress([&](int64_t n) {
        double tick = static_cast<double>(n % 257);
        form->knbQualityChanging(form->knbQuality, tick);
        if (n % 16 == 0) form->miOptimizememoryClick(nullptr);
    });
    play.sampler.diskLibrary = false;
    play.sampler.pathBlock.path[0] = '\0';
}

// The zone map's rectangles dragged and resized while their samples play: each key and
// velocity bound a note-on reads is written whole.
TEST_F(EditorEdits, ZoneRectanglesDraggedAndResized) {
    TChartExt* chart = form->chA;
    chart->BottomAxis()->SetMinMax(0, 128);
    chart->RecalcLayout();
    ASSERT_EQ(form->Pats.GetCount(), 3);
    TChartAxis* keys = chart->BottomAxis();
    const int y = chart->LeftAxis()->CalcPosValue(64);
    Stress([&](int64_t n) {
        vWSPat* pat = form->Pats[static_cast<int>(n % 3)];
        form->ActivePat = pat;
        form->SelectPat(pat);
        const double middle = (pat->GetStart() + pat->GetEnd()) / 2;
        // A body drag of up to 10 keys either way, or a drag of the right edge.
        const int from = n % 2 ? keys->CalcPosValue(middle) : keys->CalcPosValue(pat->GetEnd()) - 1;
        const int to = keys->CalcPosValue(middle + static_cast<double>(n % 21 - 10));
        form->chAMouseDown(chart, mbLeft, 0, from, y);
        form->chAMouseMove(chart, 0, to, y + static_cast<int>(n % 7) - 3);
        form->chAMouseUp(chart, mbLeft, 0, to, y);
    });
    for (int i = 0; i < 3; ++i) {
        const vSampleHeader& h = Played()->GetSample(i)->header;
        EXPECT_LE(h.keyLow, h.keyHigh);
        EXPECT_LT(h.velocityLow, h.velocityHigh);
    }
}

// Every wave command and undo on the wave that sounds, through the edit menu's handlers and
// the wave editor's menu: trim, cut and paste change its length while it plays.
TEST_F(EditorEdits, WaveCommandsAndUndoOnAPlayingWave) {
    form->ShowInstrument(0, true);
    form->CurWave = 1;
    vSample* played = form->GetCurrentSample();
    ASSERT_NE(played, nullptr);
    TMenuItem cut(form), copy(form), paste(form), deleteZone(form);
    cut.Caption = "Cut";
    copy.Caption = "Copy";
    paste.Caption = "Paste";
    deleteZone.Caption = "Delete active zone";
    const std::function<void()> steps[] = {
        [&] { form->bbRevButtonPress(nullptr); },
        [&] { form->bbMaximizeVolButtonPress(nullptr); },
        [&] { form->miInverseClick(nullptr); },
        [&] { form->miFadeInClick(nullptr); },
        [&] { form->miFadeOutClick(nullptr); },
        [&] { form->miCreateCrossFadeLoopClick(nullptr); },
        [&] { form->WaveEd->OnEditCommand(&copy); },
        [&] { form->WaveEd->OnEditCommand(&paste); },
        [&] { form->bbTrimButtonPress(nullptr); },
        [&] { form->WaveEd->OnEditCommand(&deleteZone); },
        [&] { form->WaveEd->OnEditCommand(&cut); },
        [&] { form->bbUndoButtonPress(nullptr); },
        [&] { form->WaveEd->OnEditCommand(&paste); },
    };
    Stress([&](int64_t n) {
        steps[n % std::size(steps)]();
        // Back to the first record now and then, so the wave keeps its size.
        if (n % 39 == 38)
            while (!played->GetUndoText().IsEmpty()) form->bbUndoButtonPress(nullptr);
    });
    while (!played->GetUndoText().IsEmpty()) form->bbUndoButtonPress(nullptr);
    EXPECT_EQ(played->GetLength(), 4410);
}

// AutoTune and the note-shift buttons move the pitch of the wave and instrument that sound.
TEST_F(EditorEdits, NoteShiftsAndAutoTuneWhilePlaying) {
    form->ShowInstrument(0, true);
    form->CurWave = 1;
    form->sbShowFFTClick(nullptr);
    ASSERT_TRUE(form->Fft->Visible());
    Stress([&](int64_t n) {
        switch (n % 4) {
            case 0: form->sbCalcFFTClick(nullptr); break;
            case 1: form->sbNSUpOctClick(nullptr); break;
            case 2: form->sbINextNoteClick(nullptr); break;
            default:
                form->sbNSDnOctClick(nullptr);
                form->sbIPrevNoteClick(nullptr);
                break;
        }
    });
}

// The base tone turned on and off and reloaded from another file, and the usage counters
// cleared, while notes play (with the doubling on, each of them also sounds the tone).
TEST_F(EditorEdits, BaseToneAndClearInfoWhilePlaying) {
    form->ShowInstrument(0, true);
    Stress([&](int64_t n) {
        switch (n % 3) {
            case 0: form->bbPlayBaseToneClick(nullptr); break;
            case 1:
                dialogs.PushChoice({(n % 2 ? wav : qdi).c_str()});
                form->sbBrowseToneBaseClick(nullptr);
                break;
            default: form->sbClearUsedCountClick(nullptr); break;
        }
    });
    if (form->timerToneTest->Enabled()) form->bbPlayBaseToneClick(nullptr);
    EXPECT_FALSE(play.sampler.baseToneDoubling);
}

}  // namespace
