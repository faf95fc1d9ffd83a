#pragma once
// A sheet painted headless: a popup window on the test font, a display driver lent to the
// sheet and an informed object that names the window (event 23).
#include <map>
#include <string>

#include "cells/engine/window_namer.h"
#include "cells/sheet/cell_engine.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/windows/window_surface.h"
#include "platform/win/windows/windows_model.h"
#include "storage/packed/objequ_holder.h"

class SheetSurface {
public:
    SheetSurface(int width, int height, const char* configuration) {
        UseTestFont(true);
        static bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = DefWindowProcA;
            wc.lpszClassName = "SheetSurfaceWindow";
            return RegisterClassA(&wc) != 0;
        }();
        (void)registered;
        namer.window = CreateWindowExA(0, "SheetSurfaceWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                       nullptr, nullptr, nullptr, nullptr);
        driver.common = &common;
        sheet.SetDisplayDriver(&driver);
        sheet.SetInformedObject(&namer);
        sheet.SetVisualSize(width, height);
        Configure(configuration);
    }
    ~SheetSurface() {
        sheet.SetInformedObject(nullptr);
        DestroyWindow(namer.window);
        UseTestFont(false);
    }
    SheetSurface(const SheetSurface&) = delete;
    SheetSurface& operator=(const SheetSurface&) = delete;

    void Configure(const char* text) {
        OBJEQU_HOLDER holder;
        holder.AddBreaked(text);
        sheet.ConfigureFrom(holder, false);
    }
    // Every column width wide and every row height high.
    void Sizes(int width, int height) {
        sheet.ChangeColsWidth(width, 0, sheet.ColCount() - 1);
        sheet.ChangeRowsHeight(height, 0, sheet.RowCount() - 1);
    }
    void Paint() {
        sheet.PaintCells(false, false, false);
        sheet.AfterPaintCells();
    }
    COLORREF Pixel(int x, int y) const {
        HDC dc = GetDC(namer.window);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(namer.window, dc);
        return c;
    }
    // One character per pixel from the legend, '?' for other colours.
    std::string Picture(const std::map<COLORREF, char>& legend, int left, int top, int right, int bottom) const {
        HDC dc = GetDC(namer.window);
        std::string s;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                auto it = legend.find(GetPixel(dc, x, y));
                s += it == legend.end() ? '?' : it->second;
            }
            s += '\n';
        }
        ReleaseDC(namer.window, dc);
        return s;
    }
    // Runs f inside a paint cycle, as the sheet's own painting does.
    template <class F>
    void InCycle(F f) {
        const vPainter<vDisplayDriver<TCanvas>> painting(&driver, namer.window);
        driver.ResetActiveObjects();
        f();
    }

    CANVASCOMMONSET common;
    VCLDisplayDriver driver;
    vWindowNamer namer;
    vCellEngine sheet;
};
