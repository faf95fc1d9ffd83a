// Edits in the editor on a wave of a library folder whose data is not read yet: the zone
// dragged from key 38 to 47 and a note shift of 5.00. Whatever reads the data next (a note
// the host plays, or "Save changes to library", which reads every unread wave first) keeps
// them; the save writes them into the wave's file name, and a new instance that loads the
// folder has them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/charts/chart_ext.h"
#include "controls/knobs/knob.h"
#include "editor/form_fixture.h"
#include "engine/library/lib_joiner.h"
#include "engine/voices/note_fixture.h"
#include "platform/chart/chart.h"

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

    // A new folder library of one instrument with the unread wave "Drums", opened and shown.
    vSample* OpenDrums(const fs::path& root) {
        folder = root / "a.grp" / "00.i";
        fs::create_directories(folder);
        WriteWave((folder / "Drums,'D-3'-'D-3',0-127,'D-3'.wav").string(), 500, 1);
        std::snprintf(sampler.pathBlock.path, sizeof sampler.pathBlock.path, "%s", root.c_str());
        sampler.LoadStartupPath();
        form->RefreshInstrList();
        form->sgIList->SetRow(1);
        form->ShowInstrument(0, true);
        TChartExt* chart = form->chA;
        chart->SetBounds(0, 0, 691, 400);
        chart->RecalcLayout();
        chart->BottomAxis()->SetMinMax(0, 128);
        chart->RecalcLayout();
        return At(0, 0) ? At(0, 0)->GetSample(0) : nullptr;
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
        std::snprintf(fresh.pathBlock.path, sizeof fresh.pathBlock.path, "%s", root.c_str());
        fresh.LoadStartupPath();
        vInstr* loaded = fresh.ownLibrary->GetInstr(0, 0);
        ASSERT_NE(loaded, nullptr);
        ASSERT_NE(loaded->GetSample(0), nullptr);
        expectEdits(*loaded->GetSample(0), "in a new instance");
    }
}

}  // namespace
