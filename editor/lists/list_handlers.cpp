// The lists' mouse wheel and the profile list's "Set default profile".
#include "controls/grids/v_string_grid.h"
#include "editor/main_form/main_form.h"
#include "instruments/live_edit/whole_field.h"

void TfrmMain::sgWListMouseWheelDown(TObject* Sender, TShiftState, TPoint, bool& Handled) {
    // One row per step, the selection staying where it is.
    if (auto* grid = dynamic_cast<TVStringGrid*>(Sender); grid && grid->TopRow() < grid->RowCount() - grid->VisibleRowCount())
        grid->SetTopRow(grid->TopRow() + 1);
    Handled = true;
}

void TfrmMain::sgWListMouseWheelUp(TObject* Sender, TShiftState, TPoint, bool& Handled) {
    if (auto* grid = dynamic_cast<TVStringGrid*>(Sender); grid && grid->TopRow() > grid->FixedRows())
        grid->SetTopRow(grid->TopRow() - 1);
    Handled = true;
}

void TfrmMain::miSetdefaultprofileClick(TObject*) {
    vInstr* instr = GetShownInstr();
    if (!instr) return;
    const int slot = sgPList->Row() - 1;
    // Voices read the default profile when a note starts.
    if (slot >= 0 && slot < instr->profileTable.count && instr->GetProfile(slot))
        WriteWhole(instr->header.defaultProfile, slot);
    FillWaveAndProfileNames(true, false);
    SetInstrModified(true, true);
}
