#pragma once
// The screen beneath the window model: the pointer, cursor shapes, the screen's size, the clock
// the UI runs on, and where changed surface pixels go to be shown. One backend serves the
// process at a time: the headless one by default (tests drive its fakes), the X11 one while an
// editor window is open on a display.
//
// Threads (platform/THREADS.md): the UI thread, which owns the windows shown; the clock
// (Milliseconds) is read by every thread's pump.
#include <string>

#include "platform/win/system/win_types.h"

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;

    // The pointer in screen coordinates, and moving it there (a warp).
    virtual POINT PointerPosition() = 0;
    virtual void WarpPointer(POINT screen) = 0;
    // Shows the pointer over our windows or hides it.
    virtual void ShowPointer(bool visible) = 0;
    // The shape over our windows; null is the standard arrow.
    virtual void SetPointerShape(HCURSOR cursor) = 0;
    virtual POINT ScreenSize() = 0;   // x = width, y = height

    // Milliseconds of the UI clock (timers, double clicks, caret blink, Sleep in UI code).
    virtual DWORD Milliseconds() = 0;
    virtual void Sleep(DWORD milliseconds) = 0;

    // A top-level window's surface changed inside rect (client coordinates of that window).
    virtual void SurfaceChanged(HWND topLevel, const RECT& rect) = 0;
};

// The backend in use.
DisplayBackend& CurrentDisplayBackend();
// Makes backend current (null: the headless default) and returns the one it replaces.
DisplayBackend* InstallDisplayBackend(DisplayBackend* backend);

// The default backend: nothing is shown; the pointer, screen and clock are fakes that tests set.
// The clock starts at the monotonic clock and advances only when told to once frozen.
class HeadlessBackend : public DisplayBackend {
public:
    static HeadlessBackend& Instance();

    POINT PointerPosition() override { return pointer_; }
    void WarpPointer(POINT screen) override { pointer_ = screen; }
    void ShowPointer(bool visible) override { pointerVisible_ = visible; }
    void SetPointerShape(HCURSOR cursor) override { shape_ = cursor; }
    POINT ScreenSize() override { return screen_; }
    DWORD Milliseconds() override;
    void Sleep(DWORD milliseconds) override;
    void SurfaceChanged(HWND, const RECT&) override {}

    bool PointerVisible() const { return pointerVisible_; }
    HCURSOR PointerShape() const { return shape_; }
    void SetScreenSize(int width, int height) { screen_ = POINT{width, height}; }
    // Freezes the clock at its current reading; afterwards only Advance (and Sleep) move it.
    void FreezeClock();
    void Advance(DWORD milliseconds);
    // Back to the live clock, the centred pointer on a 1280 x 1024 screen, shown, arrow.
    void Reset();

private:
    HeadlessBackend();

    POINT pointer_;
    POINT screen_;
    bool pointerVisible_;
    HCURSOR shape_;
    bool frozen_;
    DWORD frozenAt_;
};
