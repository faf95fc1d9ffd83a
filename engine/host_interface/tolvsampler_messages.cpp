// The instance's side of the hub and the hidden window: idle work, registered messages
// and the switching of the active library.
#include "editor_link.h"
#include "frm_dummy.h"
#include "engine/library/lib_joiner.h"
#include "shared_records.h"
#include "tolvsampler.h"
#include "platform/win/windows/windows_model.h"

#include <algorithm>
#include <mutex>

VstInt32 vSampler::fxIdle() {
    TakeWantedUnload();
    // Posts only: the hidden window's messages run on the hub's worker.
    if (dummyForm) dummyForm->PostIdleMessages();
    return 0;
}

void vSampler::OnRegisteredMessage(UINT message, LPARAM lParam) {
    if (!dummyForm || message == 0) return;
    const TfrmDummy& form = *dummyForm;
    if (message == form.msgCfgChanged) {
        LoadHardSet();
        RequestTiming(HardSetOf(*this).tickLength);
        if (editorLink) editorLink->ConfigChanged();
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
            ChangeBankHeader(*this, [&record](vBankHeader& header) {
                header.selectedInstrument = record.instrument;
                header.selectedBank = record.bank;
            });
            editorRefresh = true;
            if (editorLink) editorLink->InstrumentChosen(record.instrument, record.bank);
            break;
        case vSyncCommand::kUnloadDiskSamples:
            unloadWanted = true;
            break;
        default:
            break;
    }
}

void vSampler::TakeWantedUnload() {
    if (!unloadWanted.exchange(false)) return;
    // No restore or editor call changes the libraries' lists meanwhile.
    const std::lock_guard<vLibraryTurn> turn(libraryTurn);
    UnloadDiskSamples();
}

void vSampler::SetActiveLibrary(vInstrLibrary* library) {
    // Noted before anyone can find it here: a thread that frees a part of it then waits for
    // the editor.
    {
        const std::lock_guard<std::mutex> hold(playedLock);
        if (library && std::find(playedFrom.begin(), playedFrom.end(), library) == playedFrom.end())
            playedFrom.push_back(library);
    }
    vInstrLibrary* before = activeLibrary.exchange(library);
    if (library == before) return;
    // The library left may be destroyed before the announcement below is handled (the
    // instance that owns it is going): no voice of this instance plays from it once this
    // returns.
    StopAllVoices();
    if (dummyForm) PostMessageA(HWND_BROADCAST, dummyForm->msgSharesChanged, 0, 0);
}

bool vSampler::HasPlayedFrom(const vInstrLibrary* library) const {
    const std::lock_guard<std::mutex> hold(playedLock);
    return std::find(playedFrom.begin(), playedFrom.end(), library) != playedFrom.end();
}

void vSampler::UpdateLinkedLibrary() {
    const std::lock_guard<std::mutex> following(libraryLink);
    vLibJoiner* hub = GetLibJoiner();
    const double link = BankHeaderOf(*this).linkId;
    vSampler* linked = link != 0.0 && hub ? hub->FindById(link) : nullptr;
    SetActiveLibrary(linked ? linked->ownLibrary.get() : ownLibrary.get());
}

void vSampler::UnlinkFrom(vSampler* other) {
    const std::lock_guard<std::mutex> following(libraryLink);
    if (other && activeLibrary == other->ownLibrary.get()) SetActiveLibrary(ownLibrary.get());
}

void vSampler::PostSyncCommand(uint8_t command, int32_t row, int32_t bank) {
    if (!dummyForm) return;
    vSyncCommand& record = dummyForm->syncRecord;
    record.command = command;
    if (command != vSyncCommand::kSelectInstrument) return;
    record.instrument = row;
    record.bank = bank;
    ChangeBankHeader(*this, [row, bank](vBankHeader& header) {
        header.selectedInstrument = row;
        header.selectedBank = bank;
    });
    if (hostWindow) PostMessageA(hostWindow, dummyForm->msgProcessSyncCommand, 0, reinterpret_cast<LPARAM>(&record));
}
