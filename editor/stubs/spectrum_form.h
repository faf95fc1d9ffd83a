#pragma once
// TfrmFFT: the spectrum window of the current wave. For now it carries the note line that
// the wave panel moves (its Value is a frequency in Hz).
//
// Threads: the UI thread only.
#include "platform/chart/chart_tools.h"
#include "platform/vcl/forms/forms.h"

class TfrmFFT : public TForm {
public:
    explicit TfrmFFT(TComponent* AOwner) : TForm(AOwner), ctNF(new TColorLineTool(this)) {}
    AnsiString ClassName() const override { return "TfrmFFT"; }

    // Recalculates the spectrum of the current wave.
    void sbDoCalcFFTClick(TObject*) {}

    TColorLineTool* ctNF;
};
