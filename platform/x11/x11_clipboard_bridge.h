#pragma once
// Exchanges the clipboard's text with the X server's CLIPBOARD selection while an editor is
// shown. Text copied in this process is offered to other programs as UTF8_STRING; text another
// program puts on the selection is fetched when the selection changes hands and becomes the
// in-process clipboard's CF_TEXT (Windows-1251; characters it lacks become '?').
//
// The bridge keeps a display connection and a hidden window of its own, so the editor's event
// handling never sees the selection traffic. It does nothing between Serve calls: the editor
// host serves it at each idle call, and other programs asking meanwhile wait for that.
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

    // Answers the requests that arrived, takes in text that arrived, offers the in-process text
    // when it changed and asks for the selection when another program took it. Never waits.
    void Serve();

private:
    struct Connection;
    explicit X11ClipboardBridge(std::unique_ptr<Connection> connection);
    void Answer(const union _XEvent& event);
    void TakeIn(const union _XEvent& event);
    void OfferChanges();
    void FetchFromNewOwner();

    std::unique_ptr<Connection> x_;
    DWORD seenSequence_ = 0;
    std::string offered_;  // UTF-8, what we answer while we own the selection
    bool owner_ = false;
    unsigned long lastOwner_ = 0;
};
