#include "inplace_configurator.h"

INPLACEEDITTYPE vInplaceConfigurator::GetInplaceType(int, int, const vRect<int>&, const qx&) { return 0; }

uint8_t vInplaceConfigurator::GetCursorType(vCellEngine*, int, int) { return kTextCursorKind; }

vCustomInplaceEditEngine* vInplaceConfigurator::CreateInplaceEdit(INPLACEEDITTYPE, vCellEngine*, vRect<int>&,
                                                                  vPoint<int>, bool, bool) {
    return nullptr;
}

void vInplaceConfigurator::DeleteInplaceEdit(vCellEngine*) {}

bool vInplaceConfigurator::UpdateChanges(vCellEngine*, qx&, int, int) { return true; }

bool vInplaceConfigurator::ReloadEdit(vCellEngine*, int, int) { return true; }

void vInplaceConfigurator::PrepareEdit(vCustomInplaceEditEngine*, vCellEngine*, int, int, const vRect<int>&,
                                       const qx&) {}

void vInplaceConfigurator::SetEditText(vCustomInplaceEditEngine*, vCellEngine*, int, int, const vRect<int>&,
                                       const qx&) {}

void vInplaceConfigurator::PosChanged(vCustomInplaceEditEngine*, vCellEngine*, int, int, int, int) {}

void vInplaceConfigurator::CheckChanges(vCustomInplaceEditEngine*, vCellEngine*, vPoint<int>) {}

bool vInplaceConfigurator::ShowFromEdit(vCustomInplaceEditEngine*, vCellEngine*, int, int, const vRect<int>&,
                                        const qx&, uint16_t*, CELLDETECT*) {
    return false;
}

bool vInplaceConfigurator::RemoveLocalSelections() { return true; }

bool vInplaceConfigurator::IsLocalSelections() { return true; }
