/*
 * Runs a hidden window that carries notices between sampler instances and defers work to the
 * window's own message loop. PostIdleMessages turns flags into messages posted to this window, and
 * WndProc later serves them by saving settings or updating the library. Other messages go to the
 * owner instance first and then to the default handling.
 */
#include "frm_dummy.h"

#include "editor_link.h"
#include "engine/library/lib_joiner.h"
#include "tolvsampler.h"
#include "platform/win/windows/windows_model.h"

namespace {

constexpr char kClassName[] = "TfrmDummy";
constexpr char kCaption[] = "frmDummy";

}  // namespace

TfrmDummy::TfrmDummy() {
    msgCfgChanged = RegisterWindowMessageA("TolvBrovantaCfgChangedMessage");
    msgSharesChanged = RegisterWindowMessageA("TolvBrovantaSharesChangedMessage");
    msgProcessImport = RegisterWindowMessageA("TolvBrovantaProcessImportMessage");
    msgProcessSyncCommand = RegisterWindowMessageA("TolvBrovantaProcessSyncCommandMessage");
    msgAcceptQuendlorWnd = RegisterWindowMessageA("TolvBrovantaAcceptQuendlorWndMessage");
    msgIdleProcessWnd = RegisterWindowMessageA("TolvBrovantaIdleProcessWndMessage");
    // The static runs the registration once per process, however many forms are made; registering
    // the same class name again would fail.
    static const ATOM windowClass = [] {
        WNDCLASSA form{};
        form.lpfnWndProc = &TfrmDummy::Procedure;
        form.lpszClassName = kClassName;
        return RegisterClassA(&form);
    }();
    (void)windowClass;
    // A top-level window, never shown: HWND_BROADCAST reaches it.
    CreateWindowExA(0, kClassName, kCaption, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, this);
}

TfrmDummy::~TfrmDummy() {
    if (handle) DestroyWindow(handle);
}

// WM_NCCREATE brings the object pointer given to CreateWindowExA, so handle is set before that
// call returns. Messages that arrive earlier find no pointer and get the default handling.
LRESULT TfrmDummy::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* created = reinterpret_cast<TfrmDummy*>(reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams);
        created->handle = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* form = reinterpret_cast<TfrmDummy*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    return form ? form->WndProc(message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

void TfrmDummy::PostIdleMessages() {
    if (!handle) return;
    if (cfgChanged.exchange(false) && !PostMessageA(handle, msgIdleProcessWnd, 0, kIdleConfigChanged))
        cfgChanged = true;  // the queue is full: try again at the next idle call
    // The exchange takes the request and clears it in one step, so a request made meanwhile sets
    // the flag anew and is not lost. A failed post puts it back.
    if (ownerInstance && ownerInstance->editorRefresh.exchange(false) &&
        !PostMessageA(handle, msgIdleProcessWnd, 0, kIdleRefresh))
        ownerInstance->editorRefresh = true;
}

LRESULT TfrmDummy::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == msgIdleProcessWnd) {
        if (lParam == kIdleConfigChanged) OnIdleConfigChanged();
        else if (lParam == kIdleRefresh) OnIdleRefresh();
        return 0;
    }
    if (ownerInstance) ownerInstance->OnRegisteredMessage(message, lParam);
    return DefWindowProcA(handle, message, wParam, lParam);
}

void TfrmDummy::OnIdleConfigChanged() {
    if (!ownerInstance) return;
    ownerInstance->SaveHardSet();
    if (vLibJoiner* hub = GetLibJoiner()) hub->Broadcast(ownerInstance, msgCfgChanged, 0);
}

void TfrmDummy::OnIdleRefresh() {
    if (!ownerInstance) return;
    // The library is updated before the editor is told, so the editor shows the new state.
    ownerInstance->UpdateLinkedLibrary();
    // The editor shows the library and its sharing again.
    if (ownerInstance->editorLink) ownerInstance->editorLink->LibraryChanged();
}
