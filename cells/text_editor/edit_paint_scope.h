#pragma once
// A paint cycle of the text editor as a scope: open while the engine measures or draws, on
// the painting record's window. Without a driver or a window nothing is opened (and a driver
// without a context leaves things as they are).
#include "cells/drawing/display_driver.h"

class vEditPaintScope {
public:
    explicit vEditPaintScope(vDisplayDriver<TCanvas>* painting)
        : driver(painting && painting->CheckWinHandle() ? painting : nullptr) {
        if (driver) driver->BeginPaint(true, driver->CheckWinHandle());
    }
    ~vEditPaintScope() {
        if (driver) driver->BeginPaint(false, nullptr);
    }
    vEditPaintScope(const vEditPaintScope&) = delete;
    vEditPaintScope& operator=(const vEditPaintScope&) = delete;

private:
    vDisplayDriver<TCanvas>* driver;
};
