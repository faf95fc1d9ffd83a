#pragma once
// The folder browser while an editor is open on an X server. The dialog window that
// SHBrowseForFolderA made (shown by the editor host like its other windows) gets controls of
// ours: the title and the status line above the folder tree, a tree of the folders from "/"
// inside the dialog's "SysTreeView32" child (each folder listed when first opened), the edit
// box under it when asked for, then OK and Cancel. A panel the callback hosted under the tree
// stays where it put it, and so does the place it gave the dialog.
//
// Selecting a folder (mouse, or Up, Down, Left and Right in the tree; a double click also opens
// or closes it) goes through the dialog's BFFM_SETSELECTIONA, so that the callback hears
// BFFM_SELCHANGED; what it sends back (BFFM_SETSELECTIONA, BFFM_SETSTATUSTEXTA) shows in the
// dialog. OK confirms the selection, or the folder the edit box names when its text was changed
// (relative to the selection). Closing the dialog's window cancels; the window itself stays
// for SHBrowseForFolderA to end, with the panels hosted in it.
//
// Threads: the UI thread only; a browser asked for on another thread, or while one is shown,
// answers as the headless one does.
#include <atomic>
#include <string>
#include <thread>

#include "platform/vcl/forms/dialogs_folder.h"

class X11FolderBrowserPresenter : public FolderBrowserPresenter {
public:
    X11FolderBrowserPresenter() : uiThread_(std::this_thread::get_id()) {}
    // The calling thread is the UI thread from now on (the thread that opens an editor).
    void ServeThisThread() { uiThread_ = std::this_thread::get_id(); }
    // Runs until OK or Cancel; closing the dialog, or the modal loop ending, cancels.
    bool Present(const FolderBrowserRequest& request, std::string& folder) override;

private:
    std::atomic<std::thread::id> uiThread_;
};

// For tests, while a browser is shown: the screen rectangles of its parts, and of the tree's
// row for a folder (revealed and scrolled into view first); the status line's text.
enum class FolderBrowserPart { Tree, EditBox, OkButton, CancelButton };
bool FolderBrowserPartScreenRect(FolderBrowserPart part, RECT* rect);
bool FolderBrowserRowScreenRect(const std::string& folder, RECT* rect);
bool FolderBrowserStatusText(std::string* text);
