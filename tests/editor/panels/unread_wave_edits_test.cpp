// Edits in the editor on a wave of a library folder whose data is not read yet: the zone
// dragged from key 38 to 47 and a note shift of 5.00. Whatever reads the data next (a note
// the host plays, or "Save changes to library", which reads every unread wave first) keeps
// them; the save writes them into the wave's file name (and a loop moved in the wave editor
// into the file), and a new instance that loads the folder has them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/charts/chart_ext.h"
#include "controls/knobs/knob.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "editor/curve_editor/one_zone.h"
#include "editor/form_fixture.h"
#include "engine/library/lib_joiner.h"
#include "engine/voices/note_fixture.h"
#include "instruments/samples/sample_reads.h"
#include "platform/chart/chart.h"
#include "platform/chart/chart_tools.h"

namespace {

namespace fs = std::filesystem;
using editor_testing::FormTest;
using editor_testing::WriteWave;

constexpr int kListedKey = 38;  // 'D-3', the file name's key range
constexpr int kDraggedKey = 47;  // 'B-3'

class UnreadWaveEdits : public FormTest {
protected:
    UnreadWaveEdits() {
        sampler.setSampleRate(44100);
        sampler.setBlockSize(64);
        sampler.resume();
        Open();
    }

    // The folder library at `root` opened and its instrument at bank 0, program 0 shown; its
    // first wave.
    vSample* OpenAndShow(const fs::path& root) {
        std::snprintf(sampler.pathBlock.path, sizeof sampler.pathBlock.path, "%s", root.c_str());
        sampler.LoadStartupPath();
        form->RefreshInstrList();
        form->sgIList->SetRow(1);
        form->ShowInstrument(0, true);
        return At(0, 0) ? At(0, 0)->GetSample(0) : nullptr;
    }
    // The first wave of the folder library at `root` as a new instance, `fresh`, loads it.
    static vSample* LoadedWave(vSampler& fresh, const fs::path& root) {
        std::snprintf(fresh.pathBlock.path, sizeof fresh.pathBlock.path, "%s", root.c_str());
        fresh.LoadStartupPath();
        vInstr* loaded = fresh.ownLibrary->GetInstr(0, 0);
        return loaded ? loaded->GetSample(0) : nullptr;
    }
    // A new folder library of one instrument with the unread wave "Drums", opened and shown.
    vSample* OpenDrums(const fs::path& root) {
        folder = root / "a.grp" / "00.i";
        fs::create_directories(folder);
        WriteWave((folder / "Drums,'D-3'-'D-3',0-127,'D-3'.wav").string(), 500, 1);
        vSample* drums = OpenAndShow(root);
        TChartExt* chart = form->chA;
        chart->SetBounds(0, 0, 691, 400);
        chart->RecalcLayout();
        chart->BottomAxis()->SetMinMax(0, 128);
        chart->RecalcLayout();
        return drums;
    }
    // The zone dragged by its body from one key to another at velocity 64 (the pointer moves
    // half a key more than the keys between, so that pixel rounding loses no key).
    void DragZone(int from, int to) {
        TChartExt* chart = form->chA;
        const int y = chart->LeftAxis()->CalcPosValue(64);
        const int x0 = chart->BottomAxis()->CalcPosValue(from + 0.25), x1 = chart->BottomAxis()->CalcPosValue(to + 0.75);
        form->chAMouseDown(chart, mbLeft, 0, x0, y);
        form->chAMouseMove(chart, 0, x1, y);
        form->chAMouseUp(chart, mbLeft, 0, x1, y);
    }
    // A note of the host on the key, and its block once the worker has read the data; the
    // peak of that block.
    float PlayNote(int key) {
        std::vector<VstMidiEvent> midi{note_testing::MidiEvent(note_testing::NoteOn(key))};
        VstEvents list{};
        list.numEvents = 1;
        list.events[0] = reinterpret_cast<VstEvent*>(&midi[0]);
        sampler.processEvents(&list);
        std::vector<std::vector<float>> outputs(vSampler::kOutputCount, std::vector<float>(64));
        std::vector<float*> pointers;
        for (auto& output : outputs) pointers.push_back(output.data());
        sampler.processReplacing(nullptr, pointers.data(), 64);
        GetLibJoiner()->WaitForWorker();
        sampler.processReplacing(nullptr, pointers.data(), 64);
        float peak = 0.0f;
        for (const float v : outputs[0]) peak = std::max(peak, std::fabs(v));
        return peak;
    }
    std::vector<std::string> Waves() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".wav") names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path folder;
};

