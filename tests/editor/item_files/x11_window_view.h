#pragma once
// The editor's X window inside a host's parent window, seen from an X connection of the test's
// own, kept apart from the editor's headers (Xlib's names clash with them): what the X server
// shows in a rectangle of it, and the rectangle covered over and exposed, as when a window
// that lay over it goes away.
#include <cstdint>
#include <vector>

class X11WindowView {
public:
    // parent: the host's window that holds the editor's (X11Host::Parent).
    explicit X11WindowView(void* parent);
    ~X11WindowView();
    X11WindowView(const X11WindowView&) = delete;
    X11WindowView& operator=(const X11WindowView&) = delete;

    bool Available() const { return display_ != nullptr && window_ != 0; }
    // The pixels of the rectangle as the server shows them now, row by row.
    std::vector<uint32_t> Pixels(int x, int y, int width, int height);
    // Paints the rectangle black, then has the server tell the editor that it is exposed.
    // True when the black reached the screen first.
    bool CoverAndExpose(int x, int y, int width, int height);

private:
    void* display_ = nullptr;
    unsigned long window_ = 0;
};
