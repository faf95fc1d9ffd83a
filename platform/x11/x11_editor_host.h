#pragma once
// Shows a top-level window of the window model (the editor's form) in a real X server, as a
// child of the host's window, while it is open: its surface is presented in an X window, X
// input becomes window messages, and the X11 display backend replaces the previous one until
// it closes. The other visible top-level windows that belong to the form (owned by it, a box or
// dialog that waits in a loop of its form's, or, while this is the newest editor, a window of
// nobody's) get X windows of their own: WS_POPUP ones without a caption (menus, drop-downs) as
// override-redirect windows at their screen place, others as windows transient for the host's
// top-level window, whose close button sends WM_CLOSE. Any number of editors may be open on one
// thread, each presenting what changed in its own windows, whichever editor's call painted them.
//
// Keys become WM_KEYDOWN, WM_CHAR and WM_KEYUP as Win32 sends them (x11_keys.h): the character
// comes from the X input method (dead keys and compose sequences included; XLookupString when
// there is none), in Windows-1251. While a popup menu is open its innermost level takes the
// keys, as the menu loop of Win32 does (Escape closes it). When the keyboard goes to another
// window, each key still held gets its WM_KEYUP then: its release will not come here.
//
// While editors are open they also run the modal loops of popup menus: each round waits
// briefly for X events and then does for every editor of the thread what Idle does, so an open
// menu is shown and answers the pointer until it closes, the form of the menu's editor goes, its
// X window goes (the host destroyed it) or is asked to close, or the program is asked to end
// (quit_request.h); the other editors keep painting meanwhile. While a menu is open its window
// holds the pointer, so that a click anywhere else on the screen reaches it and closes it.
// Message boxes asked for on the UI thread are shown the same way (see x11_message_box.h), as
// are the file dialogs (x11_file_dialog.h) and the folder browser (x11_folder_browser.h).
//
// They also serve the paint step (message_pump.h) of long work on the UI thread: it reads the
// X events of the thread's editors, shows exposed areas again, dispatches the paints and
// presents what changed; the input among those events waits, queued, for the next Idle.
//
// Threads (platform/THREADS.md): the thread that calls the editor's opcodes (effEditOpen,
// effEditIdle, effEditClose) is the UI thread; it owns the form and its windows. Only those
// calls touch the X connection: X events are read there and each becomes a delivery queued for
// the UI thread's pump, which Idle runs next; surfaces are presented after it.
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/windows/windows_model.h"

class X11EditorWindow;
class X11DisplayBackend;
class X11ClipboardBridge;
class X11DropTarget;

class X11EditorHost {
public:
    // Opens a display connection of its own and shows form inside parent (an X window id; 0: a
    // top-level window of its own). Null with error set when that fails.
    static std::unique_ptr<X11EditorHost> Open(unsigned long parent, HWND form, std::string& error);
    // Closes the X windows and the connection; the newest editor still open (or, without one,
    // the backend that served before the first opened) serves the display again.
    ~X11EditorHost();
    X11EditorHost(const X11EditorHost&) = delete;
    X11EditorHost& operator=(const X11EditorHost&) = delete;

    // Serves the X events that arrived (input goes to the form's windows) and the clipboard
    // selection, pumps the window messages, timers and paints, and presents what changed.
    void Idle();
    // True once the editor's X window was destroyed (with the host's window) or, as a top-level
    // window, asked to close by the window manager, or its X server went away: the owner
    // should close the editor.
    bool WindowClosed() const { return windowClosed_; }
    // A top-level editor's title in UTF-8, for one the form's own text (Windows-1251) cannot
    // spell, such as a file name as the user gave it; nothing for an editor inside a host.
    void SetTitle(const std::string& utf8);

private:
    // One round of a modal loop while editors are open: waits briefly for X events, then serves
    // every editor of this thread as Idle does; false once the loop's editor (for a loop of
    // nobody's, every editor) shows no form or no X window any more.
    static bool ModalStep();
    // The paint step while editors are open: for every editor of this thread, Paint.
    static void PaintStep();
    // The X events served (input queued), the paints dispatched and what changed presented.
    void Paint();
    static std::vector<X11EditorHost*> OpenOnThisThread();
    // The form is there and so is its X window.
    bool Shows() const;
    X11EditorHost(HWND form, std::unique_ptr<X11EditorWindow> window, bool topLevel);
    void Translate(const union _XEvent& event);
    // Lets the input method see a key event; true when it took it (part of a compose sequence).
    bool FilteredByInputMethod(const union _XEvent& event);
    // The UTF-8 characters a key press types.
    std::string CharactersOf(const union _XEvent& event, const char* latin1, int length);
    void TranslateKey(HWND topLevel, const union _XEvent& event);
    void TranslateFor(HWND topLevel, X11EditorWindow& window, const union _XEvent& event);
    void PresentChanges();
    // Places the form where the X server shows it, so that client and screen coordinates agree.
    void FollowScreenOrigin();
    // Makes, moves and removes the X windows of the other top-level windows.
    void SyncTopLevels();
    bool BelongsHere(HWND topLevel) const;
    // Grabs the pointer for the open menu's window, or lets it go when none is open.
    void FollowMenuGrab();
    void ShowTopLevel(HWND topLevel, const RECT& bounds);
    // A click in the editor takes the keyboard.
    void TakeFocus(X11EditorWindow& window, unsigned long time);
    // A framed window that holds the window model's focus when it appears (a dialog that chose
    // its control) takes the keyboard, as the active window does on Win32; it gives it back
    // to the window that had it when it goes.
    void FocusShownWindow(HWND topLevel);
    void ReturnFocus(unsigned long shownWindow, unsigned long before);

    HWND form_;
    std::thread::id thread_;   // the UI thread, which opened it
    std::unique_ptr<X11EditorWindow> window_;
    bool topLevel_ = false;
    std::unique_ptr<X11DisplayBackend> backend_;
    struct Shown {
        std::unique_ptr<X11EditorWindow> window;
        RECT bounds;
        bool framed = false;
        unsigned long focusBefore = 0;   // the X focus it took over, when it took it
    };
    std::map<HWND, Shown> others_;
    unsigned long deleteAtom_ = 0;
    unsigned long protocolsAtom_ = 0;
    unsigned long menuGrab_ = 0;
    bool windowClosed_ = false;
    // The input method and its context (null without one); the context follows the X window
    // that has the keyboard.
    struct _XIM* inputMethod_ = nullptr;
    struct _XIC* inputContext_ = nullptr;
    unsigned long inputFocus_ = 0;
    std::shared_ptr<X11DropTarget> drops_;  // file drops onto the form's window
    std::shared_ptr<X11ClipboardBridge> clipboard_;  // null without a display for it
};
