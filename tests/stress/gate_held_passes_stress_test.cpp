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
#include "editor/form_point.h"
#include "editor/main_form/main_core.h"
#include "editor/main_form/shown_model.h"
#include "editor/object_library/object_library_form.h"
#include "instruments/live_edit/whole_field.h"
#include "instruments/samples/gate_holder.h"
#include "instruments/samples/sample.h"
#include "instruments/samples/sample_reads.h"
#include "instruments/waves/wave_image.h"
#include "platform/vcl/forms/menus.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/input/user_input.h"
#include "storage/files/dfile.h"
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

// A library folder whose instrument 0 holds the looped wave Pad (loop from 0.25 s) and the wave
// Air, and instrument 1 the wave Bass, listed by an instance of its own; its editor's form shows
// Pad's zones on the screen and takes the user's input. Another thread holds the sample reads'
// gate while Pad's loop line is dragged.
class HeldMoveScene {
public:
    HeldMoveScene() {
        namespace fs = std::filesystem;
        const fs::path root = files.path() / "Lib";
        fs::create_directories(root / "a.grp" / "00.i");
        fs::create_directories(root / "a.grp" / "01.i");
        const auto tone = [](int64_t frame, int32_t) { return 0.5 * std::sin(0.01 * static_cast<double>(frame)); };
        EXPECT_TRUE(testing_support::WritePcmWave((root / "a.grp/00.i/Pad.wav").string(),
                                                  {.channels = 1, .frames = 44100, .loopStart = 11025, .loopEnd = 33075},
                                                  tone));
        EXPECT_TRUE(testing_support::WritePcmWave((root / "a.grp/00.i/Air.wav").string(), {.channels = 1, .frames = 22050}, tone));
        editor_testing::WriteWave((root / "a.grp/01.i/Bass.wav").string(), 500);
        sampler.hardSet = HardSetRecord{};
        sampler.SetLibraryPath(root.string().c_str());
        EXPECT_TRUE(sampler.LoadStartupPath());
        EXPECT_TRUE(sampler.LoadAllDelayedSamples());
        pad = sampler.ownLibrary->GetInstr(0, 0);
        padRow = WaveRow(pad, "Pad");
        airRow = WaveRow(pad, "Air");
        wave = padRow ? pad->GetSample(padRow - 1) : nullptr;
        form = new TfrmMain(nullptr);
        form->Sampler = &sampler;
        form->InitForHost();
        form->Show();
        PumpWindowMessages();
    }
    ~HeldMoveScene() {
        delete form;
        PumpWindowMessages();
    }

