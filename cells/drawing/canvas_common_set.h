#pragma once
// CANVASCOMMONSET: the painting record that all display drivers of one book (or one text
// editor) share: the window and device context of the current paint cycle, the depth of
// nested cycles and the text flags. It is also the painting lock: a cycle holds one write
// level from its begin to its end, so engines of one book never paint at the same time.
//
// Threads: paint cycles run on the UI thread; the lock keeps other threads that paint with
// the same record out until the cycle ends.
#include "cells/engine/mrew_synchronizer.h"
#include "platform/win/gdi/gdi.h"

#include <cstdint>

class CANVASCOMMONSET : public vMREWSynchronizer {
public:
    // begin: one more cycle on window; the outermost takes the window's device context.
    // Otherwise one cycle ends; the outermost end gives back the context it took and leaves
    // no context (nothing may draw with a released one). An end without a begin is ignored.
    void BeginPaint(bool begin, HWND window);

    HWND windowHandle = nullptr;
    HDC deviceContext = nullptr;
    int32_t dcUseCount = 0;
    uint8_t textFlags = 2;  // the background mode of text, also ExtTextOutA's option bits

private:
    // The context the outermost cycle took and the window it belongs to.
    HDC takenContext_ = nullptr;
    HWND takenFrom_ = nullptr;
};

// The objects BeforePaint keeps, to select them back afterwards.
struct OLDCANVASSTATE {
    HGDIOBJ brush = nullptr;
    HGDIOBJ pen = nullptr;
    HGDIOBJ font = nullptr;
    HGDIOBJ bitmap = nullptr;
};
