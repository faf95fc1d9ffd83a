// The wave editor's share of refreshing the wave properties: it shows the current wave of
// the shown instrument (or the first one), else nothing.
#include "editor/curve_editor/curve_editor_form.h"
#include "instruments/samples/sample.h"
#include "main_form.h"

void TfrmMain::RefreshWaveProps() {
    if (!WaveEd) return;
    const vInstr* instr = GetShownInstr();
    const int index = CurWave < 0 ? 0 : CurWave;
    vSample* sample = instr && index < instr->SampleTableLength() ? instr->GetSample(index) : nullptr;
    if (sample) {
        WaveEd->SetWave(sample->GetName(), sample);
        WaveEd->SetValueRange(1, -1);
    } else {
        WaveEd->SetWave("", nullptr);
    }
}
