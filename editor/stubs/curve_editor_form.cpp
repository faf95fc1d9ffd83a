#include "curve_editor_form.h"

TfrmCurveEd::TfrmCurveEd(TComponent* AOwner) : TForm(AOwner) {
    SetBorderStyle(bsNone);
    SetColor(static_cast<TColor>(0x00F4F0EC));
}
