// Two editors on one library: instance B plays from A's library, and what B's editor
// deletes may be what A's editor shows. A's form must let go of it before it is freed
// (run under AddressSanitizer, a kept pointer is a use after free).
#include "controls/charts/chart_ext.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "editor/form_fixture.h"
#include "editor/main_form/shown_model.h"
#include "editor/zone_map/ws_pat.h"
#include "platform/chart/chart.h"
#include "platform/chart/chart_tools.h"
#include "storage/files/replace_file.h"

#include <cmath>
#include <memory>
#include <thread>

namespace {

using editor_testing::FormTest;

class TwoEditors : public FormTest {
protected:
    TwoEditors() {
        vInstr* instr = Place(0, 0, "shared", 2);
        instr->GetOrCreateProfile(1, "second");
        for (int i = 0; i < 2; ++i) {
            vSampleHeader& h = instr->GetSample(i)->header;
            h.keyLow = static_cast<uint8_t>(60 * i);
            h.keyHigh = static_cast<uint8_t>(60 * i + 59);
        }
        sampler_testing::LinkLibrary(other, &sampler);
        Open();
        chart()->SetBounds(0, 0, 691, 400);
        chart()->RecalcLayout();
        chart()->BottomAxis()->SetMinMax(0, 128);
        chart()->RecalcLayout();
        second = new TfrmMain(nullptr);
        second->Sampler = &other;
        second->InitForHost();
        // A shows wave 1 and profile 1 of the instrument, with its volume curve.
        RowChanged(form->sgWList, 2);
        RowChanged(form->sgPList, 2);
    }
    ~TwoEditors() override { delete second; }

    TChartExt* chart() const { return form->chA; }
    void SecondChooses(TVStringGrid* grid, int row) {
        grid->SetRow(row);
        unsigned char item = 0;
        grid->OnMiscChanged(grid, item);
    }
    // A drags the middle of the zone over keys 0..59 three keys up.
    void DragFirstZone() {
        const int y = chart()->LeftAxis()->CalcPosValue(64);
        const int x0 = chart()->BottomAxis()->CalcPosValue(30), x1 = chart()->BottomAxis()->CalcPosValue(33);
        form->chAMouseDown(chart(), mbLeft, 0, x0, y);
        form->chAMouseMove(chart(), 0, x1, y);
        form->chAMouseUp(chart(), mbLeft, 0, x1, y);
    }
    // A's idle pass after the host changed its tempo.
    void IdleAfterTempoChange() {
        sampler.tempoChanged = true;
        form->EditorIdle();
    }

