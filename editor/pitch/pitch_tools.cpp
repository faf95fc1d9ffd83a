// The main form's tuning aids: the spectrum window and the pitch analysis behind AutoTune,
// and the buttons that move the note shift of the current wave or instrument.
#include "controls/charts/chart_ext.h"
#include "controls/knobs/knob.h"
#include "editor/main_form/main_form.h"
#include "fft_form.h"
#include "instruments/live_edit/whole_field.h"
#include "instruments/samples/sample.h"
#include "pitch_analysis.h"
#include "platform/chart/chart_series.h"
#include "platform/vcl/controls/timer.h"

#include <algorithm>
#include <vector>

namespace {

// "Play base tone" stays down while the tone plays: a group of its own.
constexpr int kPlayBaseToneGroup = 20;

// The knob brought to a changed note shift; the model keeps the value as it is.
void ShowShift(TKnob* knob, double shift) { knob->TrackVal()->SetValue(shift); }

// The first kPitchWindow frames of the wave's first channel, zeros after its end.
std::vector<float> AnalysisInput(const vSample& sample, int32_t frames) {
    // A wave shorter than the window is padded with silence, because the transform reads
    // kPitchWindow values regardless.
    std::vector<float> input(kPitchWindow, 0.0f);
    // The channel's data starts with guardCount entries that are not part of the wave. The left
    // channel must exist here, and the caller has already ruled out a frame count of 0 or less.
    const float* first = sample.leftChannel->data + sample.guardCount;
    std::copy(first, first + std::min(frames, kPitchWindow), input.begin());
    return input;
}

}  // namespace

// Creates the buttons from a table and stores each one through the address of its form field. The
// two panels, bbPlayBaseTone and sbBrowseToneBase must exist before this runs: the panel pointers
// are copied into the table, and the two buttons are used directly.
void TfrmMain::BuildPitchTools() {
    struct Button {
        TSpeedButton** field;
        TWinControl* panel;
        const char *name, *caption, *hint;
        int left, top;
        void (TfrmMain::*click)(TObject*);
    };
    const Button buttons[] = {
        {&sbNSDnOct, pnlWaveProp, "sbNSDnOct", "<<", "Octave down", 152, 8, &TfrmMain::sbNSDnOctClick},
        {&sbNSPrevNote, pnlWaveProp, "sbNSPrevNote", "<", "Note down", 178, 8, &TfrmMain::sbNSPrevNoteClick},
        {&sbNSNextNote, pnlWaveProp, "sbNSNextNote", ">", "Note up", 204, 8, &TfrmMain::sbNSNextNoteClick},
        {&sbNSUpOct, pnlWaveProp, "sbNSUpOct", ">>", "Octave up", 230, 8, &TfrmMain::sbNSUpOctClick},
        {&sbShowFFT, pnlWaveProp, "sbShowFFT", "FFT", "Wave frequency info", 152, 32, &TfrmMain::sbShowFFTClick},
        {&sbIPrevOct, pnlInstrProp, "sbIPrevOct", "<<", "Octave down", 56, 78, &TfrmMain::sbIPrevOctClick},
        {&sbIPrevNote, pnlInstrProp, "sbIPrevNote", "<", "Note down", 82, 78, &TfrmMain::sbIPrevNoteClick},
        {&sbINextNote, pnlInstrProp, "sbINextNote", ">", "Note up", 108, 78, &TfrmMain::sbINextNoteClick},
        {&sbINextOct, pnlInstrProp, "sbINextOct", ">>", "Octave up", 134, 78, &TfrmMain::sbINextOctClick},
    };
    for (const Button& b : buttons) {
        auto* button = new TSpeedButton(this);
        button->SetName(b.name);
        button->SetParent(b.panel);
        button->SetCaption(b.caption);
        button->Hint = b.hint;
        button->ShowHint = true;
        // Compares the address of the field, not its content, to pick out the one wide button. Its
        // 50 pixels cover two 24 pixel buttons and the gap of 2 between them.
        button->SetBounds(b.left, b.top, b.field == &sbShowFFT ? 50 : 24, 20);
        // The click member is copied into the handler, since b refers to a local table that is
        // gone once this method returns.
        button->OnClick = [this, click = b.click](TObject* s) { (this->*click)(s); };
        *b.field = button;
    }
    sbClearUsedCount = new TSpeedButton(this);
    sbClearUsedCount->SetName("sbClearUsedCount");
    sbClearUsedCount->SetParent(pnlWaveProp);
    sbClearUsedCount->SetCaption("Clear info");
    sbClearUsedCount->Hint = "Clear used count for all samples";
    sbClearUsedCount->ShowHint = true;
    sbClearUsedCount->SetBounds(206, 32, 70, 20);
    sbClearUsedCount->OnClick = [this](TObject* s) { sbClearUsedCountClick(s); };

    timerToneTest = new TTimer(this);
    timerToneTest->SetName("timerToneTest");
    timerToneTest->SetInterval(500);
    // Stays idle until other code enables it.
    timerToneTest->SetEnabled(false);
    timerToneTest->OnTimer = [this](TObject* s) { timerToneTestTimer(s); };
    bbPlayBaseTone->SetGroupIndex(kPlayBaseToneGroup);
    // Without this, a click could not release the only button of its group.
    bbPlayBaseTone->SetAllowAllUp(true);
    bbPlayBaseTone->OnClick = [this](TObject* s) { bbPlayBaseToneClick(s); };
    sbBrowseToneBase->OnClick = [this](TObject* s) { sbBrowseToneBaseClick(s); };
}

