/*
 * Carries a folder-browse call from window creation to result: SHBrowseForFolderA builds the
 * dialog, ties a DialogState to it, lets the caller's callback prepare it and then asks the
 * current presenter. Selections from the callback and from the presenter both arrive as messages
 * in DialogProc, so one place stores them and reports them to the callback. The window is gone
 * before the result is returned as a heap item list. The presenter pointer is shared by the whole
 * process, and a FolderBrowserScript holds it for its lifetime.
 */
#include "dialogs_folder.h"

#include <atomic>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/text/codepage.h"
#include "platform/win/windows/windows_model.h"

// The header only declares this type, so callers read the path through SHGetPathFromIDListA.
struct ITEMIDLIST {
    std::string path;
};

namespace {

constexpr char kDialogClass[] = "BrovantaFolderBrowser";
constexpr char kTreeClass[] = "SysTreeView32";
constexpr int kDialogWidth = 320;
constexpr int kDialogHeight = 420;

class HeadlessFolderBrowser : public FolderBrowserPresenter {
public:
    bool Present(const FolderBrowserRequest& request, std::string&) override {
        std::fprintf(stderr, "[folder browser] %s (%s) -> Cancel\n", cp1251::ToUtf8(request.title).c_str(),
                     cp1251::ToUtf8(request.selection).c_str());
        return false;
    }
};

HeadlessFolderBrowser headlessFolderBrowser;
std::atomic<FolderBrowserPresenter*> currentFolderBrowser{nullptr};

FolderBrowserPresenter& CurrentFolderBrowser() {
    FolderBrowserPresenter* presenter = currentFolderBrowser.load();
    return presenter ? *presenter : headlessFolderBrowser;
}

// The state of one open dialog, reached through its window's user data.
struct DialogState {
    // Borrowed from the caller for the length of the SHBrowseForFolderA call.
    const BROWSEINFOA* info;
    std::string selection;
    std::string statusText;
};

DialogState* StateOf(HWND window) { return reinterpret_cast<DialogState*>(GetWindowLongPtrA(window, GWLP_USERDATA)); }

LRESULT DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState* state = StateOf(window);
    // The state is null while the window is being created and again during its destruction;
    // messages then get the default handling.
    if (!state || (message != BFFM_SETSELECTIONA && message != BFFM_SETSTATUSTEXTA))
        return DefWindowProcA(window, message, wParam, lParam);
    if (!lParam) return 0;
    if (message == BFFM_SETSTATUSTEXTA) {
        // Without BIF_STATUSTEXT the text is dropped, though the message still counts as handled.
        if (state->info->ulFlags & BIF_STATUSTEXT) state->statusText = reinterpret_cast<LPCSTR>(lParam);
        return 0;
    }
    state->selection = wParam ? std::string(reinterpret_cast<LPCSTR>(lParam))
                              : reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam)->path;
    if (state->info->lpfn) {
        // This list lives only for the callback's call, so a callback must copy the path to keep
        // it. It is a copy of the selection: a callback that sets another one from here re-enters
        // this procedure without changing the list it was given, and the inner selection stays.
        const ITEMIDLIST selected{state->selection};
        state->info->lpfn(window, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(&selected), state->info->lParam);
    }
    return 0;
}

void RegisterClasses() {
    // A class name can be registered only once, while the browser may be opened many times.
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSA dialog{};
        dialog.lpfnWndProc = DialogProc;
        dialog.lpszClassName = kDialogClass;
        RegisterClassA(&dialog);
        WNDCLASSA tree{};
        tree.lpfnWndProc = DefWindowProcA;
        tree.lpszClassName = kTreeClass;
        RegisterClassA(&tree);
    });
}

// Takes every window but the dialog's own tree out of the dialog, hidden.
void HandBackForeignChildren(HWND dialog, HWND tree) {
    // Collected first, because SetParent changes the sibling chain that GW_HWNDNEXT walks.
    std::vector<HWND> foreign;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (child != tree) foreign.push_back(child);
    for (HWND child : foreign) {
        // Hidden before it loses its parent, so that it does not show up as a window on the
        // desktop.
        ShowWindow(child, SW_HIDE);
        SetParent(child, nullptr);
    }
}

