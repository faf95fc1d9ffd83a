#pragma once
// File dialogs while an editor is open on an X server: a dialog form of the window model with
// the folder looked at, a list of its folders and of the files the chosen filter lets through
// (".." first to go up), the file-name field, the filter box, OK and Cancel. The editor host
// shows it as a window transient for the host's, and it waits in the modal loop the host
// installed. A double click or Enter on a folder opens it, on a file takes it; with
// ofAllowMultiSelect Ctrl and Shift clicks choose several files. Typed names follow
// FileDialogFolder::Take; a name of no file under ofFileMustExist is refused with a message
// box and the dialog stays. What the dialog layer does after the answer (the default
// extension, the overwrite prompt) stays there.
//
// Threads: the UI thread only; a dialog asked for on another thread, or while one is shown,
// answers as the headless one does.
#include <atomic>
#include <string>
#include <thread>

#include "platform/vcl/forms/dialogs.h"
#include "platform/win/system/win_types.h"

class X11FileDialogPresenter : public FileDialogPresenter {
public:
    X11FileDialogPresenter() : uiThread_(std::this_thread::get_id()) {}
    // The calling thread is the UI thread from now on (the thread that opens an editor).
    void ServeThisThread() { uiThread_ = std::this_thread::get_id(); }
    // Shows the dialog until it is confirmed or cancelled; closing it, or the modal loop
    // ending, cancels.
    FileDialogAnswer Present(const FileDialogRequest& request) override;

private:
    std::atomic<std::thread::id> uiThread_;
};

// For tests, while a dialog is shown: the screen rectangles of its parts, and of the list's row
// that shows name (scrolled into view first).
enum class FileDialogPart { NameField, FilterBox, OkButton, CancelButton };
bool FileDialogPartScreenRect(FileDialogPart part, RECT* rect);
bool FileDialogRowScreenRect(const AnsiString& name, RECT* rect);
// The folder the shown dialog looks at.
bool FileDialogShownFolder(std::string* folder);
