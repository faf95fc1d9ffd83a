/*
 * Runs the shell's folder dialog in two forms, plain and with a caller's panel hosted inside, and
 * offers to create a missing folder. Both browsers go through RunDialog, which blocks until the
 * dialog closes and passes one data value to the callback: the start folder's text in the plain
 * form, the BRSTRUCT in the other. The callbacks react to the dialog's opening, to set the start
 * folder, and to selection changes, to update the status text.
 */
#include "folder_browser.h"

#include "platform/vcl/controls/panel.h"
#include "platform/vcl/forms/forms.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/windows_model.h"
#include "storage/files/file_system.h"
#include "storage/system/message_boxes.h"
#include "storage/texts/vformat.h"

#include <string>

namespace {

AnsiString ProgramFolder() { return GetFilePathPart(Application->ExeName(), 0); }

AnsiString StartOrProgramFolder(const AnsiString& start) { return start.IsEmpty() ? ProgramFolder() : start; }

void SelectFolder(HWND dialog, const AnsiString& folder) {
    // TRUE tells the dialog that the last argument is a path string and not an item list.
    SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(folder.c_str()));
}

constexpr const char* kPathTooLong = "The folder's path is too long";

void ShowSelectedPath(HWND dialog, LPARAM item) {
    char path[MAX_PATH] = {};
    const bool named = SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(item), path);
    SendMessageA(dialog, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(named ? path : kPathTooLong));
}

int BuiltInCallback(HWND dialog, UINT message, LPARAM param, LPARAM data) {
    if (message == BFFM_INITIALIZED && data) SelectFolder(dialog, AnsiString(reinterpret_cast<const char*>(data)));
    if (message == BFFM_SELCHANGED) ShowSelectedPath(dialog, param);
    return 0;
}

// Places the dialog and hosts the caller's panel under the folder tree.
void HostPanel(HWND dialog, const BRSTRUCT& args) {
    RECT d{};
    GetWindowRect(dialog, &d);
    // Only direct children of the dialog are searched. Without a tree the panel is never attached,
    // and BrowseForDirectoryExt then leaves it as it was.
    const HWND tree = FindWindowExA(dialog, nullptr, "SysTreeView32", nullptr);
    if (!tree) return;
    RECT t{};
    GetWindowRect(tree, &t);
    POINT at{args.X, args.Y};
    // If the cursor position cannot be read, the dialog keeps its present place.
    if (args.X == -1 && !GetCursorPos(&at)) at = POINT{d.left, d.top};
    TPanel* panel = args.Panel;
    const int height = panel->Height();
    // A dialog 300 px tall with an 80 px panel becomes 385, and the panel's top is set to 385 - 80
    // - 5 = 300, the old height.
    const int dialogHeight = d.bottom - d.top + height + 5;
    SetWindowPos(dialog, nullptr, at.x, at.y, d.right - d.left, dialogHeight, 0);
    // The panel must leave its VCL parent before it can take the dialog's window as its parent.
    panel->SetParent(nullptr);
    panel->SetParentWindow(dialog);
    panel->SetBounds(t.left - d.left, dialogHeight - height - 5, t.right - t.left, height);
    SetWindowPos(panel->Handle(), nullptr, panel->Left(), panel->Top(), panel->Width(), height, SWP_SHOWWINDOW);
    panel->SetVisible(true);
}

int ExtCallback(HWND dialog, UINT message, LPARAM param, LPARAM data) {
    const auto* args = reinterpret_cast<const BRSTRUCT*>(data);
    if (message == BFFM_INITIALIZED) {
        SelectFolder(dialog, StartOrProgramFolder(args->StartDir));
        if (args->Panel) HostPanel(dialog, *args);
    }
    if (message == BFFM_SELCHANGED) ShowSelectedPath(dialog, param);
    return 0;
}

AnsiString RunDialog(const AnsiString& title, UINT flags, BFFCALLBACK callback, LPARAM data) {
    char displayName[MAX_PATH] = {};
    BROWSEINFOA info{};
    info.hwndOwner = Application->Handle;
    info.pszDisplayName = displayName;
    info.lpszTitle = title.c_str();
    info.ulFlags = flags;
    info.lpfn = callback;
    info.lParam = data;
    LPITEMIDLIST item = SHBrowseForFolderA(&info);
    if (!item) return AnsiString();
    char path[MAX_PATH] = {};
    const bool named = SHGetPathFromIDListA(item, path);
    // The item list belongs to the caller of the shell function, so it is freed here, before any
    // of the returns below.
    CoTaskMemFree(item);
    if (!named) {
        // A path that does not fit the system's buffer could be kept nowhere: the choice is refused.
        StopMessage(AnsiString(kPathTooLong) + " (" + AnsiString(std::to_string(MAX_PATH - 1).c_str()) +
                        " characters at most): '" + displayName + "' was not taken.",
                    "Stop");
        return AnsiString();
    }
    // A choice that is not an existing folder gives the same empty result as cancelling.
    if (!TolvS::DirExists(qx(path))) return AnsiString();
    return AnsiString(path);
}

}  // namespace

AnsiString BrowseForDirectory(const AnsiString& title, const AnsiString& startFolder, BFFCALLBACK callback, bool) {
    // Kept in a local because the dialog receives a raw pointer to its text, which must stay valid
    // until RunDialog returns.
    const AnsiString start = StartOrProgramFolder(startFolder);
    return RunDialog(title, BIF_SHAREABLE | BIF_NEWDIALOGSTYLE | BIF_EDITBOX | BIF_STATUSTEXT,
                     callback ? callback : BuiltInCallback, reinterpret_cast<LPARAM>(start.c_str()));
}

AnsiString BrowseForDirectoryExt(BRSTRUCT* args) {
    TPanel* panel = args->Panel;
    // The parent and visibility are noted before the dialog runs, since HostPanel changes both.
    // args must not be null.
    TWinControl* owner = panel ? panel->Parent() : nullptr;
    const bool wasVisible = panel && panel->Visible();
    const AnsiString chosen = RunDialog(args->Title, BIF_STATUSTEXT, ExtCallback, reinterpret_cast<LPARAM>(args));
    // A parent window shows that HostPanel attached the panel. It is detached from the dialog
    // first and then returned to its owner, the reverse of the hosting order.
    if (panel && panel->ParentWindow()) {
        panel->SetVisible(wasVisible);
        panel->SetParentWindow(nullptr);
        panel->SetParent(owner);
    }
    return chosen;
}

bool AskCreateFolder(const qx& path) {
    const AnsiString folder = GetFilePathPart(path.ToAnsiString(), 0);
    if (TolvS::DirExists(qx(folder))) return true;
    // Declining returns true, so a true result does not prove that the folder exists.
    if (!AskYesNo("\xcf\xe0\xef\xea\xe0 '" + folder + "' \xed\xe5 \xf1\xf3\xf9\xe5\xf1\xf2\xe2\xf3\xe5\xf2, \xf1\xee\xe7\xe4\xe0\xf2\xfc ?", "Stop")) return true;
    if (ForceDirs(qx(folder))) return true;
    StopMessage("\xed\xe5\xe2\xee\xe7\xec\xee\xe6\xed\xee \xf1\xee\xe7\xe4\xe0\xf2\xfc \xef\xe0\xef\xea\xf3: " + folder, "Stop");
    return false;
}
