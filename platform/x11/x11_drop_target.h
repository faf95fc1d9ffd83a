#pragma once
// Files dragged from a file manager onto the editor's X window (the XDND protocol): the window
// says it takes drops, a drag offering a file list is accepted, and on the drop the list is
// fetched and delivered to the form as WM_DROPFILES at the drop point, the way a headless drop
// arrives. Only local files ("file:" addresses) are taken; a name with characters Windows-1251
// lacks is left out rather than turned into another file's name.
//
// Threads: the UI thread, from the editor host's event handling; the drop itself is delivered
// from the UI thread's pump (platform/THREADS.md).
#include <memory>
#include <string>
#include <vector>

#include "platform/win/windows/windows_model.h"

class X11DropTarget : public std::enable_shared_from_this<X11DropTarget> {
public:
    // Marks window (on display) as a drop target. Made as a shared object: a queued drop
    // answers through it only while it lives.
    X11DropTarget(struct _XDisplay* display, unsigned long window);
    // Handles the drag and drop traffic among the window's events; false for other events.
    bool Handle(const union _XEvent& event, HWND form);

    // The file names of a "text/uri-list" in Windows-1251 (tests).
    static std::vector<std::string> FilesOfUriList(const std::string& list);

private:
    void Reply(unsigned long source, unsigned long messageType, long accepted);

    struct _XDisplay* display_;
    unsigned long window_;
    unsigned long source_ = 0;
    bool offersFiles_ = false;
    POINT at_{};
    unsigned long aware_, enter_, position_, status_, leave_, drop_, finished_, selection_, uriList_, copy_,
        typeList_, incoming_;
};
