/*
 * Counts nested paint cycles, so that the window's device context is taken by the outermost begin
 * and released by the matching end.
 */
#include "canvas_common_set.h"

#include "platform/win/windows/window_surface.h"

void CANVASCOMMONSET::BeginPaint(bool begin, HWND window) {
    if (begin) {
        BeginWrite();
        windowHandle = window;
        if (dcUseCount == 0 || !deviceContext) {
            if (takenContext_) ReleaseDC(takenFrom_, takenContext_);
            deviceContext = GetDC(window);
            takenContext_ = deviceContext;
            takenFrom_ = window;
        }
        ++dcUseCount;
        return;
    }
    if (dcUseCount == 0) return;
    // The context is given back while the write level is still held.
    if (dcUseCount == 1) {
        // Releases the context recorded at GetDC, because deviceContext is public and may have
        // been replaced meanwhile.
        if (takenContext_) ReleaseDC(takenFrom_, takenContext_);
        takenContext_ = nullptr;
        takenFrom_ = nullptr;
        deviceContext = nullptr;
    }
    --dcUseCount;
    EndWrite();
}
