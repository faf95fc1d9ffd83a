/*
 * Sets up the keyboard form without a border, on light grey.
 */
#include "keyboard_form.h"

TfrmKeyb::TfrmKeyb(TComponent* AOwner) : TForm(AOwner) {
    SetName("frmKeyb");
    SetBorderStyle(bsNone);
    SetColor(static_cast<TColor>(0x00E0E0E0));
}
