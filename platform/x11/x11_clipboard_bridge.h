#pragma once
// Exchanges the clipboard's text with the X server's CLIPBOARD selection while an editor is
// shown. Text copied in this process is offered to other programs as UTF8_STRING, a text too
// large for one request in pieces (x11_incremental_sender.h). A paste asks the selection's
// owner for its text at that moment (x11_selection_reader.h), as the in-process clipboard's
// renderer (clipboard.h): the answer becomes the clipboard's CF_TEXT (Windows-1251;
// characters it lacks become '?'). When no text comes (no owner, an owner that refuses, stays
// silent, goes or offers too much) the clipboard is left empty, so the paste lays in nothing,
// and the reason is shown in a message box at the next Serve, once the paste is over. A text
// this process copied (it owns the selection) is pasted as it is held, without asking.
//
// The bridge keeps a display connection and a hidden window of its own, so the editor's event
// handling never sees the selection traffic. A copy made on the UI thread takes the selection
// as the clipboard closes; otherwise, between Serve calls and pastes, it does nothing: the
// editor host serves it at each idle call, and other programs asking meanwhile wait for that.
// A paste waiting for another program answers requests for our selection meanwhile.
//
// Threads: the UI thread only (see x11_editor_host.h).
#include <memory>
#include <string>

#include "platform/win/system/win_types.h"

class X11ClipboardBridge {
public:
    // The process's one bridge, shared by the open editors; null when the display cannot be
    // reached.
    static std::shared_ptr<X11ClipboardBridge> Acquire();
    ~X11ClipboardBridge();
    X11ClipboardBridge(const X11ClipboardBridge&) = delete;
    X11ClipboardBridge& operator=(const X11ClipboardBridge&) = delete;

    // Shows why the latest paste since the last call laid in nothing, answers the requests that
    // arrived, sends the pieces asked for, gives up transfers that stalled and offers the
    // in-process text when it changed. Never waits for other programs.
    void Serve();

private:
    struct Connection;
    explicit X11ClipboardBridge(std::unique_ptr<Connection> connection);
    void DispatchPending();
    void Dispatch(const union _XEvent& event);
    void Answer(const union _XEvent& event);
    void OfferChanges();
    // OfferChanges at once, as a copy closes the clipboard.
    void Offer();
    // The clipboard's renderer: what the selection holds now becomes the clipboard's text.
    void Render();
    void ShowFault();

    std::unique_ptr<Connection> x_;
    DWORD seenSequence_ = 0;
    // UTF-8, what we answer while we own the selection; shared with the transfers in pieces
    std::shared_ptr<const std::string> offered_ = std::make_shared<const std::string>();
    bool owner_ = false;
    std::string fault_;  // why the latest paste laid in nothing, not shown yet
};
