/*
 * Sets up a borderless form whose whole client area is one chart that the form owns.
 */
#include "curve_editor_form.h"

#include "controls/charts/chart_ext.h"

TfrmCurveEd::TfrmCurveEd(TComponent* AOwner) : TForm(AOwner) {
    SetBorderStyle(bsNone);
    SetColor(static_cast<TColor>(0x00F4F0EC));
    chCurves = new TChartExt(this);
    chCurves->SetName("chCurves");
    chCurves->SetParent(this);
    chCurves->SetAlign(alClient);
}