// Takes what follows the last separator: "C:\Music\Loops" gives "Loops", and "C:\" gives an empty
// name. Longer names are cut to 259 bytes to leave room for the terminator.
void CopyDisplayName(const std::string& folder, LPSTR buffer) {
    if (!buffer) return;
    const size_t separator = folder.find_last_of("\\/");
    const std::string name = separator == std::string::npos ? folder : folder.substr(separator + 1);
    const size_t length = std::min<size_t>(name.size(), MAX_PATH - 1);
    std::memcpy(buffer, name.data(), length);
    buffer[length] = '\0';
}

}  // namespace

LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* info) {
    if (!info) return nullptr;
    RegisterClasses();
    DialogState state{info, {}, {}};
    HWND dialog = CreateWindowExA(0, kDialogClass, "Browse For Folder", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100,
                                  kDialogWidth, kDialogHeight, info->hwndOwner, nullptr, nullptr, nullptr);
    if (!dialog) return nullptr;
    HWND tree = CreateWindowExA(0, kTreeClass, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 12, 48, kDialogWidth - 24, 300,
                                dialog, nullptr, nullptr, nullptr);
    // Must precede BFFM_INITIALIZED, since the callback may answer that by sending a selection,
    // which DialogProc can store only once the state is attached.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    if (info->lpfn) info->lpfn(dialog, BFFM_INITIALIZED, 0, info->lParam);

    const FolderBrowserRequest request{dialog, info->lpszTitle ? info->lpszTitle : "", info->ulFlags, state.selection,
                                       state.statusText};
    std::string folder;
    bool confirmed = CurrentFolderBrowser().Present(request, folder);
    if (confirmed && !folder.empty())
        SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(folder.c_str()));
    // Confirming without a folder accepts what the callback selected; with no selection at all the
    // call ends as cancelled.
    confirmed = confirmed && !state.selection.empty();

    // The order matters: DestroyWindow takes child windows along, so foreign ones leave first, and
    // the pointer to this stack frame's state is cleared before the messages of destruction
    // arrive.
    HandBackForeignChildren(dialog, tree);
    SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
    DestroyWindow(dialog);
    if (!confirmed) return nullptr;
    CopyDisplayName(state.selection, info->pszDisplayName);
    return new ITEMIDLIST{state.selection};
}

BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE list, LPSTR path) {
    if (!list || !path) return FALSE;
    // A path of 259 bytes still fits with its terminator; one of 260 leaves an empty string in the
    // buffer.
    if (list->path.size() >= MAX_PATH) {
        path[0] = '\0';
        return FALSE;
    }
    std::memcpy(path, list->path.c_str(), list->path.size() + 1);
    return TRUE;
}

// The cast holds only for item lists returned by SHBrowseForFolderA; null does nothing.
void CoTaskMemFree(LPVOID memory) { delete static_cast<ITEMIDLIST*>(memory); }

FolderBrowserPresenter* SetFolderBrowserPresenter(FolderBrowserPresenter* presenter) {
    return currentFolderBrowser.exchange(presenter);
}

FolderBrowserScript::FolderBrowserScript() : previous_(SetFolderBrowserPresenter(this)) {}

FolderBrowserScript::~FolderBrowserScript() { SetFolderBrowserPresenter(previous_); }

void FolderBrowserScript::PushChoice(std::string folder) {
    std::lock_guard lock(mutex_);
    answers_.push_back(Answer{true, std::move(folder)});
}

void FolderBrowserScript::PushCancel() {
    std::lock_guard lock(mutex_);
    answers_.push_back(Answer{false, {}});
}

std::vector<FolderBrowserRequest> FolderBrowserScript::Shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
}

bool FolderBrowserScript::Present(const FolderBrowserRequest& request, std::string& folder) {
    // Runs before the lock is taken, so the hook may itself push the answer for this showing or
    // call Shown without a deadlock.
    if (WhileShown) WhileShown(request.dialog);
    std::lock_guard lock(mutex_);
    shown_.push_back(request);
    if (answers_.empty()) return false;
    const Answer answer = std::move(answers_.front());
    answers_.pop_front();
    folder = answer.folder;
    return answer.confirmed;
}
