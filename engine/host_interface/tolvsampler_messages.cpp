// The instance's side of the hub and the hidden window: idle work, registered messages
// and the switching of the active library.
#include "frm_dummy.h"
#include "engine/library/lib_joiner.h"
#include "tolvsampler.h"
#include "platform/win/windows/windows_model.h"

VstInt32 vSampler::fxIdle() {
    // Posts only: the hidden window's messages run on the hub's worker.
    if (dummyForm) dummyForm->PostIdleMessages();
    return 0;
}

void vSampler::OnRegisteredMessage(UINT message, LPARAM lParam) {
    if (!dummyForm || message == 0) return;
    const TfrmDummy& form = *dummyForm;
    if (message == form.msgCfgChanged) {
        LoadHardSet();
        RequestTiming(hardSet.tickLength);
    } else if (message == form.msgSharesChanged) {
        StopAllVoices();
        editorRefresh = true;
    } else if (message == form.msgAcceptQuendlorWnd) {
        hostWindow = reinterpret_cast<HWND>(lParam);
        hostEdition = IsHostEditionModule();
    } else if (message == form.msgProcessSyncCommand) {
        // The host's record lives in this process; one of another tag is not ours.
        const auto* record = reinterpret_cast<const vSyncCommand*>(lParam);
        if (record && record->tag == vSyncCommand::kTag) OnSyncCommand(*record);
    }
}

void vSampler::OnSyncCommand(const vSyncCommand& record) {
    switch (record.command) {
        case vSyncCommand::kSelectInstrument:
            bankHeader.selectedInstrument = record.instrument;
            bankHeader.selectedBank = record.bank;
            editorRefresh = true;
            break;
        case vSyncCommand::kUnloadDiskSamples:
            UnloadDiskSamples();
            break;
        default:
            break;
    }
}

void vSampler::SetActiveLibrary(vInstrLibrary* library) {
    vInstrLibrary* before = activeLibrary.exchange(library);
    if (library == before) return;
    // The library left may be destroyed before the announcement below is handled (the
    // instance that owns it is going): no voice of this instance plays from it once this
    // returns.
    StopAllVoices();
    if (dummyForm) PostMessageA(HWND_BROADCAST, dummyForm->msgSharesChanged, 0, 0);
}

void vSampler::UpdateLinkedLibrary() {
    vLibJoiner* hub = GetLibJoiner();
    vSampler* linked = bankHeader.linkId != 0.0 && hub ? hub->FindById(bankHeader.linkId) : nullptr;
    SetActiveLibrary(linked ? linked->ownLibrary.get() : ownLibrary.get());
}

void vSampler::UnlinkFrom(vSampler* other) {
    if (other && activeLibrary == other->ownLibrary.get()) SetActiveLibrary(ownLibrary.get());
}
