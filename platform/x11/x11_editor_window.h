#pragma once
// The editor's window in a real X server: a child of the host's window (or a top-level
// window when the host gives none), on a display connection of its own, showing a 32-bit
// pixel surface.
//
// Threads: only the editor's open, close and idle calls, on the thread that makes them (the
// UI thread), touch the X connection. Nothing here keeps a process-wide X error handler: the
// host shares it, so one is installed only around the calls that may fail and then restored.
#include <X11/Xlib.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class X11EditorWindow {
public:
    // The pixels to show: rows of native-endian 0x00RRGGBB, stride in bytes.
    struct Pixels {
        const uint32_t* data = nullptr;
        int width = 0;
        int height = 0;
        int strideBytes = 0;
    };
    using PixelSource = std::function<Pixels()>;
    // Receives every event of the window other than Expose.
    using EventHandler = std::function<void(const XEvent& event)>;

    // Opens the display named by DISPLAY and creates the window, mapped, as a child of parent
    // (0: the root window). Null with error set when there is no display, the visual is not
    // 24-bit TrueColor, or parent is no window.
    static std::unique_ptr<X11EditorWindow> Open(unsigned long parent, int width, int height, PixelSource source,
                                                 std::string& error);
    // A top-level window on a display opened by another X11EditorWindow, not mapped yet: a popup
    // (override-redirect: no frame, placed where asked) or a window the window manager frames.
    static std::unique_ptr<X11EditorWindow> OpenTopLevel(Display* display, int x, int y, int width, int height,
                                                         bool overrideRedirect, PixelSource source);
    // Destroys the window and closes the display it opened.
    ~X11EditorWindow();
    X11EditorWindow(const X11EditorWindow&) = delete;
    X11EditorWindow& operator=(const X11EditorWindow&) = delete;

    Window Id() const { return window_; }
    Display* Connection() const { return display_; }
    // True once the X server of the display this window opened went away; its calls fail.
    bool ConnectionLost() const { return lost_.load(); }

    // Copies the source's pixels in the rectangle to the window.
    void Present(int x, int y, int width, int height);
    // Serves the events that arrived on the display: an expose of this window shows the surface
    // again (no WM_PAINT is sent); every other event, of any window of the display, goes to the
    // event handler. Returns the number of events served.
    int Pump();
    void SetEventHandler(EventHandler handler) { handler_ = std::move(handler); }

private:
    X11EditorWindow(Display* display, bool ownsDisplay, Window window, PixelSource source);
    static Window CreateInputOutputWindow(Display* display, Window parent, int x, int y, int width, int height,
                                          bool overrideRedirect);

    Display* display_;
    bool ownsDisplay_;
    Window window_;
    PixelSource source_;
    EventHandler handler_;
    GC gc_;
    std::atomic<bool> lost_{false};
};
