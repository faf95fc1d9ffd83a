#pragma once
// The folder browser, reached through the shell's call. SHBrowseForFolderA builds a dialog
// window of its own with a folder tree child (class "SysTreeView32") that callers may look for
// to place a panel of theirs under it; the callback hears BFFM_INITIALIZED and BFFM_SELCHANGED
// and steers the dialog with BFFM_SETSELECTIONA and BFFM_SETSTATUSTEXTA. The choice itself comes
// from one process-wide presenter: headless, it writes the request to stderr and cancels; tests
// install a FolderBrowserScript. Windows of others hosted in the dialog are handed back, hidden
// and without a parent, before the dialog window goes.
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/system/win_types.h"
#include "platform/win/windows/window_messages.h"

struct ITEMIDLIST;  // an item list holds one folder path
using LPITEMIDLIST = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;
using BFFCALLBACK = int (*)(HWND window, UINT message, LPARAM param, LPARAM data);

struct BROWSEINFOA {
    HWND hwndOwner;
    PCIDLIST_ABSOLUTE pidlRoot;
    LPSTR pszDisplayName;  // 260 bytes: the chosen folder's own name
    LPCSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
};

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_STATUSTEXT = 0x0004;
constexpr UINT BIF_EDITBOX = 0x0010;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;
constexpr UINT BIF_SHAREABLE = 0x8000;

// Callback messages and the messages the callback sends to the dialog.
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;  // param: the new selection's item list
constexpr UINT BFFM_SETSTATUSTEXTA = WM_USER + 100;  // lParam: the text
constexpr UINT BFFM_SETSELECTIONA = WM_USER + 102;   // wParam TRUE: lParam is a path, else an item list

// Runs the dialog; the chosen folder's item list (free it with CoTaskMemFree), or null when
// cancelled.
LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* info);
// Copies the item list's path into a 260-byte buffer; FALSE for a path that does not fit.
BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE list, LPSTR path);
void CoTaskMemFree(LPVOID memory);

// What the presenter sees while the dialog is up.
struct FolderBrowserRequest {
    HWND dialog;
    std::string title;
    UINT flags;
    std::string selection;   // as the callback left it
    std::string statusText;  // as the callback left it
};

class FolderBrowserPresenter {
public:
    virtual ~FolderBrowserPresenter() = default;
    // True to confirm; a non-empty folder is selected first (the callback hears it).
    virtual bool Present(const FolderBrowserRequest& request, std::string& folder) = 0;
};

// Installs a presenter for the whole process (null: the headless one); returns the one before.
FolderBrowserPresenter* SetFolderBrowserPresenter(FolderBrowserPresenter* presenter);

// For tests: installed for its lifetime, it records every request and answers from the queue of
// pushed answers, then cancels. A hook, when set, runs while the dialog is up.
class FolderBrowserScript : public FolderBrowserPresenter {
public:
    FolderBrowserScript();
    ~FolderBrowserScript() override;
    FolderBrowserScript(const FolderBrowserScript&) = delete;
    FolderBrowserScript& operator=(const FolderBrowserScript&) = delete;

    // Confirms, selecting folder first unless it is empty.
    void PushChoice(std::string folder);
    void PushCancel();
    std::vector<FolderBrowserRequest> Shown() const;
    std::function<void(HWND dialog)> WhileShown;

    bool Present(const FolderBrowserRequest& request, std::string& folder) override;

private:
    struct Answer {
        bool confirmed;
        std::string folder;
    };
    mutable std::mutex mutex_;
    std::deque<Answer> answers_;
    std::vector<FolderBrowserRequest> shown_;
    FolderBrowserPresenter* previous_;
};
