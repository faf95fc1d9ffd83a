// The wave panel: the current wave's facts and its note shift and volumes. Edits are stored
// whole: voices read these fields while they play.
#include <cmath>
#include <mutex>

#include "controls/knobs/knob.h"
#include "editor/main_form/main_core.h"
#include "editor/main_form/main_form.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "editor/pitch/fft_form.h"
#include "editor/zone_map/ws_pat.h"
#include "engine/host_interface/shared_records.h"
#include "engine/host_interface/tolvsampler.h"
#include "engine/library/lib_joiner.h"
#include "instruments/live_edit/whole_field.h"
#include "instruments/samples/sample.h"
#include "instruments/samples/sample_reads.h"

namespace {

AnsiString Decimal(long long value) { return AnsiString(std::to_string(value).c_str()); }

void ShowKnobValue(TfrmMain& form, TKnob* knob, TLabel* label, double v) {
    AnsiString text;
    form.DescribeKnobValue(knob, text, v);
    label->SetCaption(text);
}

}  // namespace

void TfrmMain::RefreshUsedCount() {
    const vSample* sample = GetCurrentSample();
    if (!sample) return;
    const AnsiString text = Decimal(ReadWhole(sample->usage));
    if (lbUsedCount->Caption() != text) lbUsedCount->SetCaption(text);
}

void TfrmMain::RefreshWaveProps() {
    // The hub's reader installs a wave's data, rate, channels and loop under the gate: while another
    // thread holds it, the next idle pass shows them, and the wave editor lets go of a sample that
    // may be leaving meanwhile. The fields only the editor writes are shown now, so that the
    // knobs never show one wave while they edit another.
    const std::unique_lock<vSampleReads::vGate> reads(vSampleReads::Gate(), std::try_to_lock);
    WavePropsUnrefreshed = !reads.owns_lock();
    Core->Updating = 1;
    if (Sampler) SetKnobFromModel(knbQuality, HardSetOf(*Sampler).tickLength);
    ShowBaseToneName();
    vSample* sample = GetCurrentSample();
    if (!WavePropsUnrefreshed) UnreadShownWave = sample && sample->IsDelayed() ? sample : nullptr;
    for (TControl* button : std::initializer_list<TControl*>{sbNSPrevNote, sbNSNextNote, sbNSDnOct, sbNSUpOct})
        if (button) button->SetEnabled(sample != nullptr);
    if (sample) {
        RefreshUsedCount();
        lbWaveName->SetCaption(sample->GetName());
        SetKnobFromModel(knbWaveFreqShift, sample->header.freqShift);
        // Once more, so that the label and the note line follow an unchanged value too.
        double shift = sample->header.freqShift;
        knbWaveFreqShiftChanging(knbWaveFreqShift->TrackVal(), shift);
        SetKnobFromModel(knbWaveDefVol, sample->header.defaultVolume);
        SetKnobFromModel(knbWaveVol, sample->header.volume);
        UpdateUndoCaption(false);
        for (int i = 0; i < Pats.GetCount(); ++i)
            if (Pats[i]->Sample == sample) {
                SelectPat(Pats[i]);
                break;
            }
    } else {
        lbWaveName->SetCaption("None");
        for (TKnob* knob : {knbWaveFreqShift, knbWaveDefVol, knbWaveVol}) ShowNoKnobValue(knob);
        lbUsedCount->SetCaption("0");
        UpdateUndoCaption(false);
        // No zone is the current wave's: the keyboard names no base note to drag.
        SelectPat(nullptr);
    }
    if (sample && !WavePropsUnrefreshed) {
        if (WaveEd) {
            WaveEd->SetWave(sample->GetName(), sample);
            WaveEd->SetValueRange(1, -1);
        }
        lbWaveOrFreq->SetCaption(Decimal(sample->header.rate));
        lbSamCount->SetCaption(Decimal(sample->GetLength()));
        lbChanCount->SetCaption(Decimal(sample->header.channels));
        sbDoCalcFFTClick(Fft);
    } else {
        for (TLabel* label : {lbWaveOrFreq, lbSamCount, lbChanCount}) label->SetCaption("-");
        if (WaveEd) WaveEd->SetWave("", nullptr);
        if (!sample) sbDoCalcFFTClick(Fft);
    }
    if (vLibJoiner* hub = GetLibJoiner()) hub->ClearWatchedVoices();
    Core->Updating = 0;
}

void TfrmMain::ShowReadWave() {
    // Another wave is shown now, as it was when it was drawn.
    const vSample* sample = GetCurrentSample();
    if (sample != UnreadShownWave) {
        UnreadShownWave = nullptr;
        return;
    }
    // A read under way is waited for by the next pass, and so is the gate: a pass never waits.
    if (sample->loadState.load(std::memory_order_acquire) != vSampleReads::kIdle) return;
    {
        const std::unique_lock<vSampleReads::vGate> gate(vSampleReads::Gate(), std::try_to_lock);
        if (!gate.owns_lock() || sample->IsDelayed()) return;
    }
    RefreshWaveProps();
}

void TfrmMain::knbWaveFreqShiftChanging(TObject* Sender, double& v) {
    vSample* sample = GetCurrentSample();
    if (!sample || Sender != knbWaveFreqShift->TrackVal()) return;
    WriteWhole(sample->header.freqShift, static_cast<float>(v));
    WaveCore->SetModified(1);
    ShowKnobValue(*this, knbWaveFreqShift, lbWaveFreqShift, v);
    if (Fft)
        Fft->ctNF->Value = 27.5 * std::pow(2.0, (v + sample->header.baseValue) / 12.0);
}

void TfrmMain::knbWaveDefVolChanging(TObject* Sender, double& v) {
    vSample* sample = GetCurrentSample();
    if (!sample || Sender != knbWaveDefVol->TrackVal()) return;
    WriteWhole(sample->header.defaultVolume, static_cast<float>(v));
    WaveCore->SetModified(1);
    ShowKnobValue(*this, knbWaveDefVol, lbWaveDefVol, v);
}

void TfrmMain::knbWaveVolChanging(TObject* Sender, double& v) {
    vSample* sample = GetCurrentSample();
    if (!sample || Sender != knbWaveVol->TrackVal()) return;
    WriteWhole(sample->header.volume, static_cast<float>(v));
    WaveCore->SetModified(1);
    ShowKnobValue(*this, knbWaveVol, lbWaveVol, v);
}