    // The row of the instrument's first wave named so; 0 for none.
    static int WaveRow(vInstr* instr, const char* name) {
        for (int i = 0; instr && i < instr->SampleTableLength(); ++i)
            if (instr->GetSample(i) && std::string(instr->GetSample(i)->GetName().c_str()).starts_with(name)) return i + 1;
        return 0;
    }
    // Pad shown, its wave's row current; the line of Pad's loop, or null.
    vColorLineTool* ShowPad() {
        Choose(form->sgIList, 1);
        Choose(form->sgWList, padRow);
        form->WaveEd->chCurves->RecalcLayout();
        for (int i = 0; i < form->WaveEd->Zones.GetCount(); ++i)
            if (form->WaveEd->Zones[i]->zoneId == 0) return form->WaveEd->Zones[i]->loopLine->tool.get();
        return nullptr;
    }
    // The loop line dragged from where it stands to 0.4 s by the pointer while `holder` holds the
    // gate: no press, move or release waits for it. The frame the line shows.
    double DragLoop(vColorLineTool* loop, GateHolder& holder) {
        TChartExt* chart = form->WaveEd->chCurves;
        const auto at = [&](double seconds) {
            return InForm(chart, chart->BottomAxis()->CalcPosValue(seconds), chart->ChartRect().Top + 20);
        };
        holder.Take();
        const POINT from = at(loop->Value), to = at(0.4);
        headless_input::MouseDown(form->Handle(), from.x, from.y);
        headless_input::MouseMove(form->Handle(), (from.x + to.x) / 2, to.y);
        headless_input::MouseMove(form->Handle(), to.x, to.y);
        headless_input::MouseUp(form->Handle(), to.x, to.y);
        return loop->Value * 44100;
    }
    void Choose(TVStringGrid* grid, int row) {
        grid->SetRow(row);
        unsigned char item = 0;
        grid->OnMiscChanged(grid, item);
    }
    // The pointer's press and release on a row of a list, or on a control.
    void Click(TVStringGrid* grid, int row, PointerButton button = PointerButton::Left) {
        const TRect cell = grid->CellRect(1, row);
        const POINT at = InForm(grid, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
        headless_input::Click(form->Handle(), at.x, at.y, button);
    }
    void Click(TControl* control) {
        const POINT at = CentreOf(control);
        headless_input::Click(form->Handle(), at.x, at.y);
    }
    // A key with Shift or Ctrl held.
    void Key(int modifier, int key) {
        RecordKeyTransition(modifier, true);
        headless_input::Press(form->Handle(), key);
        RecordKeyTransition(modifier, false);
    }
    // The item of the list's menu, chosen on a row as the user chooses it.
    void ChooseFromMenu(TVStringGrid* grid, int row, const char* item) {
        constexpr int kChosenTag = 77;
        auto* chosen = dynamic_cast<TMenuItem*>(form->FindByName(item));
        ASSERT_NE(chosen, nullptr) << item;
        chosen->Tag = kChosenTag;
        PopupMenuScript menus;
        menus.PushChoice(kChosenTag);
        Click(grid, row, PointerButton::Right);
        PumpWindowMessages();
    }
    // Zone 0's loop start of a wave.
    static int32_t Loop(vSample* sample) { return ReadWhole(sample->FindZone(0)->record.loopStart); }
    // The loop start a WAVE file, or Pad's wave of an instrument file, holds; -1 without one.
    int32_t FileLoop(const std::string& path) {
        if (path.ends_with(".qdi")) {
            dFile file;
            vInstr back(&sampler);
            if (file.Assign(AnsiString(path.c_str())) != 0 || back.LoadFromFile(file) != 1) return -1;
            const int row = WaveRow(&back, "Pad");
            return row ? Loop(back.GetSample(row - 1)) : -1;
        }
        vWaveImage image;
        if (!ReadWaveImage(AnsiString(path.c_str()), 0, image) || !image.looped) return -1;
        return image.loop.start;
    }
    std::string LibraryFile(const vSample* sample) { return sampler.ResolveLibraryPath(sample->filePath).c_str(); }

    sampler_testing::ScopedConfigHome home;
    testing_support::TempDir files;
    MessageBoxScript boxes;
    FileDialogScript dialogs;
    vSampler sampler;
    vInstr* pad = nullptr;
    vSample* wave = nullptr;  // Pad's
    int padRow = 0, airRow = 0;
    TfrmMain* form = nullptr;
};

// A zone line's move that the gate held back, then the user's command or a restore before the
// gate is free. The command's first input waits for the gate, so the move is in the sample by the
// time it reads, saves, switches, copies or drops: what it writes or copies holds the loop the
// panel showed, and the Save button counts the move meanwhile. A restore of another instance
// leaves the move to the first free pass, also while the idle pass has opened another instrument
// meanwhile; a restore of the instrument shown takes the move along, and nothing is left to save.
TEST(GateHeldPasses, AZoneLineMovedWhileHeldReachesTheWaveFile) {
    enum class Then {
        kOtherInstrument, kOtherWave, kSaveChanges, kSaveToDisk, kCutAndPaste, kCopyAndPaste, kWaveCopyAndPaste,
        kWaveCutAndPaste, kWaveSavedAs, kWaveSavedOverItsFile, kDraggedOntoTheBrowser, kOtherRestore, kOwnRestore,
        kOpenedAtIdleThenOtherRestore
    };
    const struct {
        const char* what;
        Then then;
        bool saves;  // the command itself saves the library's changes
    } cases[] = {
        {"another instrument shown", Then::kOtherInstrument, false},
        {"another wave shown", Then::kOtherWave, false},
        {"Save changes to library", Then::kSaveChanges, true},
        {"Save to disk", Then::kSaveToDisk, true},
        {"the instrument cut and pasted", Then::kCutAndPaste, false},
        {"the instrument copied and pasted", Then::kCopyAndPaste, false},
        {"the wave copied and pasted", Then::kWaveCopyAndPaste, false},
        {"the wave cut and pasted", Then::kWaveCutAndPaste, false},
        {"the wave saved under a new name", Then::kWaveSavedAs, false},
        {"the wave saved over its file", Then::kWaveSavedOverItsFile, false},
        {"the instrument dragged onto the list browser", Then::kDraggedOntoTheBrowser, false},
        {"another instance restored", Then::kOtherRestore, false},
        {"the instrument shown restored", Then::kOwnRestore, false},
        {"another instrument opened by the idle pass after Enter, then another instance restored",
         Then::kOpenedAtIdleThenOtherRestore, false},
    };
    PumpWindowMessages();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HeldMoveScene scene;
        TfrmMain* form = scene.form;
        vSampler& sampler = scene.sampler;
        ASSERT_TRUE(scene.padRow && scene.airRow);
        vColorLineTool* loop = scene.ShowPad();
        ASSERT_NE(loop, nullptr);
        ASSERT_EQ(form->WaveEd->Sample, scene.wave);
        ASSERT_FALSE(form->sbSaveChanges->Enabled()) << "nothing to save yet";

        // Another instance of its own library, and its bank chunk; Pad's program as a chunk.
        PlayingSampler other;
        other.AddSine({.frames = 4410});
        const auto chunkOf = [](vSampler& of, bool program) {
            void* data = nullptr;
            const VstInt32 size = of.getChunk(&data, program);
            return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
        };
        const std::string otherBank = chunkOf(other.sampler, false), padProgram = chunkOf(sampler, true);
        const auto restoreOnAHostThread = [&](vSampler& into, const std::string& chunk, bool program, GateHolder& holder) {
            std::atomic<pid_t> restorer{0};
            std::thread host([&] {
                restorer = testing_support::ThisThreadTid();
                into.setChunk(const_cast<char*>(chunk.data()), static_cast<VstInt32>(chunk.size()), program);
            });
            while (restorer == 0) std::this_thread::yield();
            holder.ReleaseWhenWaiting(restorer);
            host.join();
            holder.Release();
        };

        const std::string padFile = scene.LibraryFile(scene.wave);
        if (c.then == Then::kOpenedAtIdleThenOtherRestore) {
            // Enter on Bass's row: the idle pass opens it, after the drag.
            form->sgIList->SetFocus();
            form->sgIList->SetRow(2);
            headless_input::Press(form->Handle(), VK_RETURN, "\r");
        }
        GateHolder holder;
        const double shown = scene.DragLoop(loop, holder);
        ASSERT_NEAR(shown, 0.4 * 44100, 200);
        ASSERT_TRUE(form->WaveEd->ZonesUnwritten());
        EXPECT_EQ(HeldMoveScene::Loop(scene.wave), 11025) << "held back";
        form->EditorIdle();
        EXPECT_TRUE(form->sbSaveChanges->Enabled()) << "the move waits to be saved";

        // What comes next; the command's first input waits for the gate, which the holder lets
        // go then. What the command copies or writes, to hold the move too.
        const bool restores = c.then >= Then::kOtherRestore;
        if (!restores) holder.ReleaseWhenWaiting(testing_support::ThisThreadTid());
        const auto pasted = [&](int row) { return sampler.ownLibrary->GetInstr(0, row - 1); };
        vSample* copied = nullptr;  // a wave pasted
        std::string written;        // a file written beside the library
        bool padGoes = false;    // Pad's wave left the instrument
        switch (c.then) {
            case Then::kOtherInstrument:
                scene.Click(form->sgIList, 2);
                EXPECT_EQ(form->GetShownInstr(), sampler.ownLibrary->GetInstr(0, 1));
                break;
            case Then::kOtherWave:
                scene.Click(form->sgWList, scene.airRow);
                EXPECT_EQ(form->GetCurrentSample(), scene.pad->GetSample(scene.airRow - 1));
                break;
            case Then::kSaveChanges:
                scene.Click(form->sbSaveChanges);
                break;
            case Then::kSaveToDisk:
                scene.ChooseFromMenu(form->sgIList, 1, "miSaveInstr");
                break;
            case Then::kCutAndPaste:
            case Then::kCopyAndPaste:
                scene.Click(form->sgIList, 1);
                if (c.then == Then::kCutAndPaste) scene.Key(VK_SHIFT, VK_DELETE);
                else scene.Key(VK_CONTROL, VK_INSERT);
                scene.Click(form->sgIList, 5);
                scene.Key(VK_SHIFT, VK_INSERT);
                ASSERT_NE(pasted(5), nullptr);
                copied = pasted(5)->GetSample(HeldMoveScene::WaveRow(pasted(5), "Pad") - 1);
                padGoes = c.then == Then::kCutAndPaste;
                EXPECT_EQ(pasted(1) == nullptr, padGoes);
                break;
            case Then::kWaveCopyAndPaste:
            case Then::kWaveCutAndPaste: {
                scene.Click(form->sgWList, scene.padRow);
                if (c.then == Then::kWaveCutAndPaste) scene.Key(VK_SHIFT, VK_DELETE);
                else scene.Key(VK_CONTROL, VK_INSERT);
                const int free = scene.pad->SampleTableLength() + 1;
                scene.Click(form->sgWList, free);
                scene.Key(VK_SHIFT, VK_INSERT);
                copied = scene.pad->GetSample(free - 1);
                padGoes = c.then == Then::kWaveCutAndPaste;
                EXPECT_EQ(scene.pad->GetSample(scene.padRow - 1) == nullptr, padGoes);
                break;
            }
            case Then::kWaveSavedAs:
                written = scene.files.file("Pad copy.wav");
                scene.dialogs.PushChoice({AnsiString(written.c_str())});
                scene.ChooseFromMenu(form->sgWList, scene.padRow, "miSaveW");
                break;
            case Then::kWaveSavedOverItsFile:
                written = scene.LibraryFile(scene.wave);
                scene.dialogs.PushChoice({AnsiString(written.c_str())});
                scene.boxes.PushAnswer(IDYES);  // replace the file that is there
                scene.ChooseFromMenu(form->sgWList, scene.padRow, "miSaveW");
                break;
            case Then::kDraggedOntoTheBrowser: {
                form->sbShowLoaderClick(nullptr);
                const std::string entry = scene.files.file("Entry.wav");
                form->ObjLib->OpenList(AnsiString(("<GRP name=\"S\">\nEntry*1 Kb*" + entry + "***1\n</GRP>\n").c_str()), false);
                PumpWindowMessages();
                written = scene.files.file("Pad copy.qdi");
                scene.dialogs.PushChoice({AnsiString(written.c_str())});
                TVStringGrid* entries = form->ObjLib->sgOList;
                const TRect from = form->sgIList->CellRect(1, 1), to = entries->CellRect(1, 1);
                const POINT a = InForm(form->sgIList, (from.Left + from.Right) / 2, (from.Top + from.Bottom) / 2);
                const POINT b = InForm(entries, (to.Left + to.Right) / 2, (to.Top + to.Bottom) / 2);
                RecordKeyTransition(VK_CONTROL, true);
                headless_input::MouseDown(form->Handle(), a.x, a.y);
                headless_input::MouseMove(form->Handle(), a.x + 1, a.y + 1);
                headless_input::MouseMove(form->Handle(), b.x, b.y);
                headless_input::MouseUp(form->Handle(), b.x, b.y);
                RecordKeyTransition(VK_CONTROL, false);
                PumpWindowMessages();
                EXPECT_EQ(scene.dialogs.Shown().size(), 1u);
                break;
            }
            case Then::kOtherRestore:
            case Then::kOwnRestore:
            case Then::kOpenedAtIdleThenOtherRestore: {
                const bool own = c.then == Then::kOwnRestore;
                // No input came since the move: Pad's move waits while Bass is shown.
                if (c.then == Then::kOpenedAtIdleThenOtherRestore) {
                    form->EditorIdle();
                    EXPECT_EQ(form->GetShownInstr(), sampler.ownLibrary->GetInstr(0, 1));
                }
                restoreOnAHostThread(own ? sampler : other.sampler, own ? padProgram : otherBank, own, holder);
                const vFormPass pass(*form);
                // Another instance's restore leaves the move to the first free pass; a restore of
                // the instrument shown puts its own Pad in place and the move goes with the old.
                EXPECT_EQ(form->WaveEd->ZonesUnwritten(), !own);
                if (own) {
                    form->cbBankSelChange(form);  // as the editor's next idle call does after a restore
                    scene.wave = scene.pad->GetSample(scene.padRow - 1);
                }
                form->EditorIdle();
                break;
            }
        }
        holder.Release();
        form->EditorIdle();
        EXPECT_FALSE(form->WaveEd->ZonesUnwritten());
        // The loop each result holds: the line's, but where the restore replaced Pad with its file's.
        const int32_t expected = c.then == Then::kOwnRestore ? 11025 : static_cast<int32_t>(shown);
        if (!padGoes) {
            EXPECT_NEAR(HeldMoveScene::Loop(scene.wave), expected, 1) << "in the sample";
        }
        if (c.then >= Then::kCutAndPaste && c.then <= Then::kWaveCutAndPaste) {
            ASSERT_NE(copied, nullptr);
            EXPECT_NEAR(HeldMoveScene::Loop(copied), expected, 1) << "in the copy";
        }
        if (!written.empty()) {
            EXPECT_NEAR(scene.FileLoop(written), expected, 1) << "in the file written";
        }
        EXPECT_EQ(form->sbSaveChanges->Enabled(), !c.saves && c.then != Then::kOwnRestore) << "lit until saved";
        if (form->sbSaveChanges->Enabled()) {
            scene.Click(form->sbSaveChanges);
            form->EditorIdle();
            EXPECT_FALSE(form->sbSaveChanges->Enabled());
        }
        if (c.then == Then::kOwnRestore) {
            EXPECT_EQ(scene.pad->bodyModified | scene.pad->wavesModified, 0) << "memory and files agree";
        }
        // The library's files hold what the panel showed, and the panel shows it again.
        if (!padGoes) {
            // A wave restored from a program chunk names no file: Pad's stays as it was.
            const std::string file = scene.wave->filePath.IsEmpty() ? padFile : scene.LibraryFile(scene.wave);
            EXPECT_NEAR(scene.FileLoop(file), expected, 1) << "the file holds what the panel showed";
        }
        if (copied) {
            EXPECT_NEAR(scene.FileLoop(scene.LibraryFile(copied)), expected, 1) << "and the copy's file";
        }
        if (padGoes) continue;
        loop = scene.ShowPad();
        ASSERT_NE(loop, nullptr);
        EXPECT_NEAR(loop->Value * 44100, expected, 1) << "and the panel shows it again";
    }
}

}  // namespace
