// The idle pass: the work that handlers deferred, in a fixed order.
#include "controls/grids/v_string_grid.h"
#include "editor/keyboard/keyboard_form.h"
#include "main_form.h"
#include "engine/host_interface/frm_dummy.h"
#include "engine/host_interface/registry_settings.h"
#include "engine/host_interface/tolvsampler.h"

void TfrmMain::EditorIdle() {
    try {
        if (Sampler && Sampler->dummyForm) Sampler->dummyForm->PostIdleMessages();
        if (NeedRefreshSave) RefreshSaveButton();
        if (NeedStoreGuiState && Sampler) {
            StoreGuiState(Sampler->formCfg);
            NeedStoreGuiState = false;
        }
        if (NeedOpenInstrRow) {
            NeedOpenInstrRow = false;
            sgIListDblClick(nullptr);
        }
        // Editing a list cell is switched on for one opening of its editor only.
        for (TVStringGrid* grid : {sgIList, sgWList, sgPList})
            if (!grid->EditorMode() && (grid->Options() & goEditing)) grid->SetOptions(grid->Options() & ~goEditing);
        if (Keyb) Keyb->IdleUpdate();
    } catch (...) {
        // A failing step ends this pass; the next one starts afresh.
    }
}
