// The idle pass: the work that handlers deferred, in a fixed order, then the polyphony, the
// host tempo and the sub-forms' refreshes.
#include <string>

#include "controls/grids/v_string_grid.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "editor/keyboard/keyboard_form.h"
#include "editor/object_library/object_library_form.h"
#include "main_form.h"
#include "engine/host_interface/frm_dummy.h"
#include "engine/host_interface/registry_settings.h"
#include "engine/host_interface/tolvsampler.h"
#include "engine/library/lib_joiner.h"
#include "main_core.h"
#include "shown_model.h"
#include "main_form.h"

void TfrmMain::EditorIdle() {
    try {
        if (Sampler && Sampler->dummyForm) Sampler->dummyForm->PostIdleMessages();
        if (NeedRefreshSave) RefreshSaveButton();
        // A drag under way goes on: what it drags is shown again once the mouse lets go.
        const bool dragged = DragUnderWay();
        // The lists show again what a restore into a library they show left, also one the
        // instance plays from another's.
        const bool restored = !ListedModelStands();
        if (!dragged && ((ShownModel && ShownModel->TakeShowAgain()) || restored)) ShowInstrumentAgain();
        if (PendingLibItem) {
            vObjGroup* group = PendingLibGroup;
            vLibObjRec* entry = PendingLibItem;
            PendingLibItem = nullptr;
            PendingLibGroup = nullptr;
            // The entry may have left its list since it was selected.
            if (ObjLib && group && ObjLib->Lib.GroupIndex(group) >= 0 && group->IndexOf(entry) >= 0)
                PreviewLibItem(group, entry);
        }
        if (NeedStoreGuiState && Sampler) {
            StoreGuiState(Sampler->formCfg);
            NeedStoreGuiState = false;
        }
        if (NeedLinkLibrary) {
            NeedLinkLibrary = false;
            ApplySharedLibChoice();
        }
        if (NeedOpenInstrRow) {
            NeedOpenInstrRow = false;
            sgIListDblClick(nullptr);
        }
        if (UnrequestedWaves) RequestUnreadWaves(*UnrequestedWaves);
        if (AuditionedInstr) ShowAuditionedWaves();
        if (UnreadShownWave && !dragged) ShowReadWave();
        if (WavePropsUnrefreshed) RefreshWaveProps();
        if (NeedZoneLabels) {
            NeedZoneLabels = false;
            RefreshZoneLabels();
        }
        // Editing a list cell is switched on for one opening of its editor only.
        for (TVStringGrid* grid : {sgIList, sgWList, sgPList})
            if (!grid->EditorMode() && (grid->Options() & goEditing)) grid->SetOptions(grid->Options() & ~goEditing);
        if (vLibJoiner* hub = GetLibJoiner(); hub && Sampler) {
            hub->SumVoices();
            const int voices = Sampler->activeVoiceCount.load(std::memory_order_relaxed);
            const int total = hub->totalVoices.load(std::memory_order_relaxed);
            if (voices != ShownVoices || total != ShownTotal) {
                ShownVoices = voices;
                ShownTotal = total;
                lbDebugInfo->SetCaption(AnsiString((std::to_string(voices) + "/" + std::to_string(ShownTotal)).c_str()));
            }
        }
        if (Sampler) {
            // The audio thread follows the host in its blocks too; either change is shown.
            const bool changed = Sampler->FollowHostTempo();
            if (Sampler->tempoChanged.exchange(false) || changed) SetCurveTempo(Sampler->beatSeconds);
        }
        if (Core && Core->Modified != 0) {
            if (CurveEd) CurveEd->UpdateCurveZones();
            if (WaveEd) WaveEd->UpdateCurveZones();
            Core->Modified = 0;
        }
        if (CurveEd) CurveEd->RetryGatedWork();
        if (WaveEd) WaveEd->RetryGatedWork();
        RefreshUsedCount();
        if (Keyb) Keyb->IdleUpdate();
        if (CurveEd) CurveEd->RefreshPlayPointers();
        if (WaveEd) WaveEd->RefreshPlayPointers();
        if (ObjLib) ObjLib->ProcessPendingSave();
    } catch (...) {
        // A failing step ends this pass; the next one starts afresh.
    }
}

bool TfrmMain::DragUnderWay() const {
    return MovePat || SizePat || (WaveEd && WaveEd->ZoneLineDragged()) || (CurveEd && CurveEd->ZoneLineDragged());
}

void TfrmMain::WriteHeldZoneLines() {
    if (WaveEd) WaveEd->WriteHeldZones(true);
}
