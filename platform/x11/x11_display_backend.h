#pragma once
// The display backend while an editor window is open on an X server: the real pointer
// (XQueryPointer, XWarpPointer), pointer shapes from the cursor font or from the compiled-in
// cursor resources, a blank cursor for a hidden pointer, the screen's size and a live clock. The
// changed areas of our surfaces go to X11ChangedAreas, where the editor showing each window
// takes them.
//
// Only the editor's calls touch the X connection, so the calls of the DisplayBackend interface
// never do: they answer from what the last idle call saw and leave warps and shapes for the
// next one (Refresh and Apply).
//
// Threads (platform/THREADS.md): Attach, Detach, Refresh, Apply and NotePointer on the UI
// thread. The DisplayBackend calls may also come from other threads that own windows (the
// clock, from the pump of the hub's worker); one mutex guards what they share. Such a call may
// still be under way when the editor closes, so a backend is detached, never freed, while the
// process may use it.
#include <X11/Xlib.h>

#include <map>
#include <mutex>

#include "platform/win/input/cursor_resources.h"
#include "platform/win/input/cursors.h"
#include "platform/win/windows/display_backend.h"

class X11DisplayBackend : public DisplayBackend {
public:
    X11DisplayBackend() = default;
    ~X11DisplayBackend() override { Detach(); }
    // Shapes and the pointer apply to window, on display, until Detach; neither is owned.
    void Attach(Display* display, Window window);
    // Frees the cursors it made and forgets the display.
    void Detach();
    X11DisplayBackend(const X11DisplayBackend&) = delete;
    X11DisplayBackend& operator=(const X11DisplayBackend&) = delete;

    POINT PointerPosition() override;
    void WarpPointer(POINT screen) override;
    void ShowPointer(bool visible) override;
    void SetPointerShape(HCURSOR cursor) override;
    POINT ScreenSize() override;
    DWORD Milliseconds() override;
    void Sleep(DWORD milliseconds) override;
    void SurfaceChanged(HWND topLevel, const RECT& rect) override;

    // From the editor's idle call: reads where the pointer is, and sends the warp and the shape
    // asked for since the last call.
    void Refresh();
    void Apply();
    // The pointer as an input event reported it, in screen coordinates.
    void NotePointer(POINT screen);

private:
    void ApplyShape();
    Cursor FontCursor(StandardCursor shape);
    // A compiled-in cursor resource as a pixmap cursor, made once per display.
    Cursor ResourceCursor(const CursorResource& resource);

    std::mutex mutex_;
    Display* display_ = nullptr;
    Window window_ = 0;
    std::map<StandardCursor, Cursor> fontCursors_;
    std::map<const CursorResource*, Cursor> resourceCursors_;
    Cursor blank_ = 0;
    HCURSOR shape_ = nullptr;
    bool visible_ = true;
    bool shapeChanged_ = false;
    bool warpPending_ = false;
    POINT pointer_{};
    POINT screen_{};
};
