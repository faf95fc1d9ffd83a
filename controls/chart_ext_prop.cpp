/*
 * Frees the grid's previews and octaves, and moves the red outline between octaves; the example
 * shape is only stored and placed, not freed.
 */
#include "controls/chart_ext_prop.h"

TChartExtProp::~TChartExtProp() {
    previews.DeleteAll();
    octaves.DeleteAll();
}

void TChartExtProp::SetActiveOct(int octave) {
    if (octave == activeOct_) return;
    activeOct_ = octave;
    // An index that matches no octave leaves all outlines at clNone.
    for (int i = 0; i < octaves.GetCount(); ++i)
        if (OneOs* o = octaves[i]; o && o->shape) o->shape->Pen.Color = i == octave ? clRed : clNone;
}

void TChartExtProp::SetExampleShape(TChartShape* shape) {
    exampleShape_ = shape;
    if (!shape) return;
    shape->SetX0(0);
    shape->SetX1(0);
    shape->SetY0(0);
    shape->SetY1(0);
}
