// Two editors on one library while both instances play: B's editor deletes and replaces the
// waves, profiles and instruments that A's editor shows and edits; and the settings, the
// library link and bank chunks change while the hub's worker saves, reloads and refreshes
// them. Under AddressSanitizer in the test build and under ThreadSanitizer in its own
// (run_tsan.sh).
#include <filesystem>
#include <functional>
#include <string>

#include "audio_thread.h"
#include "controls/charts/chart_ext.h"
#include "controls/knobs/knob.h"
#include "editor/form_fixture.h"
#include "platform/chart/chart.h"
#include "platform/vcl/forms/dialogs_folder.h"
#include "storage/files/replace_file.h"

namespace {

namespace fs = std::filesystem;
using editor_testing::WriteWave;
using note_testing::PlayingSampler;
using stress_testing::EditWhileBothPlay;

class TwoEditorsEdits : public testing::Test {
protected:
    TwoEditorsEdits() {
        PumpWindowMessages();
        for (int i = 0; i < 3; ++i)
            play.AddSine({.frequency = 220.0 * (i + 1), .frames = 4410, .keyLow = static_cast<uint8_t>(i * 40),
                          .keyHigh = static_cast<uint8_t>(i * 40 + 39)});
        play.instr->GetOrCreateProfile(1, "second");
        WriteWave(wav, 3000);
        SaveWholeFile(qdi.c_str(), [this](xFile& to) { return play.instr->SaveToFile(to, true) == 1; });
        sampler_testing::LinkLibrary(linked.sampler, &play.sampler);
        shower = NewForm(play.sampler);
        shower->chA->SetBounds(0, 0, 691, 400);
        shower->chA->RecalcLayout();
        shower->chA->BottomAxis()->SetMinMax(0, 128);
        shower->chA->RecalcLayout();
        deleter = NewForm(linked.sampler);
    }
    ~TwoEditorsEdits() override {
        delete deleter;
        delete shower;
        sampler_testing::LinkLibrary(linked.sampler, nullptr);
        PumpWindowMessages();
    }

    static TfrmMain* NewForm(vSampler& sampler) {
        auto* form = new TfrmMain(nullptr);
        form->Sampler = &sampler;
        form->InitForHost();
        form->cbAutoShiftDown->SetChecked(false);
        return form;
    }
    static void Choose(TVStringGrid* grid, int row) {
        grid->SetRow(row);
        unsigned char item = 0;
        grid->OnMiscChanged(grid, item);
    }
    // A chooses a wave and a profile, drags a zone and runs its idle pass after a tempo change.
    void ShowerEdits(int64_t n) {
        Choose(shower->sgWList, 1 + static_cast<int>(n % 3));
        Choose(shower->sgPList, 1 + static_cast<int>(n % 2));
        TChartExt* chart = shower->chA;
        const int y = chart->LeftAxis()->CalcPosValue(64);
        const int x0 = chart->BottomAxis()->CalcPosValue(20 + static_cast<double>(n % 3) * 40);
        const int x1 = chart->BottomAxis()->CalcPosValue(22 + static_cast<double>(n % 3) * 40);
        shower->chAMouseDown(chart, mbLeft, 0, x0, y);
        shower->chAMouseMove(chart, 0, x1, y);
        shower->chAMouseUp(chart, mbLeft, 0, x0, y);
        play.sampler.tempoChanged = true;
        shower->EditorIdle();
    }

    sampler_testing::ScopedConfigHome home;
    testing_support::TempDir files;
    MessageBoxScript boxes;
    FileDialogScript dialogs;
    FolderBrowserScript browse;
    PlayingSampler play;
    PlayingSampler linked;
    converter_testing::TestConverter converter;
    const std::string wav = files.file("tone.wav"), qdi = files.file("played.qdi");
    TfrmMain* shower = nullptr;
    TfrmMain* deleter = nullptr;
};

TEST_F(TwoEditorsEdits, BDeletesAndReplacesWhatAShows) {
    EditWhileBothPlay(play.sampler, linked.sampler, [&](int64_t n) {
        ShowerEdits(n);
        deleter->ShowInstrument(0, true);
        switch (n % 5) {
            case 0:
                Choose(deleter->sgWList, 1 + static_cast<int>(n % 3));
                deleter->miDelWaveClick(nullptr);
                break;
            case 1:
                deleter->LoadWaveToSlot(static_cast<int>(n % 3), wav.c_str(), true, nullptr);
                break;
            case 2:
                Choose(deleter->sgPList, 2);
                deleter->miDelProfClick(nullptr);
                break;
            case 3:
                Choose(deleter->sgPList, 2);
                deleter->miCreateProfClick(nullptr);
                break;
            default:
                deleter->sgIList->SetRow(1);
                boxes.PushAnswer(IDYES);
                deleter->miDelInstrClick(nullptr);
                deleter->LoadFileAsInstr(qdi.c_str());
                shower->RefreshInstrList();
                break;
        }
        deleter->EditorIdle();
    });
}

// The settings and the link written by the editors, the bank header by bank chunks, while
// the worker saves and reloads the settings and refreshes the links at the idle calls.
TEST_F(TwoEditorsEdits, SettingsLinksAndBankChunksWhileTheWorkerRefreshes) {
    shower->FillSharedLibList();
    EditWhileBothPlay(play.sampler, linked.sampler, [&](int64_t n) {
        shower->cbUseLetters->SetChecked(n % 2 == 0);
        double quality = 64.0 * static_cast<double>(1 + n % 4);
        shower->knbQualityChanging(shower->knbQuality, quality);
        deleter->bbKeybButtonPress(nullptr);
        deleter->FillSharedLibList();
        deleter->cbUseSharedLib->SetChecked(n % 3 != 0);
        void* chunk = nullptr;
        const VstInt32 size = play.sampler.getChunk(&chunk, false);
        if (size > 0 && n % 4 == 1) {
            const std::string copy(static_cast<const char*>(chunk), static_cast<size_t>(size));
            play.sampler.setChunk(const_cast<char*>(copy.data()), size, false);
        }
        shower->EditorIdle();
        deleter->EditorIdle();
    });
}

// A's editor loads waves into the samples of a folder library whose data the worker reads
// for the notes, and shows their zones.
TEST_F(TwoEditorsEdits, WavesLoadedIntoLibrarySamplesTheWorkerReads) {
    const fs::path folder = fs::path(files.file("lib"));
    fs::create_directories(folder / "a.grp" / "00.i");
    WriteWave((folder / "a.grp" / "00.i" / "Keys.wav").string(), 30000);
    EditWhileBothPlay(play.sampler, linked.sampler, [&](int64_t n) {
        if (n % 2 == 0) {
            browse.PushChoice(folder.string());
            shower->Opendiskbasedlibrary1Click(nullptr);
            shower->ShowInstrument(0, true);
        } else {
            shower->LoadWaveToSlot(0, wav.c_str(), true, nullptr);
        }
        ShowerEdits(n);
        deleter->EditorIdle();
    });
}

}  // namespace