TEST_F(UnreadWaveEdits, ANoteOrTheSaveKeepsThemAndTheSavedFolderGivesThemBack) {
    const struct Case {
        const char* what;
        bool drag;
        bool note;
    } cases[] = {
        {"zone and note shift, a note, then the save", true, true},
        {"zone and note shift, the save alone", true, false},
        {"note shift alone, the save", false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path root = fs::path(files.path()) / ("lib" + std::to_string(n++));
        vSample* drums = OpenDrums(root);
        ASSERT_NE(drums, nullptr);
        ASSERT_EQ(form->Pats.GetCount(), 1);
        if (c.drag) DragZone(kListedKey, kDraggedKey);
        form->knbWaveFreqShift->TrackVal()->SetValue(5.0);
        ASSERT_TRUE(drums->IsDelayed()) << "the edits come before the data is read";
        const int key = c.drag ? kDraggedKey : kListedKey;
        const auto expectEdits = [&](const vSample& sample, const char* where) {
            EXPECT_EQ(int{sample.header.keyLow}, key) << where;
            EXPECT_EQ(int{sample.header.keyHigh}, key) << where;
            EXPECT_FLOAT_EQ(sample.header.freqShift, 5.0f) << where;
        };

        if (c.note) {
            EXPECT_GT(PlayNote(kDraggedKey), 0.0f) << "the dragged zone plays its key";
            ASSERT_FALSE(drums->IsDelayed());
            expectEdits(*drums, "after the note");
        }
        form->sbSaveChangesClick(nullptr);
        expectEdits(*drums, "after the save");
        const std::vector<std::string> waves = Waves();
        ASSERT_EQ(waves.size(), 1u);
        const std::string range = c.drag ? "'B-3'-'B-3'" : "'D-3'-'D-3'";
        EXPECT_NE(waves[0].find("," + range + ",0-127,'D-3',"), std::string::npos) << waves[0];
        EXPECT_NE(waves[0].find(",5.000,"), std::string::npos) << waves[0];

        vSampler fresh;
        vSample* loaded = LoadedWave(fresh, root);
        ASSERT_NE(loaded, nullptr);
        expectEdits(*loaded, "in a new instance");
    }
}

// The wave editor's loop line dragged on a looped library wave not read yet: "Save changes to
// library" writes the loop into the wave's file, and a new instance that loads the folder has
// it there.
TEST_F(UnreadWaveEdits, ALoopMovedInTheWaveEditorIsSavedIntoTheWaveFile) {
    const fs::path root = fs::path(files.path()) / "lib";
    folder = root / "a.grp" / "00.i";
    fs::create_directories(folder);
    {
        vInstr maker;
        auto* pad = new vSample();
        pad->leftChannel = new vArray<float>();
        pad->leftChannel->Resize(44100 + 2 * vSample::kGuardCount);
        pad->header.rate = 44100;
        pad->PrepareData(vSample::kGuardCount);
        pad->GetOrCreateZone(0, 0, vWaveZoneRecord::kForward, 0, 11025, 44100, 1);
        maker.AddSample(pad);
        ASSERT_TRUE(pad->SaveWave((folder / "Pad,'C-0'-'G-10',0-127,'C-4'.wav").c_str()));
    }
    vSample* pad = OpenAndShow(root);
    ASSERT_NE(pad, nullptr);
    ASSERT_TRUE(pad->IsDelayed());
    TfrmCurveEd* editor = form->WaveEd;
    ASSERT_EQ(editor->Sample, pad);
    ASSERT_GE(editor->Zones.GetCount(), 1);
    editor->SelectZone(0);
    TChartExt* chart = editor->chCurves;
    chart->SetBounds(0, 0, 600, 200);
    chart->RecalcLayout();
    vColorLineTool* loop = editor->Zones[0]->loopLine->tool.get();
    const auto px = [&](double seconds) { return chart->BottomAxis()->CalcPosValue(seconds); };
    const int y = chart->ChartRect().Top + 20;
    loop->ChartMouseEvent(cmeDown, mbLeft, ssLeft, px(loop->Value), y);
    loop->ChartMouseEvent(cmeMove, mbLeft, ssLeft, px(0.5), y);
    loop->ChartMouseEvent(cmeUp, mbLeft, 0, px(0.5), y);
    const int32_t moved = pad->FindZone(0)->record.loopStart;
    ASSERT_NEAR(moved, 22050, 441) << "the loop follows the line";

    form->sbSaveChangesClick(nullptr);
    vSampler fresh;
    vSample* loaded = LoadedWave(fresh, root);
    ASSERT_NE(loaded, nullptr);
    const vWaveZone* zone = loaded->FindZone(0);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->record.loopStart, moved);
}

// A piano click on an unread wave plays the head read with the listing at once and leaves
// the reading of the rest to the hub's worker: the user-interface thread goes on (here it
// holds the gate, so no read can start until it lets go). Once the worker has read it, the
// idle pass shows the wave.
TEST_F(UnreadWaveEdits, APianoClickLeavesTheReadToTheWorkerAndShowsTheWaveOnceRead) {
    vSample* drums = OpenDrums(files.path() / "lib");
    ASSERT_NE(drums, nullptr);
    ASSERT_TRUE(drums->IsDelayed());
    {
        const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
        form->AuditionNoteOn(-kListedKey, 100);
        EXPECT_TRUE(drums->IsDelayed()) << "not read on the user-interface thread";
        std::vector<std::vector<float>> outputs(vSampler::kOutputCount, std::vector<float>(64));
        std::vector<float*> pointers;
        for (auto& output : outputs) pointers.push_back(output.data());
        sampler.processReplacing(nullptr, pointers.data(), 64);
        EXPECT_TRUE(std::any_of(outputs[0].begin(), outputs[0].end(), [](float v) { return v != 0.0f; }))
            << "the click sounds in its first block, from the head";
        form->EditorIdle();
        EXPECT_EQ(form->AuditionedInstr, At(0, 0)) << "shown once read";
    }
    GetLibJoiner()->WaitForWorker();
    EXPECT_FALSE(drums->IsDelayed()) << "the worker read it";
    form->EditorIdle();
    EXPECT_EQ(form->AuditionedInstr, nullptr);
}

}  // namespace
