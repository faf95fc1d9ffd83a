// The editor's idle and paint passes while another thread holds the sample reads' gate, as a
// host's restore does while it cancels the streams: no pass waits for the gate, and the first
// pass after the gate is free shows the wave panel and the zones and writes the zone line that
// was moved meanwhile. Counted in rounds: the holder takes the gate and lets it go only once the
// editor's thread has run its passes, so a pass that waited for the gate would never end. Under
// AddressSanitizer in the test build and under ThreadSanitizer in its own (run_tsan.sh).
#include <atomic>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>

#include "audio_thread.h"
#include "controls/charts/chart_ext.h"
#include "controls/grids/v_string_grid.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "editor/form_fixture.h"
#include "editor/main_form/main_core.h"
#include "editor/main_form/shown_model.h"
#include "instruments/live_edit/whole_field.h"
#include "instruments/samples/gate_holder.h"
#include "instruments/samples/sample.h"
#include "instruments/samples/sample_reads.h"
#include "instruments/waves/wave_image.h"
#include "support/pcm_wave.h"
#include "support/thread_state.h"

namespace {

using note_testing::PlayingSampler;
using sample_testing::GateHolder;

TEST(GateHeldPasses, NoPassWaitsForTheGateAndTheFirstFreePassCatchesUp) {
    PumpWindowMessages();
    PlayingSampler play;
    vSample* sample = play.AddSine({.frames = 44100});
    auto* form = new TfrmMain(nullptr);
    form->Sampler = &play.sampler;
    form->InitForHost();
    form->Core->Updating = 0;
    form->CurWave = 0;
    form->RefreshWaveProps();
    TfrmCurveEd* wave = form->WaveEd;
    ASSERT_NE(wave, nullptr);
    wave->chCurves->SetBounds(0, 0, 400, 200);
    wave->AddWaveZone("z", -1, 0.1, 0.3, 0.5);
    const int32_t zoneId = wave->Zones[wave->Zones.GetCount() - 1]->zoneId;
    // The zones as the panel shows them.
    form->RefreshWaveProps();
    const int zones = wave->Zones.GetCount();
    const auto shownZone = [&]() -> vOneZ* {
        for (int i = 0; i < wave->Zones.GetCount(); ++i)
            if (wave->Zones[i]->zoneId == zoneId) return wave->Zones[i];
        return nullptr;
    };
    ASSERT_NE(shownZone(), nullptr);
    GateHolder holder;
    int64_t heldRounds = 0;
    stress_testing::EditWhilePlaying(play.sampler, [&](int64_t n) {
        const bool panel = n % 2 != 0;
        const double start = 0.01 * static_cast<double>(n % 9 + 1);
        holder.Take();
        // The passes of busy idle calls: a zone line dragged or the wave panel shown again, the
        // zones checked, the chart painted.
        if (panel) form->RefreshWaveProps();
        else shownZone()->SetStart(true, start);
        form->RequestUnreadWaves(false);  // as after a restore
        form->Core->SetModified(1);
        form->EditorIdle();
        wave->chCurves->Repaint();
        form->EditorIdle();
        ++heldRounds;
        EXPECT_EQ(panel ? form->WavePropsUnrefreshed : wave->ZonesUnwritten(), true) << "held back";
        EXPECT_TRUE(form->UnrequestedWaves.has_value());
        holder.Release();
        form->EditorIdle();
        EXPECT_FALSE(form->WavePropsUnrefreshed) << "the panel is shown at the first free pass";
        EXPECT_FALSE(wave->ZonesUnrefreshed);
        EXPECT_FALSE(wave->ZonesUnwritten());
        EXPECT_FALSE(form->UnrequestedWaves.has_value());
        ASSERT_EQ(wave->Zones.GetCount(), zones) << "the zones are shown again";
        ASSERT_NE(shownZone(), nullptr);
        if (!panel) {
            EXPECT_EQ(ReadWhole(sample->FindZone(zoneId)->record.start), static_cast<int32_t>(44100 * start))
                << "the line's move is written";
        }
        wave->chCurves->Repaint();
    });
    EXPECT_GT(heldRounds, 0);
    delete form;
    PumpWindowMessages();
}

// A zone line's move that the gate held back, then a command or a restore before the gate is
// free: the move is in the sample by the time anything reads, saves, switches or closes, the
// wave file it is saved to holds what the panel showed, and the Save button is lit until then.
// A restore of another instance leaves the move to the first free pass.
TEST(GateHeldPasses, AZoneLineMovedWhileHeldReachesTheWaveFile) {
    namespace fs = std::filesystem;
    enum class Then { kOtherInstrument, kOtherWave, kSaveChanges, kSaveToDisk, kCloseQuestionYes, kFormClosed, kOtherRestore };
    const struct {
        const char* what;
        Then then;
        bool saves;  // the command itself saves the move
    } cases[] = {
        {"another instrument shown", Then::kOtherInstrument, false},
        {"another wave shown", Then::kOtherWave, false},
        {"Save changes to library", Then::kSaveChanges, true},
        {"Save to disk", Then::kSaveToDisk, true},
        {"the close question answered Yes", Then::kCloseQuestionYes, true},
        {"the form closed", Then::kFormClosed, false},
        {"another instance restored", Then::kOtherRestore, false},
    };
    PumpWindowMessages();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sampler_testing::ScopedConfigHome home;
        testing_support::TempDir files;
        MessageBoxScript boxes;
        // Instrument 0 holds the looped wave Pad and the wave Air, instrument 1 the wave Bass.
        const fs::path root = files.path() / "Lib";
        fs::create_directories(root / "a.grp" / "00.i");
        fs::create_directories(root / "a.grp" / "01.i");
        const auto tone = [](int64_t frame, int32_t) { return 0.5 * std::sin(0.01 * static_cast<double>(frame)); };
        ASSERT_TRUE(testing_support::WritePcmWave((root / "a.grp/00.i/Pad.wav").string(),
                                                  {.channels = 1, .frames = 44100, .loopStart = 11025, .loopEnd = 33075},
                                                  tone));
        ASSERT_TRUE(testing_support::WritePcmWave((root / "a.grp/00.i/Air.wav").string(), {.channels = 1, .frames = 22050}, tone));
        editor_testing::WriteWave((root / "a.grp/01.i/Bass.wav").string(), 500);
        vSampler sampler;
        sampler.hardSet = HardSetRecord{};
        sampler.SetLibraryPath(root.string().c_str());
        ASSERT_TRUE(sampler.LoadStartupPath());
        ASSERT_TRUE(sampler.LoadAllDelayedSamples());
        vInstr* pad = sampler.ownLibrary->GetInstr(0, 0);
        ASSERT_NE(pad, nullptr);
        const auto waveRow = [&](const char* name) {
            for (int i = 0; i < pad->SampleTableLength(); ++i)
                if (pad->GetSample(i) && std::string(pad->GetSample(i)->GetName().c_str()).starts_with(name)) return i + 1;
            return 0;
        };
        const int padRow = waveRow("Pad"), airRow = waveRow("Air");
        ASSERT_TRUE(padRow && airRow);
        vSample* wave = pad->GetSample(padRow - 1);

        const auto choose = [](TVStringGrid* grid, int row) {
            grid->SetRow(row);
            unsigned char item = 0;
            grid->OnMiscChanged(grid, item);
        };
        auto* form = new TfrmMain(nullptr);
        form->Sampler = &sampler;
        form->InitForHost();
        const auto showPad = [&] {
            choose(form->sgIList, 1);
            choose(form->sgWList, padRow);
            form->WaveEd->chCurves->SetBounds(0, 0, 600, 300);
            form->WaveEd->chCurves->RecalcLayout();
            for (int i = 0; i < form->WaveEd->Zones.GetCount(); ++i)
                if (form->WaveEd->Zones[i]->zoneId == 0) return form->WaveEd->Zones[i]->loopLine->tool.get();
            return static_cast<vColorLineTool*>(nullptr);
        };
        vColorLineTool* loop = showPad();
        ASSERT_NE(loop, nullptr);
        ASSERT_EQ(form->WaveEd->Sample, wave);
        ASSERT_FALSE(form->sbSaveChanges->Enabled()) << "nothing to save yet";

        // Another instance of its own library, and its bank chunk, which a host thread restores in
        // one case.
        PlayingSampler other;
        other.AddSine({.frames = 4410});
        void* data = nullptr;
        const VstInt32 size = other.sampler.getChunk(&data, false);
        std::string bank(static_cast<const char*>(data), static_cast<size_t>(size));

        GateHolder holder;
        holder.Take();
        // The loop line dragged from 0.25 s to 0.4 s.
        TChartExt* chart = form->WaveEd->chCurves;
        const auto px = [&](double seconds) { return chart->BottomAxis()->CalcPosValue(seconds); };
        const int y = chart->ChartRect().Top + 20;
        loop->ChartMouseEvent(cmeDown, mbLeft, ssLeft, px(loop->Value), y);
        loop->ChartMouseEvent(cmeMove, mbLeft, ssLeft, px(0.4), y);
        loop->ChartMouseEvent(cmeUp, mbLeft, 0, px(0.4), y);
        const double shown = loop->Value * 44100;
        ASSERT_NEAR(shown, 0.4 * 44100, 200);
        ASSERT_TRUE(form->WaveEd->ZonesUnwritten());
        EXPECT_EQ(ReadWhole(wave->FindZone(0)->record.loopStart), 11025) << "held back";

        // What comes next; a command waits for the gate, which the holder lets go then.
        if (c.then != Then::kOtherRestore) holder.ReleaseWhenWaiting(testing_support::ThisThreadTid());
        switch (c.then) {
            case Then::kOtherInstrument:
                choose(form->sgIList, 2);
                EXPECT_EQ(form->GetShownInstr(), sampler.ownLibrary->GetInstr(0, 1));
                break;
            case Then::kOtherWave:
                choose(form->sgWList, airRow);
                break;
            case Then::kSaveChanges:
                form->sbSaveChangesClick(form->sbSaveChanges);
                break;
            case Then::kSaveToDisk:
                form->miSaveInstrClick(nullptr);
                break;
            case Then::kCloseQuestionYes:
                boxes.PushAnswer(IDYES);
                form->AskSaveUnsaved();
                break;
            case Then::kFormClosed:
                delete form;
                form = new TfrmMain(nullptr);
                form->Sampler = &sampler;
                form->InitForHost();
                break;
            case Then::kOtherRestore: {
                std::atomic<pid_t> restorer{0};
                std::thread host([&] {
                    restorer = testing_support::ThisThreadTid();
                    other.sampler.setChunk(bank.data(), size, false);
                });
                while (restorer == 0) std::this_thread::yield();
                holder.ReleaseWhenWaiting(restorer);
                host.join();
                holder.Release();
                const vFormPass pass(*form);
                EXPECT_TRUE(form->WaveEd->ZonesUnwritten()) << "the restore leaves the move to the free pass";
                form->EditorIdle();
                break;
            }
        }
        holder.Release();
        form->EditorIdle();
        EXPECT_FALSE(form->WaveEd->ZonesUnwritten());
        EXPECT_NEAR(ReadWhole(wave->FindZone(0)->record.loopStart), shown, 1) << "in the sample";
        EXPECT_EQ(form->sbSaveChanges->Enabled(), !c.saves) << "lit until saved";
        if (!c.saves) {
            EXPECT_EQ(pad->wavesModified, 1);
            form->sbSaveChangesClick(form->sbSaveChanges);
            form->EditorIdle();
            EXPECT_FALSE(form->sbSaveChanges->Enabled());
        }
        if (c.then == Then::kCloseQuestionYes) {
            ASSERT_FALSE(boxes.Shown().empty());
            EXPECT_EQ(boxes.Shown().back().text, "You have 1 unsaved instruments, save ?");
        }

        vWaveImage file;
        ASSERT_TRUE(ReadWaveImage(sampler.ResolveLibraryPath(wave->filePath), 0, file));
        ASSERT_TRUE(file.looped);
        EXPECT_NEAR(static_cast<double>(file.loop.start), shown, 1) << "the file holds what the panel showed";
        loop = showPad();
        ASSERT_NE(loop, nullptr);
        EXPECT_NEAR(loop->Value * 44100, static_cast<double>(file.loop.start), 1) << "and the panel shows it again";
        delete form;
        PumpWindowMessages();
    }
}

}  // namespace