// The argument serves as a flag: non-null also fills the chart, null only sets DetectedFrequency.
// That field is reset first, so after each early return it reads 0 and the caller can tell that
// nothing was detected.
void TfrmMain::sbDoCalcFFTClick(TObject* display) {
    DetectedFrequency = 0;
    vSample* sample = GetCurrentSample();
    const int32_t frames = sample ? vWaveCommands::FrameCount(*sample) : 0;
    if (frames <= 0) {
        // No wave, or one whose data is not read yet: no spectrum, not the last wave's.
        if (display && Fft) Fft->ClearSpectrum();
        return;
    }
    const std::vector<float> input = AnalysisInput(*sample, frames);
    // Only a display request creates the window. The transform comes from the window's DspLib, so
    // without a window there is no analysis.
    if (display && !Fft) Fft = new TfrmFFT(this);
    if (!Fft) return;
    Fft->ReloadDspLibrary();
    // The library is loaded only while the window shows; a window just created above is not shown
    // yet, so this returns with a frequency of 0.
    if (!Fft->DspLib.Init || !Fft->Visible()) return;
    vPitchSpectrum spectrum;
    DetectedFrequency = DetectPitch(Fft->DspLib.DoFFT8192, input.data(), sample->GetSampleRate(), spectrum);
    if (!display) return;
    Fft->ClearSpectrum();
    // Points go in by rising frequency, which chCurvesUndoZoom relies on when it takes the last
    // one as the highest. serPeak was emptied above and gets no points here.
    for (size_t i = 0; i < spectrum.magnitude.size(); ++i) {
        const double f = static_cast<double>(i) * spectrum.binWidth;
        Fft->serFFT->AddXY(f, spectrum.magnitude[i]);
        Fft->serSq->AddXY(f, spectrum.smoothed[i]);
    }
}

// Analyses the current wave afresh and replaces its note shift; the old shift is not added in.
// When no pitch was found the shift stays untouched.
void TfrmMain::sbCalcFFTClick(TObject*) {
    vSample* sample = GetCurrentSample();
    if (!sample) return;
    sbDoCalcFFTClick(nullptr);
    if (DetectedFrequency == 0) return;
    const double shift = AutoTuneShift(DetectedFrequency);
    // The model stores single precision, while the knob receives the double it was computed from.
    WriteWhole(sample->header.freqShift, static_cast<float>(shift));
    ShowShift(knbWaveFreqShift, shift);
}

// Toggles the window. Hiding keeps the form and its series, so the next click shows the same
// object again.
void TfrmMain::sbShowFFTClick(TObject*) {
    if (!Fft) Fft = new TfrmFFT(this);
    if (Fft->Visible()) {
        Fft->Hide();
    } else {
        Fft->Show();
        Fft->BringToFront();
    }
    RefreshWaveProps();
}

namespace {

void ShiftWave(TfrmMain& form, int semitones) {
    vSample* sample = form.GetCurrentSample();
    if (!sample) return;
    const double shift = static_cast<double>(ReadWhole(sample->header.freqShift)) + semitones;
    WriteWhole(sample->header.freqShift, static_cast<float>(shift));
    ShowShift(form.knbWaveFreqShift, shift);
}

// The same relative step for the shown instrument, written to its own header and knob; the shifts
// of its waves are not touched.
void ShiftInstrument(TfrmMain& form, int semitones) {
    vInstr* instr = form.GetShownInstr();
    if (!instr) return;
    const double shift = static_cast<double>(instr->header.freqShift) + semitones;
    WriteWhole(instr->header.freqShift, static_cast<float>(shift));
    ShowShift(form.knbInstrFreqShift, shift);
}

}  // namespace

// Steps are in semitones, so an octave button passes 12.
void TfrmMain::sbNSPrevNoteClick(TObject*) { ShiftWave(*this, -1); }
void TfrmMain::sbNSNextNoteClick(TObject*) { ShiftWave(*this, 1); }
void TfrmMain::sbNSDnOctClick(TObject*) { ShiftWave(*this, -12); }
void TfrmMain::sbNSUpOctClick(TObject*) { ShiftWave(*this, 12); }
void TfrmMain::sbIPrevNoteClick(TObject*) { ShiftInstrument(*this, -1); }
void TfrmMain::sbINextNoteClick(TObject*) { ShiftInstrument(*this, 1); }
void TfrmMain::sbIPrevOctClick(TObject*) { ShiftInstrument(*this, -12); }
void TfrmMain::sbINextOctClick(TObject*) { ShiftInstrument(*this, 12); }