    vSampler other;
    TfrmMain* second = nullptr;
};

TEST_F(TwoEditors, AWaveTheOtherEditorDeletesLeavesTheZoneMapAndTheWavePanel) {
    ASSERT_EQ(form->Pats.GetCount(), 2);
    ASSERT_EQ(form->WaveEd->Sample, At(0, 0)->GetSample(1));
    SecondChooses(second->sgWList, 1);
    second->miDelWaveClick(nullptr);
    DragFirstZone();
    SecondChooses(second->sgWList, 2);
    second->miDelWaveClick(nullptr);
    EXPECT_EQ(form->WaveEd->Sample, nullptr);
    IdleAfterTempoChange();
    EXPECT_EQ(form->Pats.GetCount(), 0);
    EXPECT_STREQ(form->lbWaveName->Caption().c_str(), "None");
}

// The other editor deletes a wave of the instrument A shows while a zone line of A's wave
// editor is dragged: A's passes keep the lines the drag holds, and A shows the instrument again
// once the mouse lets go.
TEST_F(TwoEditors, AWaveDeletedElsewhereDuringAZoneLineDragIsShownAfterTheRelease) {
    const std::string path = files.file("long.wav");
    editor_testing::WriteWave(path, 44100, 1);
    ASSERT_NE(form->LoadWaveToSlot(1, path.c_str(), true, nullptr), nullptr);
    TfrmCurveEd* editor = form->WaveEd;
    vSample* wave = At(0, 0)->GetSample(1);
    ASSERT_EQ(editor->Sample, wave);
    TChartExt* waveChart = editor->chCurves;
    waveChart->SetBounds(0, 0, 600, 300);
    waveChart->RecalcLayout();
    const auto zoneZero = [&]() -> vOneZ* {
        for (int i = 0; i < editor->Zones.GetCount(); ++i)
            if (editor->Zones[i]->zoneId == 0) return editor->Zones[i];
        return nullptr;
    };
    vOneZ* zone = zoneZero();
    ASSERT_NE(zone, nullptr);
    vColorLineTool* end = zone->endLine->tool.get();
    const auto px = [&](double seconds) { return waveChart->BottomAxis()->CalcPosValue(seconds); };
    const int y = waveChart->ChartRect().Top + 20;
    end->ChartMouseEvent(cmeDown, mbLeft, ssLeft, px(end->Value), y);
    ASSERT_TRUE(end->Dragging());

    SecondChooses(second->sgWList, 1);
    second->miDelWaveClick(nullptr);
    IdleAfterTempoChange();
    ASSERT_EQ(zoneZero(), zone) << "the drag keeps its lines";
    end->ChartMouseEvent(cmeMove, mbLeft, ssLeft, px(0.5), y);
    end->ChartMouseEvent(cmeUp, mbLeft, 0, px(0.5), y);
    EXPECT_NEAR(end->Value, 0.5, 0.01) << "the line followed the mouse";
    const int32_t written = static_cast<int32_t>(std::trunc(44100 * end->Value));
    EXPECT_EQ(wave->FindZone(0)->record.end, written);
    EXPECT_EQ(form->Pats.GetCount(), 2) << "not shown again yet";

    IdleAfterTempoChange();
    EXPECT_EQ(form->Pats.GetCount(), 1) << "shown again after the release";
    EXPECT_EQ(Cell(form->sgWList, 1, 1), "");
    ASSERT_NE(zoneZero(), nullptr);
    EXPECT_NEAR(zoneZero()->endLine->tool->Value * 44100, written, 1);
}

// A thread of its own deletes an instrument A's list shows but A does not: A's list drops it.
TEST_F(TwoEditors, AnInstrumentListedButNotShownThatAnotherThreadDeletesLeavesTheList) {
    Place(0, 1, "listed", 1);
    form->FillInstrNames();
    ASSERT_EQ(Cell(form->sgIList, 1, 2), "listed");
    std::thread([&] { sampler.DeleteInstr(0, 1, true, true); }).join();
    const vFormPass pass(*form);
    form->EditorIdle();
    EXPECT_EQ(Cell(form->sgIList, 1, 2), "");
    EXPECT_EQ(Cell(form->sgIList, 1, 1), "shared");
}

TEST_F(TwoEditors, AProfileOrInstrumentTheOtherEditorDeletesLeavesTheCurveEditor) {
    for (const bool wholeInstrument : {false, true}) {
        SCOPED_TRACE(wholeInstrument ? "instrument" : "profile");
        if (!At(0, 0)) Place(0, 0, "again", 2);
        At(0, 0)->GetOrCreateProfile(1, "second");
        form->RefreshInstrList();
        RowChanged(form->sgPList, 2);
        vParamCurve* shown = form->CurveEd->Curve;
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(At(0, 0)->OwnsCurve(shown));
        if (wholeInstrument) {
            second->sgIList->SetRow(1);
            boxes.PushAnswer(IDYES);
            second->miDelInstrClick(nullptr);
        } else {
            SecondChooses(second->sgPList, 2);
            second->miDelProfClick(nullptr);
        }
        EXPECT_EQ(form->CurveEd->Curve, nullptr);
        IdleAfterTempoChange();
        DragFirstZone();
    }
}

// The curve keeps the hook of the editor that showed it last, and that editor may close
// first: the other editor's zone switches then call a hook that does nothing.
TEST_F(TwoEditors, AClosedEditorsCurveHookIsNotCalled) {
    SecondChooses(second->sgPList, 2);
    RowChanged(form->sgPList, 2);
    delete form;
    form = nullptr;
    second->cbNeedSustain->SetChecked(!second->cbNeedSustain->Checked());
    EXPECT_NE(second->CurveEd->Curve, nullptr);
}

// A refresh that follows another instance's library switch shows the same instrument
// with the wave and profile this editor's user chose.
TEST_F(TwoEditors, ARefreshKeepsTheChosenWaveAndProfile) {
    form->RefreshInstrList();
    EXPECT_EQ(form->CurWave, 1);
    EXPECT_EQ(form->CurProf, 1);
    EXPECT_STREQ(form->lbWaveName->Caption().c_str(), "w1");
    EXPECT_EQ(form->CurveEd->Curve, At(0, 0)->GetProfileCurve(form->CurCurveKind, 1));
}

// What a linked instance's editor adds to this library (a new instrument, a loaded file, a
// paste) belongs to this instance: its folder and stored paths are this one's, and it stays
// safe to delete after the linked instance closed.
TEST_F(TwoEditors, InstrumentsALinkedEditorAddsBelongToTheLibrarysInstance) {
    const std::string qdi = files.file("shared.qdi");
    ASSERT_TRUE(SaveWholeFile(qdi.c_str(), [&](xFile& to) { return At(0, 0)->SaveToFile(to, true) == 1; }));
    auto linked = std::make_unique<vSampler>();
    sampler_testing::LinkLibrary(*linked, &sampler);
    auto* editor = new TfrmMain(nullptr);
    editor->Sampler = linked.get();
    editor->InitForHost();
    RowChanged(editor->sgIList, 2);
    editor->miCreateNewInstrClick(nullptr);
    RowChanged(editor->sgIList, 3);
    editor->LoadFileAsInstr(qdi.c_str());
    editor->sgIList->SetSelection(TGridRect{1, 1, 1, 1});
    editor->CopyInstruments(false);
    RowChanged(editor->sgIList, 4);
    editor->PasteInstruments();
    delete editor;
    linked.reset();

    for (int program = 1; program <= 3; ++program) {
        SCOPED_TRACE(program);
        vInstr* added = At(0, program);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(&sampler.FolderHome(*added), &sampler);
        added->reach.Mark();  // a voice has played it
    }
    form->RefreshInstrList();
    form->sgIList->SetSelection(TGridRect{1, 2, 1, 4});
    boxes.PushAnswer(IDYES);
    form->miDelInstrClick(nullptr);
    for (int program = 1; program <= 3; ++program) EXPECT_EQ(At(0, program), nullptr) << program;
}

}  // namespace
