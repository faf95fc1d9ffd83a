// The panels' controls act on the item they show: the wave panel's knob, the keyboard's base-note
// marker and the wave editor's zone lines on the current wave, the profile panel's knob on the
// current profile. Each is moved by the mouse on an empty row, on a row with an item, and after a
// switch made while another thread holds the sample reads' gate: what the control shows is what
// is stored, and with nothing shown it takes no input and nothing changes.
#include <functional>
#include <string>
#include <vector>

#include "controls/charts/chart_ext.h"
#include "controls/knobs/knob.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "editor/form_fixture.h"
#include "editor/keyboard/keyboard_form.h"
#include "instruments/live_edit/whole_field.h"
#include "instruments/samples/gate_holder.h"
#include "platform/chart/chart_series.h"
#include "platform/chart/chart_tools.h"

namespace {

using editor_testing::FormTest;

// A knob shows its item's stored value and takes input, or without an item shows "-" and takes none.
void ExpectKnobShows(TKnob* knob, TLabel* label, const float* stored) {
    EXPECT_EQ(knob->Enabled(), stored != nullptr);
    if (stored) {
        EXPECT_NEAR(knob->TrackVal()->GetValue(), ReadWhole(*stored), 1e-6);
    } else {
        EXPECT_EQ(std::string(label->Caption().c_str()), "-");
    }
}

// What the model holds of every wave and profile the controls could reach.
struct Stored {
    std::vector<float> volumes, fades;
    std::vector<int32_t> baseValues, starts;
    bool operator==(const Stored&) const = default;
};

class PanelControls : public FormTest {
protected:
    PanelControls() {
        for (int program : {0, 1}) {
            vInstr* instr = Place(0, program, program == 0 ? "first" : "second", 2);
            for (int i = 0; i < 2; ++i) {
                const std::string path = files.file("w" + std::to_string(program) + std::to_string(i) + ".wav");
                editor_testing::WriteWave(path, 44100, 1);
                vSample* wave = instr->LoadWave(i, path.c_str(), nullptr, instr->GetSample(i), 0);
                wave->header.volume = 0.2f + 0.1f * static_cast<float>(2 * program + i);
                wave->header.baseValue = 96 - (50 + 2 * program + i);
            }
            instr->GetProfile(0)->record.noteFade = 1.0f + static_cast<float>(program);
        }
        Open();
        form->sbWaveProp->SetDown(true);
        form->sbWaveProp->OnClick(form->sbWaveProp);
        form->Keyb->ch1->SetBounds(0, 0, 825, 131);
        form->Keyb->ch1->BottomAxis()->SetMinMax(40, 72);
        form->Keyb->ch1->RecalcLayout();
        form->WaveEd->chCurves->SetBounds(0, 0, 600, 300);
        form->WaveEd->chCurves->RecalcLayout();
    }

    Stored Model() const {
        Stored stored;
        for (int program : {0, 1}) {
            const vInstr* instr = At(0, program);
            for (int i = 0; i < 2; ++i) {
                vSample* wave = instr->GetSample(i);
                stored.volumes.push_back(ReadWhole(wave->header.volume));
                stored.baseValues.push_back(ReadWhole(wave->header.baseValue));
                stored.starts.push_back(ReadWhole(wave->FindZone(0)->record.start));
            }
            stored.fades.push_back(ReadWhole(instr->GetProfile(0)->record.noteFade));
        }
        return stored;
    }

    // A press on the knob's track at a fraction of its range: the knob jumps there.
    void PressKnob(TKnob* knob, double fraction) {
        knob->DrawAll();
        const int x = static_cast<int>(4 + fraction * (knob->Width() - 8)), y = knob->Height() / 2;
        const LPARAM at = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
        SendMessageA(knob->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(knob->Handle(), WM_MOUSEMOVE, MK_LBUTTON, at);
        SendMessageA(knob->Handle(), WM_LBUTTONUP, 0, at);
    }
    // The marker dragged three keys up, when it is shown; the key it stands on after, or -1.
    int DragMarker() {
        TfrmKeyb* keyb = form->Keyb;
        if (keyb->serNoteMarker->Count() == 0) return -1;
        TChartExt* chart = keyb->ch1;
        const double key = keyb->serNoteMarker->GetxValue(0);
        const int y = chart->RightAxis()->CalcPosValue(0.5);
        chart->Draw();  // the drawing finds the points a press can hit
        keyb->ctDragNoteMarker->ChartMouseEvent(cmeDown, mbLeft, 0, chart->BottomAxis()->CalcPosValue(key), y);
        keyb->ctDragNoteMarker->ChartMouseEvent(cmeMove, mbLeft, ssLeft, chart->BottomAxis()->CalcPosValue(key + 3), y);
        keyb->ctDragNoteMarker->ChartMouseEvent(cmeUp, mbLeft, 0, chart->BottomAxis()->CalcPosValue(key + 3), y);
        return static_cast<int>(keyb->serNoteMarker->GetxValue(0));
    }
    // Zone 0's start line dragged to 0.1 s, when it is shown; where it stands after, or -1.
    double DragZoneStart() {
        TfrmCurveEd* editor = form->WaveEd;
        for (int i = 0; i < editor->Zones.GetCount(); ++i) {
            if (editor->Zones[i]->zoneId != 0) continue;
            vColorLineTool* line = editor->Zones[i]->startLine->tool.get();
            TChartExt* chart = editor->chCurves;
            const int y = chart->ChartRect().Top + 20;
            line->ChartMouseEvent(cmeDown, mbLeft, ssLeft, chart->BottomAxis()->CalcPosValue(line->Value), y);
            line->ChartMouseEvent(cmeMove, mbLeft, ssLeft, chart->BottomAxis()->CalcPosValue(0.1), y);
            line->ChartMouseEvent(cmeUp, mbLeft, 0, chart->BottomAxis()->CalcPosValue(0.1), y);
            return line->Value;
        }
        return -1;
    }
};

TEST_F(PanelControls, EachControlWritesWhatItShows) {
    enum class State { kEmptyRows, kRowsSet, kSwitchWhileGateHeld };
    const struct {
        const char* what;
        State state;
    } states[] = {
        {"the current rows empty", State::kEmptyRows},
        {"the current rows set", State::kRowsSet},
        {"another instrument shown while the gate is held", State::kSwitchWhileGateHeld},
    };
    for (const auto& s : states) {
        SCOPED_TRACE(s.what);
        form->sgIList->SetRow(1);
        form->ShowInstrument(0, true);
        RowChanged(form->sgWList, 1);
        RowChanged(form->sgPList, 1);
        sample_testing::GateHolder holder;
        bool held = false;
        switch (s.state) {
            case State::kEmptyRows:
                RowChanged(form->sgWList, 5);
                RowChanged(form->sgPList, 5);
                break;
            case State::kRowsSet:
                RowChanged(form->sgWList, 2);
                break;
            case State::kSwitchWhileGateHeld:
                holder.Take();
                held = true;
                form->sgIList->SetRow(2);
                form->ShowInstrument(1, false);
                break;
        }
        // The item each control shows and writes: none on the empty rows.
        vSample* wave = form->GetCurrentSample();
        const TfrmMain::vProf* profile = form->GetCurrentProfile();
        ASSERT_EQ(wave == nullptr, s.state == State::kEmptyRows);
        ASSERT_EQ(profile == nullptr, s.state == State::kEmptyRows);
        EXPECT_EQ(std::string(form->lbWaveName->Caption().c_str()), wave ? wave->GetName().c_str() : "None");
        const struct {
            const char* control;
            std::function<void()> move;
            // What the control shows equals what its item stores, before and after the move.
            std::function<void(const Stored& before)> check;
        } controls[] = {
            {"the wave panel's global volume", [&] { PressKnob(form->knbWaveVol, 0.8); },
             [&](const Stored&) { ExpectKnobShows(form->knbWaveVol, form->lbWaveVol, wave ? &wave->header.volume : nullptr); }},
            {"the base-note marker", [&] { DragMarker(); },
             [&](const Stored&) {
                 const int shown = form->Keyb->serNoteMarker->Count() ? static_cast<int>(form->Keyb->serNoteMarker->GetxValue(0)) : -1;
                 EXPECT_EQ(shown, wave ? 96 - ReadWhole(wave->header.baseValue) : -1);
             }},
            {"the profile panel's note fade", [&] { PressKnob(form->knbNoteFade, 0.5); },
             [&](const Stored&) {
                 ExpectKnobShows(form->knbNoteFade, form->lbNoteFade, profile ? &profile->record.noteFade : nullptr);
             }},
            {"the wave editor's zone line", [&] { DragZoneStart(); },
             [&](const Stored& before) {
                 TfrmCurveEd* editor = form->WaveEd;
                 EXPECT_EQ(editor->Sample, s.state == State::kRowsSet ? wave : nullptr) << "the gate shows it later";
                 if (!editor->Sample) {
                     EXPECT_EQ(Model().starts, before.starts) << "no line, no zone moved";
                 }
                 for (int i = 0; wave && i < editor->Zones.GetCount(); ++i) {
                     if (editor->Zones[i]->zoneId != 0) continue;
                     EXPECT_NEAR(editor->Zones[i]->startLine->tool->Value * 44100,
                                 ReadWhole(wave->FindZone(0)->record.start), 1);
                 }
             }},
        };
        for (const auto& c : controls) {
            SCOPED_TRACE(c.control);
            const Stored before = Model();
            c.check(before);
            c.move();
            c.check(before);
            if (!wave || !profile) {
                EXPECT_EQ(Model(), before) << "nothing shown, nothing written";
            }
        }
        if (!held) continue;
        // Once the gate is free, the next idle pass shows the wave editor, whose lines write the
        // wave the panel shows.
        holder.Release();
        form->EditorIdle();
        ASSERT_EQ(form->WaveEd->Sample, wave);
        const Stored before = Model();
        const double at = DragZoneStart();
        EXPECT_NEAR(at * 44100, ReadWhole(wave->FindZone(0)->record.start), 1);
        Stored expected = before;
        expected.starts[2] = ReadWhole(wave->FindZone(0)->record.start);
        EXPECT_EQ(Model(), expected) << "only the shown wave changed";
    }
}

}  // namespace
